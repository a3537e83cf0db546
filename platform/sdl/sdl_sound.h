#pragma once
// The desktop sound device: the mixer pulled by SDL's audio callback at
// 44,100 Hz, 16-bit stereo, 1,024 frames a period. Audio is opened the first
// time something is to be heard, so a program that plays nothing never opens
// it; the desktop's mixer shows the program by name. Without an audio device
// the program runs silently after one line on stderr.
//
// A playing buffer's play cursor is what the mixer has consumed minus what
// the device still holds of it; its write cursor is the next frame the mixer
// will read.
#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/sound_device.h"

namespace platform::sdl {

class SdlSound final : public MixingSoundDevice {
 public:
  static constexpr SoundFormat kOutput{44100, 2, 16};
  static constexpr uint16_t kPeriodFrames = 1024;

  SdlSound(Clock& clock, const CommonOptions& options);
  ~SdlSound() override;

 protected:
  bool OpenOutput() override;
  Cursors CursorsOf(const Mixer::Voice& voice) override;
  uint32_t NowMs() override { return clock_.NowMs(); }

 private:
  static void Pull(void* self, uint8_t* stream, int bytes);

  Clock& clock_;
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool subsystem_ = false;
  std::chrono::steady_clock::time_point lastPull_;
  uint64_t lastPullFrames_ = 0;
};

}  // namespace platform::sdl
