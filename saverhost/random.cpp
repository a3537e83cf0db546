/*
 * Seeds a small generator by summing the local-time fields, steps it by mixing products of its own
 * bytes with a caller's counter, and keeps a bank of countdown timers on the platform clock that
 * clear themselves once seen expired.
 */
#include "saverhost/random.h"

namespace saverhost {

uint32_t SeedFromLocalTime(const platform::LocalTime& t) {
  return uint32_t{t.year} + t.month + t.dayOfWeek + t.day + t.hour + t.minute + t.second + t.milliseconds;
}

uint32_t NextRandom(uint32_t& s, uint32_t c, uint32_t n) {
  uint32_t a = ((s >> 8) & 0xFF) * (s >> 16);
  uint32_t b = (s & 0xFF) * (s & 0xFFFF);
  s = a + b + c;
  // With n = 0 the modulus is 1, so the result is then always 0.
  return s % (n ? n : 1);
}

void CountdownBank::StartTimer(uint32_t ms, int index) {
  if (index < 0 || index >= kTimers) return;
  due_[index] = clock_.NowMs() + ms;
  running_[index] = 1;
}

int CountdownBank::TimerRunning(int index) {
  if (index < 0 || index >= kTimers || !running_[index]) return 0;
  // Compared as a signed difference, so the wrap of the clock changes nothing.
  if (!platform::TimeReached(clock_.NowMs(), due_[index])) return 1;
  running_[index] = 0;
  due_[index] = 0;
  return 0;
}

}  // namespace saverhost
