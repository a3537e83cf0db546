/*
 * SdlSound opens an SDL audio device on first need and lets SDL's audio callback pull 16-bit
 * frames from the shared mixer. Each pull sends the same frames to the recorder and logs the
 * voices that ended. Pull also stores when it ran and how many frames it delivered. CursorsOf uses
 * those two values to estimate how much of that period the device has not played yet, and turns
 * that back into source frames to report a buffer's play cursor. OpenOutput and the destructor
 * pair initialising the audio subsystem with quitting it, guarded by subsystem_.
 */
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform::sdl {

SdlSound::SdlSound(Clock& clock, const CommonOptions& options)
    : MixingSoundDevice(SoundSettings::From(options), kOutput), clock_(clock) {}

SdlSound::~SdlSound() {
  // Detach comes first, so buffer handles fail from here on and no longer reach a device that is
  // being closed.
  Detach();
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::OpenOutput() {
  // The name the desktop's sound mixer shows for this program.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, program_invocation_short_name);
  // On failure subsystem_ stays false, so the destructor does not quit a subsystem that never
  // started.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sound: no audio output (%s); the program runs silently\n", SDL_GetError());
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kOutput.rate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kOutput.channels);
  want.samples = kPeriodFrames;
  // A lambda without captures converts to the plain function pointer SDL needs; `this` travels
  // through userdata to the static Pull.
  want.callback = [](void* self, Uint8* stream, int len) { Pull(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "sound: no audio device (%s); the program runs silently\n", SDL_GetError());
    // Undoes the init and clears subsystem_, so the destructor has nothing left to undo.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  // SDL opens devices paused; the callback only starts running after this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSound::Pull(void* self, uint8_t* stream, int bytes) {
  auto& s = *static_cast<SdlSound*>(self);
  // Runs on SDL's audio thread. With 2 channels of 16 bits, 4,096 bytes give 4,096 / 4 = 1,024
  // frames.
  const size_t frames = static_cast<size_t>(bytes) / kOutput.BlockAlign();
  std::vector<Mixer::Ended> ended;
  // The device lock is held while mixing, recording and logging, so program threads cannot change
  // voices in the middle of a period.
  auto lock = s.LockDevice();
  auto* out = reinterpret_cast<int16_t*>(stream);
  s.mixer().Mix(out, frames, &ended);
  // The recorder counts samples, not frames: 1,024 frames give 2,048 samples.
  if (s.recorder().active()) s.recorder().Append(out, frames * kOutput.channels);
  if (!ended.empty()) s.LogEnded(ended, s.NowMs());
  // CursorsOf measures the time since this moment.
  s.lastPull_ = std::chrono::steady_clock::now();
  s.lastPullFrames_ = frames;
}

MixingSoundDevice::Cursors SdlSound::CursorsOf(const Mixer::Voice& voice) {
  // The frames of the last period that the device has not played yet.
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - lastPull_);
  const uint64_t played = static_cast<uint64_t>(since.count()) * kOutput.rate / 1000000;
  const uint64_t held = std::min(voice.mixed, played < lastPullFrames_ ? lastPullFrames_ - played : 0);
  // StepOf has 32 fraction bits, as the shift shows. The 128-bit product keeps held × step from
  // overflowing. At half the output rate, 583 held frames are 291 source frames.
  const auto heldSource = static_cast<uint64_t>((static_cast<unsigned __int128>(held) * mixer().StepOf(voice)) >> 32);
  const uint64_t frames = voice.frames(), at = voice.frame();
  uint64_t play = 0;
  if (voice.looping) {
    // A looping voice wraps backwards past its start, so the result stays in 0..frames-1. A
    // one-shot voice stops at 0.
    play = (at + frames - heldSource % frames) % frames;
  } else {
    play = at > heldSource ? at - heldSource : 0;
  }
  // The write cursor is one past the current frame; it can equal frames(), and BufferPositions
  // wraps it.
  return {static_cast<uint32_t>(play), static_cast<uint32_t>(at + 1)};
}

}  // namespace platform::sdl
