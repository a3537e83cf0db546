// The launcher program run as a user would, headless, on a machine folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine/temporary_root.h"
#include "platform/posix/instance_lock.h"
#include "tests/support/built.h"

namespace {

std::string Bin(const char* name) { return testsupport::Built(name); }

class LauncherProgram : public ::testing::Test {
 protected:
  int Run(const std::string& args) {
    std::string cmd = Bin("launcher") + " --headless --root " + root_.path() + " " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  platform::machine::TemporaryRoot root_;
};

TEST_F(LauncherProgram, RunsATinyStartScriptAndExitsCleanly) {
  ASSERT_TRUE(root_.Put("Q:\\ZETRUN.INI", "[Config]\nTITLE=test\nStartMES=TINY.MES\n"));
  ASSERT_TRUE(root_.Put("Q:\\TINY.MES", std::string(1, '\0')));
  EXPECT_EQ(Run(""), 0);
  ASSERT_TRUE(root_.Put("C:\\GAME\\ZETRUN.INI", "[Config]\nStartMES=TINY.MES\n"));
  ASSERT_TRUE(root_.Put("C:\\GAME\\TINY.MES", std::string(1, '\0')));
  EXPECT_EQ(Run("--cd 'C:\\GAME'"), 0);
}

TEST_F(LauncherProgram, FailuresAndASecondCopy) {
  EXPECT_EQ(Run(""), 1);              // no MAIN.MES on the CD: a fatal error
  EXPECT_EQ(Run("--cd 'C:\\NONE'"), 2);  // no such folder
  EXPECT_EQ(Run("--cd"), 2);
  platform::posix::InstanceLocks locks(root_.path() + "/.locks");
  auto held = locks.Acquire("ZETRUN");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Run(""), 0);  // another copy runs: this one returns at once
}

}  // namespace
