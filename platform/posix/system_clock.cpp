#include "platform/posix/system_clock.h"

#include <time.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/backend_common.h"

namespace platform::posix {

uint32_t MillisecondsSinceBoot() {
  timespec ts{};
  // The since-boot clock counts while the machine sleeps; the plain monotonic
  // clock is the fallback where it is missing.
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

LocalTime SystemClock::Local() {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  return ToLocalTime(tm, static_cast<uint32_t>(ms));
}

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform::posix
