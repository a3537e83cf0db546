// The desktop clock counts from the start of the system, not of the program,
// so that each run of a program sees a different time (and seeds differently).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "platform/posix/system_clock.h"

namespace {

TEST(SystemClock, CountsTheMillisecondsSinceTheSystemStarted) {
  std::ifstream in("/proc/uptime");
  double uptime = 0;
  if (!(in >> uptime)) GTEST_SKIP() << "no /proc/uptime";
  platform::posix::SystemClock clock;
  const uint32_t now = clock.NowMs();
  const uint32_t expected = static_cast<uint32_t>(static_cast<uint64_t>(std::llround(uptime * 1000)));
  // /proc/uptime has hundredths of a second; allow for a slow machine between the two readings.
  const int32_t gap = static_cast<int32_t>(now - expected);
  EXPECT_LT(std::abs(gap), 2000) << "now " << now << " ms, uptime " << uptime << " s";
}

TEST(SystemClock, TwoClocksMadeAtDifferentTimesAgree) {
  platform::posix::SystemClock first;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  platform::posix::SystemClock second;
  const uint32_t a = first.NowMs(), b = second.NowMs();
  // A clock that starts with its object would read about 30 ms less in `second`.
  EXPECT_LE(b - a, 5u);
}

}  // namespace
