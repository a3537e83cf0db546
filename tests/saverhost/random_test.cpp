#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "saverhost/random.h"

namespace saverhost {
namespace {

TEST(NextRandom, FollowsTheMixingRule) {
  struct Case {
    uint32_t state, counter, n, value, newState;
  };
  // a = bits 8-15 x bits 16-31; b = bits 0-7 x bits 0-15; S = a + b + C.
  const Case cases[] = {
      {0, 0, 10, 0, 0},
      {0, 5, 10, 5, 5},
      {5, 0, 7, 25 % 7, 25},                                          // 5 x 5
      {0x00010203, 0, 1000, (0x02 * 0x0001 + 0x03 * 0x0203) % 1000, 0x02 * 0x0001 + 0x03 * 0x0203},
      {0xFFFFFFFF, 1, 1, 0, (0xFFu * 0xFFFFu + 0xFFu * 0xFFFFu + 1u)},  // n = 1 still advances
  };
  for (const auto& c : cases) {
    uint32_t s = c.state;
    EXPECT_EQ(NextRandom(s, c.counter, c.n), c.value) << c.state;
    EXPECT_EQ(s, c.newState) << c.state;
  }
}

TEST(NextRandom, TheSeedIsTheSumOfTheLocalTimesFields) {
  platform::LocalTime t{1998, 4, 3, 15, 10, 20, 30, 400};
  EXPECT_EQ(SeedFromLocalTime(t), 1998u + 4 + 3 + 15 + 10 + 20 + 30 + 400);
  // The largest fields do not overflow into anything but the sum.
  platform::LocalTime top{65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
  EXPECT_EQ(SeedFromLocalTime(top), 8u * 65535u);
}

TEST(Countdown, ReportsRunningOutOnceAcrossTheClockWrap) {
  platform::CommonOptions o;
  o.headless = true;
  o.root = ::testing::TempDir();
  o.startMs = 0xFFFFFF00u;
  platform::headless::HeadlessPlatform p(o);
  CountdownBank bank(p.clock());
  bank.StartTimer(0x200, 3);  // due after the wrap
  EXPECT_EQ(bank.TimerRunning(3), 1);
  p.clock().Sleep(0x1FF);
  EXPECT_EQ(bank.TimerRunning(3), 1);
  p.clock().Sleep(1);
  EXPECT_EQ(bank.TimerRunning(3), 0);
  EXPECT_EQ(bank.TimerRunning(3), 0);
  bank.StartTimer(0, 4);  // zero length: out on its first test
  EXPECT_EQ(bank.TimerRunning(4), 0);
  EXPECT_EQ(bank.TimerRunning(99), 0);  // no such timer
}

}  // namespace
}  // namespace saverhost
