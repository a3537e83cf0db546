#pragma once
// The headless sound device: deterministic, on the virtual clock. It mixes at
// 22,050 Hz, 16-bit mono, the collection's own format. A playing buffer's
// cursors follow the clock: the play cursor moves on by the frames of the
// virtual time since Play (modulo the size when looping), the write cursor is
// 10 ms ahead of it. Before anything changes what is heard, and before every
// reading, the device catches up to the present; it mixes only when a record
// is asked for (--record-sound, or a test's KeepRecord), else it only moves
// the voices on, so headless runs keep their speed either way.
#include <cstdint>
#include <vector>

#include "platform/sound_device.h"

namespace platform::headless {

class VirtualClock;

class HeadlessSound final : public MixingSoundDevice {
 public:
  static constexpr SoundFormat kOutput = kCollectionSoundFormat;
  static constexpr uint32_t kWriteAheadMs = 10;

  HeadlessSound(VirtualClock& clock, const CommonOptions& options);
  ~HeadlessSound() override { Detach(); }

  // Keeps what is heard in memory; call it before anything plays.
  void KeepRecord();
  // What was heard so far: sample k is what played k/22050 s after the start.
  std::vector<int16_t> Record();

 protected:
  void CatchUp() override;
  Cursors CursorsOf(const Mixer::Voice& voice) override;
  uint32_t NowMs() override;

 private:
  // The clock's reading when output sample `sample` is heard (the first
  // millisecond at or after it).
  uint32_t MsOfSample(uint64_t sample);

  VirtualClock& clock_;
  uint64_t mixedTo_ = 0;  // output samples since the start
};

}  // namespace platform::headless
