#pragma once
// The streaming pattern of the opening player on the platform's sound
// device: a looping buffer of four seconds (22,050 Hz, 16-bit mono) refilled
// a quarter (one second) at a time as soon as playback has left it, polled
// every 50 ms, until the sound's end has been played past. Used by tests in
// the test process and by sound-probe on a real desktop.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testsupport {

struct StreamReport {
  bool ok = false;
  std::string error;
  uint32_t playMs = 0;        // the clock when Play was called
  int refills = 0;            // quarters written after the start
  int refillsOverPlay = 0;    // of them, written while the play cursor was inside
  uint32_t stoppedMs = 0;     // the clock when it was stopped
};

inline StreamReport StreamSound(platform::Platform& p, const std::vector<int16_t>& sound) {
  constexpr platform::SoundFormat kFormat = platform::kCollectionSoundFormat;
  constexpr uint32_t kQuarter = kFormat.BytesPerSecond(), kSize = 4 * kQuarter, kPollMs = 50;
  StreamReport r;
  auto buffer = p.sound().CreateBuffer(kFormat, kSize, &r.error);
  if (!buffer) return r;
  size_t next = 0;  // the next sample of the sound
  bool ended = false;
  uint32_t endAt = 0;
  // Fills `bytes` from `offset`: the sound, then silence; notes where the sound ended.
  auto fill = [&](uint32_t offset, uint32_t bytes) {
    platform::SoundRegions regions;
    if (!buffer->Lock(offset, bytes, &regions)) return false;
    uint8_t* parts[2] = {regions.first, regions.second};
    const uint32_t sizes[2] = {regions.firstBytes, regions.secondBytes};
    uint32_t at = offset;
    for (int part = 0; part < 2; ++part) {
      for (uint32_t i = 0; i + 1 < sizes[part]; i += 2) {
        const bool inSound = next < sound.size();
        const int16_t v = inSound ? sound[next++] : 0;
        if (!inSound && !ended) {
          ended = true;
          endAt = at % kSize;
        }
        parts[part][i] = static_cast<uint8_t>(v);
        parts[part][i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        at += 2;
      }
    }
    return buffer->Unlock(regions);
  };
  if (!fill(0, 3 * kQuarter)) {
    r.error = "the first three quarters could not be written";
    return r;
  }
  uint32_t quarter = 3;  // the next quarter to fill
  uint32_t last = 0;
  r.playMs = p.clock().NowMs();
  if (!buffer->Play(true)) {
    r.error = "Play failed";
    return r;
  }
  // Long enough for the sound and a pass of the whole ring.
  const uint64_t polls = (sound.size() / kFormat.rate + 10) * 1000 / kPollMs;
  for (uint64_t i = 0; i < polls; ++i) {
    p.clock().Sleep(kPollMs);
    uint32_t play = 0, write = 0;
    if (!buffer->Positions(&play, &write)) {
      r.error = "Positions failed";
      return r;
    }
    const bool passed = play >= last ? (endAt >= last && endAt < play) : (endAt >= last || endAt < play);
    if (ended && passed) {
      buffer->Stop();
      r.stoppedMs = p.clock().NowMs();
      r.ok = true;
      return r;
    }
    last = play;
    if (quarter == (write / kQuarter + 3) % 4) continue;  // the quarter before the write cursor's
    if (play / kQuarter == quarter) ++r.refillsOverPlay;
    ++r.refills;
    if (!fill(quarter * kQuarter, kQuarter)) {
      r.error = "a refill could not be written";
      return r;
    }
    quarter = (quarter + 1) % 4;
  }
  r.error = "the end of the sound was never played past";
  return r;
}

}  // namespace testsupport
