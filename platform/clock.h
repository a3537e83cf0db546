#pragma once
// Time: a 32-bit millisecond counter that wraps after about 49.7 days, the local
// calendar time, and sleeping. Waiting for "a message or a due time" belongs to
// the window system, which owns the message queue.
#include <cstdint>

namespace platform {

// The local time as eight 16-bit fields, in this order.
struct LocalTime {
  uint16_t year = 2000;
  uint16_t month = 1;       // 1..12
  uint16_t dayOfWeek = 6;   // 0 = Sunday
  uint16_t day = 1;         // 1..31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps modulo 2^32.
  virtual uint32_t NowMs() = 0;
  virtual LocalTime Local() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

// True once `now` has reached `due`, also across the wrap of the counter
// (the two must lie within 2^31 ms of each other).
inline bool TimeReached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

// Milliseconds from `now` until `due`, 0 when it has passed.
inline uint32_t TimeUntil(uint32_t now, uint32_t due) {
  int32_t d = static_cast<int32_t>(due - now);
  return d > 0 ? static_cast<uint32_t>(d) : 0;
}

}  // namespace platform
