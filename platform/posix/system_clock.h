#pragma once
// The desktop's clock: the millisecond counter is the time since the system
// started (the monotonic since-boot clock, suspend included), cut to 32 bits,
// so that it wraps after about 49.7 days as the system timer of the original
// platform did and differs from one run of a program to the next.
#include <cstdint>

#include "platform/clock.h"

namespace platform::posix {

// Milliseconds since the system started, modulo 2^32.
uint32_t MillisecondsSinceBoot();

class SystemClock final : public Clock {
 public:
  uint32_t NowMs() override { return MillisecondsSinceBoot(); }
  LocalTime Local() override;
  void Sleep(uint32_t ms) override;
};

}  // namespace platform::posix
