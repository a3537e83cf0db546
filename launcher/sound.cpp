/*
 * Plays music and sound effects on the sound device and fades the device's master volume in and
 * out. VolumeFader saves the volume when a fade starts and moves a working value toward it, or
 * toward 0, by 16 plus a sixteenth of the saved volume on each Step call. Finish puts the saved
 * volume back if the last write differed from it. SoundPart reads music into its buffer through
 * the archives and reads effects whole through the files. It then spins the wait hook until a fade
 * or an effect ends.
 */
#include "launcher/sound.h"

#include <algorithm>
#include <cstdio>

#include "launcher/services.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

namespace machine = platform::machine;

// An effect file is read whole up to the largest sound the device plays and its header.
constexpr size_t kMaxEffectBytes = size_t{platform::kMaxSoundBufferBytes} + 65536;


}  // namespace

// ---------------------------------------------------------------- fader

bool VolumeFader::Usable() { return device_.HasMasterVolume() && device_.Available(); }

void VolumeFader::Write(int64_t value) {
  device_.SetMasterVolume(static_cast<uint32_t>(value));
  // changed_ records whether the device is left at a volume other than the saved one; Finish uses
  // it.
  changed_ = value != saved_;
}

void VolumeFader::FadeIn() {
  if (!Usable()) return;
  saved_ = device_.MasterVolume();
  // A saved volume of 320 gives a step of 36, so a fade in writes 36, 72 ... 288, then 320, and
  // stops on the next call, which makes no progress.
  step_ = 16 + saved_ / 16;
  working_ = 0;
  state_ = State::In;
  fading_ = true;
  // At once: the music must not start at the old volume.
  Write(0);
}

void VolumeFader::FadeOut() {
  if (!Usable()) return;
  saved_ = device_.MasterVolume();
  changed_ = false;
  // Nothing to fade when the volume is already 0.
  if (saved_ == 0) return;
  step_ = 16 + saved_ / 16;
  working_ = saved_;
  state_ = State::Out;
  fading_ = true;
}

void VolumeFader::Step() {
  if (!fading_) return;
  if (state_ == State::In) {
    const int64_t next = std::clamp<int64_t>(working_ + step_, 0, saved_);
    // A fade in ends one call after reaching the saved volume; a fade out ends on the call that
    // reaches 0.
    if (next == working_) {
      fading_ = false;
      state_ = State::Idle;
    }
    working_ = next;
  } else {
    const int64_t next = std::clamp<int64_t>(working_ - step_, 0, saved_);
    if (next == 0) {
      fading_ = false;
      state_ = State::Idle;
    }
    working_ = next;
  }
  Write(working_);
}

void VolumeFader::RestoreVolume() {
  if (device_.HasMasterVolume()) Write(saved_);
}

void VolumeFader::Finish() {
  fading_ = false;
  state_ = State::Idle;
  if (changed_ && device_.HasMasterVolume()) Write(saved_);
}

// ---------------------------------------------------------------- music and effects

SoundPart::SoundPart(platform::SoundDevice& device, ArchiveSet& archives, machine::Files& files,
                     FatalReporter& fatal, std::function<bool()> wait)
    : device_(device),
      archives_(archives),
      files_(files),
      fatal_(fatal),
      wait_(std::move(wait)),
      fader_(device),
      music_(kMusicBufferBytes) {}

// Stops as soon as the condition is false or the wait hook reports that the run has ended.
void SoundPart::WaitWhile(const std::function<bool()>& condition) {
  // A run that ends meanwhile (the window closed) stops the sound at the engine's end.
  while (condition() && wait_()) {
  }
}

bool SoundPart::Music(const ScriptArguments& args) {
  switch (args.Number(0)) {
    case 0:
      return PlayMusic(args.Text(1));
    case 1:
      fader_.FadeOut();
      // Mode 1 fades out and waits, stops the music, then puts the volume back for later playback.
      WaitWhile([this] { return fader_.IsFading(); });
      device_.StopWave();
      fader_.RestoreVolume();
      return true;
    case 2:
      device_.StopWave();
      // Mode 2 stops at once with no fade and clears the recorded name.
      musicName_ = kNoMusicName;
      return true;
    default:
      return true;
  }
}

bool SoundPart::PlayMusic(std::string_view name) {
  if (name.empty()) {
    fatal_.ReportFatal(kCaptionScriptError, "音楽ファイルの名前がありません。");
    return false;
  }
  // The name is recorded before the read, so it stays set even when the read fails.
  musicName_ = archives_.NameAsRead(kArcData, name);
  // Nothing plays from the buffer while the new file is read into it.
  device_.StopWave();
  size_t length = 0;
  if (!archives_.ReadData(name, music_, &length)) return false;
  fader_.FadeIn();
  if (device_.Available()) {
    std::string error;
    // A playback failure is only logged; the script still waits for the fade and goes on.
    if (!device_.PlayWave(std::span<const uint8_t>(music_.data(), length), true, &error)) {
      std::fprintf(stderr, "launcher: the music %s is not played: %s\n", Shown(name).c_str(), error.c_str());
    }
  }
  WaitWhile([this] { return fader_.IsFading(); });
  return true;
}

bool SoundPart::Effect(const ScriptArguments& args) {
  // Only mode 0 plays anything; other modes return at once.
  if (args.Number(0) != 0) return true;
  const std::string_view name = args.Text(1);
  if (name.empty()) {
    fatal_.ReportFatal(kCaptionScriptError, "効果音ファイルの名前がありません。");
    return false;
  }
  std::string bytes;
  // Reads the whole file up to kMaxEffectBytes; a read error is logged and the script goes on with
  // no sound.
  const machine::WinError e = files_.ReadWhole(name, bytes, kMaxEffectBytes);
  if (e != machine::kErrorSuccess) {
    std::fprintf(stderr, "launcher: the sound effect %s cannot be read (%s); nothing plays\n", Shown(name).c_str(),
                 files_.Explain(name, e).c_str());
    return true;
  }
  if (!device_.Available()) return true;
  std::string error;
  const std::span<const uint8_t> wave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!device_.PlayWave(wave, false, &error)) {
    std::fprintf(stderr, "launcher: the sound effect %s is not played: %s\n", Shown(name).c_str(), error.c_str());
    return true;
  }
  // An effect holds the script until the device stops playing or the run ends.
  WaitWhile([this] { return device_.WavePlaying(); });
  return true;
}

void SoundPart::Shutdown() {
  // Stops playback, then puts the saved volume back if a fade left it changed.
  device_.StopWave();
  fader_.Finish();
}

}  // namespace launcher
