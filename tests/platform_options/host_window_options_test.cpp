// The options by which a screen saver daemon hands us a window to draw into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/options.h"

namespace platform {
namespace {

// The parse reads XSCREENSAVER_WINDOW, so the fixture clears it before and after each test;
// otherwise a value left over from the surrounding environment or an earlier case would change the
// results.
class HostWindowOptions : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("XSCREENSAVER_WINDOW"); }
  void TearDown() override { unsetenv("XSCREENSAVER_WINDOW"); }

  // Puts the program name first, as argv[0], and passes pointers into `args`, which stays alive
  // until the parse returns.
  static ParsedCommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "saver");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return ParseCommonOptions(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(HostWindowOptions, WindowIdAndRoot) {
  struct Case {
    std::vector<std::string> args;
    const char* env;  // XSCREENSAVER_WINDOW, or null
    std::optional<uint64_t> window;
    bool root;
    bool error;
  };
  // Window ids may be decimal or hex with 0x or 0X, given after a space or after "=". An id from
  // the environment is used only when no -window-id is given. Zero, a bare "0x", trailing letters,
  // a minus sign, a value too large for 64 bits and a missing value are all errors. An empty
  // environment value counts as unset, while "root" there is an error.
  const Case cases[] = {
      {{"-window-id", "1234"}, nullptr, 1234, false, false},
      {{"-window-id", "0x1a00005"}, nullptr, 0x1a00005, false, false},
      {{"-window-id=0X2A"}, nullptr, 42, false, false},
      {{"-root"}, nullptr, std::nullopt, true, false},
      {{"-root", "-window-id", "77"}, nullptr, 77, true, false},
      {{}, "0x400003", 0x400003, false, false},
      {{"-root"}, "123", 123, true, false},
      {{"-window-id", "9"}, "0x400003", 9, false, false},  // the command line wins
      {{}, "", std::nullopt, false, false},
      {{"-window-id", "0"}, nullptr, std::nullopt, false, true},
      {{"-window-id", "0x"}, nullptr, std::nullopt, false, true},
      {{"-window-id", "12ab"}, nullptr, std::nullopt, false, true},
      {{"-window-id", "-5"}, nullptr, std::nullopt, false, true},
      {{"-window-id", "99999999999999999999999"}, nullptr, std::nullopt, false, true},
      {{"-window-id"}, nullptr, std::nullopt, false, true},
      {{}, "root", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    std::string what;
    for (auto& a : c.args) what += a + " ";
    what += std::string("env=") + (c.env ? c.env : "(unset)");
    SCOPED_TRACE(what);
    // Set or cleared for every case, since the cases run one after another in the same process
    // environment.
    if (c.env) setenv("XSCREENSAVER_WINDOW", c.env, 1);
    else unsetenv("XSCREENSAVER_WINDOW");
    ParsedCommandLine cl = Parse(c.args);
    EXPECT_EQ(!cl.error.empty(), c.error) << cl.error;
    if (c.error) continue;
    EXPECT_EQ(cl.options.hostWindow, c.window);
    EXPECT_EQ(cl.options.hostRoot, c.root);
    // The recognised options are removed from the arguments, leaving only the program name.
    EXPECT_EQ(cl.args, std::vector<std::string>{"saver"}) << "the options are taken out of the arguments";
  }
}

TEST_F(HostWindowOptions, SaverArgumentsStayInOrder) {
  // -root takes no value, so "1234" after it stays an argument; -window-id takes "0x10" with it,
  // and "--window" is removed and sets windowed.
  ParsedCommandLine cl = Parse({"/p", "-root", "1234", "-window-id", "0x10", "--window"});
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_EQ(cl.args, (std::vector<std::string>{"saver", "/p", "1234"}));
  EXPECT_TRUE(cl.options.windowed);
}

TEST_F(HostWindowOptions, HostParentPrefersTheGivenWindow) {
  // With neither option there is no parent; -root gives the root handle, and a given window id
  // wins over -root.
  CommonOptions o;
  EXPECT_EQ(HostParent(o), std::nullopt);
  o.hostRoot = true;
  EXPECT_EQ(HostParent(o), kRootWindowHandle);
  o.hostWindow = 0x400003;
  EXPECT_EQ(HostParent(o), 0x400003u);
}

// -root in the headless back end: the whole (virtual) screen.
TEST_F(HostWindowOptions, RootWindowIsTheWholeScreenHeadless) {
  // Under the headless back end with --size 800x600, a child of the root handle covers the whole
  // virtual screen from (0, 0); dereferencing HostParent is fine here because -root makes it
  // non-empty.
  ParsedCommandLine cl = Parse({"--headless", "--size", "800x600", "-root"});
  ASSERT_TRUE(cl.error.empty()) << cl.error;
  headless::HeadlessPlatform p(cl.options);
  WindowSpec spec;
  spec.kind = WindowKind::Child;
  spec.nativeParent = *HostParent(p.options());
  WindowId w = p.windows().Create(spec, nullptr);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(p.windows().WindowRect(w), (Rect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace platform
