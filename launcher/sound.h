#pragma once
// The launcher's sound: background music played as a looping wave with fades
// of the master volume (subcommand 5), and sound effects played to their end
// before the script goes on (subcommand 6).
//
// Music mode 0 reads the file with ReadData into the 2 MB music buffer (a
// missing or larger file is fatal, as for any data file), fades in and
// plays it looping, and waits while the fade runs; mode 1 fades out, waits,
// stops the music and writes the volume back; mode 2 stops at once. The
// sound stops before a new file is read, and the device always plays a copy
// of its own, so the buffer is never read while it changes.
//
// An effect (mode 0) is a loose file in the current folder. It replaces the
// music and plays to its end while the window goes on painting; closing the
// window stops it and ends the run. A missing or unplayable effect plays
// nothing, says so on stderr, and the script goes on. Without a sound device
// files are still read and checked, nothing plays and nothing waits.
//
// The fader works on the program's own master volume, never the desktop's:
// a fade in writes 0 at once, then each 30 ms step raises the volume by
// 16 + saved / 16 up to the saved value and ends with a step that changes
// nothing (about half a second); a fade out steps down from the present
// volume to 0. Without a master volume (--no-mixer) there are no fades and
// the music plays at full level.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/archives.h"
#include "launcher/arguments.h"
#include "launcher/services.h"
#include "platform/machine/files.h"
#include "platform/sound.h"

namespace launcher {

inline constexpr size_t kMusicBufferBytes = 2097152;
inline constexpr uint32_t kFadePeriodMs = 30;
// The "MUSIC FILE" line of the debug views when no music was asked for.
inline constexpr std::string_view kNoMusicName = "********.WAV";

class VolumeFader {
 public:
  // The saved volume starts as the present one.
  explicit VolumeFader(platform::SoundDevice& device) : device_(device), saved_(device.MasterVolume()) {}

  // A master volume on a device that plays: otherwise every operation does nothing.
  bool Usable();
  // Saves the present volume, writes 0 and starts stepping up to the saved one.
  void FadeIn();
  // Saves the present volume and steps down from it to 0 (nothing when it is 0).
  void FadeOut();
  // Writes the saved volume.
  void RestoreVolume();
  bool IsFading() const { return fading_; }
  // One step of a running fade (every kFadePeriodMs).
  void Step();
  // At the end of the run: a fade that was cut short leaves the saved volume
  // written back.
  void Finish();

 private:
  enum class State : uint8_t { In, Out, Idle };
  void Write(int64_t value);

  platform::SoundDevice& device_;
  int64_t saved_;
  int64_t working_ = 0;
  int64_t step_ = 0;
  State state_ = State::Idle;
  bool fading_ = false;
  bool changed_ = false;  // the volume differs from the saved one
};

class SoundPart {
 public:
  // `wait` is one pass of the engine's message pump that waits for time or
  // input; false once the run has ended.
  SoundPart(platform::SoundDevice& device, ArchiveSet& archives, platform::machine::Files& files,
            FatalReporter& fatal, std::function<bool()> wait);

  // Subcommands 5 and 6 (argument 0 the mode, 1 the file name); false after a fatal report.
  bool Music(const ScriptArguments& args);
  bool Effect(const ScriptArguments& args);
  // The fader's 30 ms step.
  void StepFade() { fader_.Step(); }
  // At the end of the engine: the sound stops and the saved volume is written back.
  void Shutdown();

  // The "MUSIC FILE" line of the debug views.
  const std::string& musicName() const { return musicName_; }
  VolumeFader& fader() { return fader_; }

 private:
  bool PlayMusic(std::string_view name);
  void WaitWhile(const std::function<bool()>& condition);

  platform::SoundDevice& device_;
  ArchiveSet& archives_;
  platform::machine::Files& files_;
  FatalReporter& fatal_;
  std::function<bool()> wait_;
  VolumeFader fader_;
  std::vector<uint8_t> music_;
  std::string musicName_{kNoMusicName};
};

}  // namespace launcher
