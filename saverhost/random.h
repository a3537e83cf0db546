#pragma once
// The scenes' own random numbers, stirred with the tick counter, and the bank
// of wall-clock countdown timers.
#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace saverhost {

// The sum of the eight 16-bit fields of the local time.
uint32_t SeedFromLocalTime(const platform::LocalTime& t);

// A number from 0 to n - 1 (n > 0; n = 0 is taken as 1). Replaces `state`.
uint32_t NextRandom(uint32_t& state, uint32_t tickCounter, uint32_t n);

class CountdownBank {
 public:
  static constexpr int kTimers = 10;
  explicit CountdownBank(platform::Clock& clock) : clock_(clock) {}
  void StartTimer(uint32_t ms, int index);
  // 1 while the timer runs; reports running out exactly once, then idle.
  int TimerRunning(int index);

 private:
  platform::Clock& clock_;
  std::array<uint32_t, kTimers> due_{};
  std::array<int, kTimers> running_{};
};

}  // namespace saverhost
