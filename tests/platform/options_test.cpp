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

TEST(CommonOptions, SoundOptions) {
  auto r = Parse({"--no-sound", "--master-volume=40000", "--record-sound", "out.wav", "--sound-log", "s.log", "x"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.args, (std::vector<std::string>{"prog", "x"}));
  EXPECT_TRUE(r.options.noSound);
  EXPECT_EQ(r.options.masterVolume, 40000u);
  EXPECT_FALSE(r.options.noMixer);
  EXPECT_EQ(r.options.recordSound, "out.wav");
  EXPECT_EQ(r.options.soundLog, "s.log");
  EXPECT_EQ(Parse({"--master-volume", "0"}).options.masterVolume, 0u);
  EXPECT_EQ(Parse({"--master-volume", "65535"}).options.masterVolume, 65535u);
  EXPECT_TRUE(Parse({"--no-mixer"}).options.noMixer);

  const std::vector<std::vector<const char*>> bad = {
      {"--master-volume", "65536"}, {"--master-volume", "-1"},  {"--master-volume", "loud"},
      {"--master-volume"},          {"--record-sound", ""},      {"--record-sound"},
      {"--sound-log="},             {"--no-mixer", "--master-volume", "100"},
      {"--master-volume", "100", "--no-mixer"}};
  for (const auto& args : bad) {
    auto p = Parse(args);
    EXPECT_FALSE(p.error.empty()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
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
