#include <gtest/gtest.h>

#include "platform/options.h"

namespace platform {
namespace {

ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  return ParseCommonOptions(static_cast<int>(args.size()), args.data());
}

TEST(CommonOptions, AreTakenOutAndTheRestStaysInOrder) {
  auto r = Parse({"/p", "--headless", "--run-for", "1500", "1234", "--size=800x600", "--root", "/tmp/r",
                  "--screenshot", "a.png", "--answers", "6,7"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.args, (std::vector<std::string>{"prog", "/p", "1234"}));
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.runForMs, 1500u);
  EXPECT_EQ(r.options.screenSize, (Size{800, 600}));
  EXPECT_EQ(r.options.root, "/tmp/r");
  EXPECT_EQ(r.options.screenshot, "a.png");
  EXPECT_EQ(r.options.answers, (std::vector<int>{6, 7}));
}

TEST(CommonOptions, MalformedValuesAreErrors) {
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{
           {"--run-for", "soon"}, {"--run-for"}, {"--size", "800"}, {"--size", "8x8"}, {"--answers", "6,,7"}}) {
    EXPECT_FALSE(Parse(bad).error.empty()) << bad[0];
  }
}

TEST(CommonOptions, ProgramSwitchesPassThrough) {
  auto r = Parse({"-s", "/c:1234", "-window-id", "0x1200007"});
  EXPECT_TRUE(r.error.empty());
  EXPECT_GE(r.args.size(), 3u);
  EXPECT_EQ(r.args[1], "-s");
  EXPECT_EQ(r.args[2], "/c:1234");
}

}  // namespace
}  // namespace platform
