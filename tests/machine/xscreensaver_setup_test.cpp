// Adding the savers to a ~/.xscreensaver: the user's entries and settings
// kept, ours replaced rather than repeated, the list's line format.
#include <gtest/gtest.h>

#include "tools/machine/xscreensaver_setup.h"

namespace {

using Entries = std::vector<std::string>;

TEST(XScreenSaverSetup, OurSaversJoinTheListOnceAndTheUsersStay) {
  const Entries ours = {"/opt/oxa/bin/flowers", "/opt/oxa/bin/tilepuzzle"};
  struct Case {
    const char* what;
    std::string config;
    Entries entries;      // the list afterwards
    const char* kept;     // a line outside the list that must still be there
  };
  const Case cases[] = {
      {"no file yet", "", ours, ""},
      {"no list yet", "timeout:\t0:10:00\n", ours, "timeout:\t0:10:00"},
      {"the user's list",
       "mode:\trandom\nprograms:\t\\\n  maze -root \\n\\\n- GL:  superquadrics -root \\n\\\n  \"My Qix\" qix -root \\n\nlock:\tFalse\n",
       {"maze -root", "- GL:  superquadrics -root", "\"My Qix\" qix -root", ours[0], ours[1]}, "lock:\tFalse"},
      {"ours already there, one of them disabled, the other with another root",
       "programs:\t\\\n- /opt/oxa/bin/flowers \\n\\\n  /opt/oxa/bin/tilepuzzle --root /old \\n\\\n  maze -root \\n\n",
       {"maze -root", ours[0], ours[1]}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string after = xsetup::WithPrograms(c.config, ours);
    EXPECT_EQ(xsetup::ProgramEntries(after), c.entries) << after;
    EXPECT_NE(after.find(c.kept), std::string::npos) << after;
    // Every list line but the last goes on to the next; the last entry ends the list.
    const size_t list = after.find("programs:");
    ASSERT_NE(list, std::string::npos);
    const size_t end = after.find("\\n\n", list);
    ASSERT_NE(end, std::string::npos) << after;
    for (size_t nl = after.find('\n', list); nl < end; nl = after.find('\n', nl + 1)) EXPECT_EQ(after[nl - 1], '\\');
    // A second time changes nothing.
    EXPECT_EQ(xsetup::WithPrograms(after, ours), after);
  }
}

TEST(XScreenSaverSetup, ShellWordsAreQuotedWhenNeeded) {
  EXPECT_EQ(xsetup::ShellWord("/opt/oxa/bin/flowers"), "/opt/oxa/bin/flowers");
  EXPECT_EQ(xsetup::ShellWord("/tmp/my root"), "'/tmp/my root'");
  EXPECT_EQ(xsetup::ShellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(xsetup::ShellWord(""), "''");
}

}  // namespace
