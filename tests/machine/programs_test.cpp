// Programs on the machine: started by Windows path in a folder of the
// machine, with the root passed on; and a program that opens the machine in
// one of its folders takes that folder as its current directory.
#include "platform/machine/programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/host_files.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

class ProgramsTest : public ::testing::Test {
 protected:
  // A program on the machine: the host file of `path` with the execute permission.
  void PutProgram(const char* path, const std::string& script, mode_t mode = 0755) {
    ASSERT_TRUE(root.Put(path, script));
    pm::HostPath hp;
    ASSERT_EQ(root.machine().paths().Resolve(path, hp), pm::kErrorSuccess);
    ASSERT_EQ(chmod(hp.host.c_str(), mode), 0);
  }
  pm::WinError Start(const char* path, const std::vector<std::string>& args, const char* folder, int* code) {
    return root.machine().programs().StartProgram(path, args, folder, pm::Programs::Wait::Yes, code);
  }
  std::string Host() const { return fs::canonical(root.path()).string(); }

  pm::TemporaryRoot root;
};

TEST_F(ProgramsTest, RunsInTheFolderGivenWithTheRootAndItsArguments) {
  PutProgram("C:\\WINDOWS\\SYSTEM\\TOOL.SCR",
             "#!/bin/sh\nprintf '%s|%s|%s' \"$*\" \"$PWD\" \"$OXA_ROOT\" > \"$OXA_ROOT/seen.txt\"\nexit 7\n");
  int code = -1;
  ASSERT_EQ(Start("C:\\WINDOWS\\SYSTEM\\TOOL.SCR", {"/s", "--run-for", "a b"}, "C:\\WINDOWS", &code),
            pm::kErrorSuccess);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(testsupport::FileText(root.path() + "/seen.txt"),
            "/s --run-for a b|" + Host() + "/C/WINDOWS|" + root.machine().root());
}

TEST_F(ProgramsTest, ASignalThatEndsItGives128PlusTheSignal) {
  PutProgram("C:\\KILLED.EXE", "#!/bin/sh\nkill -9 $$\n");
  int code = -1;
  ASSERT_EQ(Start("C:\\KILLED.EXE", {}, "C:\\", &code), pm::kErrorSuccess);
  EXPECT_EQ(code, 128 + 9);
}

TEST_F(ProgramsTest, RefusesWhatIsNoProgramAndAFolderThatIsNone) {
  PutProgram("C:\\PLAIN.EXE", "#!/bin/sh\nexit 0\n", 0644);
  PutProgram("C:\\GARBAGE.EXE", "not a program at all", 0755);
  PutProgram("C:\\OK.EXE", "#!/bin/sh\nexit 0\n");
  struct Case {
    const char* program;
    const char* folder;
    pm::WinError error;
  };
  const Case cases[] = {
      {"C:\\MISSING.EXE", "C:\\", pm::kErrorFileNotFound},
      {"C:\\NOWHERE\\OK.EXE", "C:\\", pm::kErrorPathNotFound},
      {"C:\\WINDOWS", "C:\\", pm::kErrorAccessDenied},    // a folder
      {"C:\\PLAIN.EXE", "C:\\", pm::kErrorAccessDenied},  // no execute permission
      {"C:\\OK.EXE", "C:\\NOWHERE", pm::kErrorPathNotFound},
      {"C:\\OK.EXE", "C:\\OK.EXE", pm::kErrorAccessDenied},  // a file as the folder
  };
  for (const Case& c : cases) {
    int code = -1;
    EXPECT_EQ(Start(c.program, {}, c.folder, &code), c.error) << c.program << " in " << c.folder;
    EXPECT_EQ(code, -1) << c.program;
  }
  // The host cannot run it: its error, not a success.
  std::string why;
  int code = -1;
  EXPECT_NE(root.machine().programs().StartProgram("C:\\GARBAGE.EXE", {}, "C:\\", pm::Programs::Wait::Yes, &code, &why),
            pm::kErrorSuccess);
  EXPECT_NE(why.find("C:\\GARBAGE.EXE: "), std::string::npos) << why;
  int ok = -1;
  EXPECT_EQ(Start("C:\\OK.EXE", {}, "C:\\", &ok), pm::kErrorSuccess);
  EXPECT_EQ(ok, 0);
}

TEST_F(ProgramsTest, ADetachedProgramRunsOnAfterTheStartReturns) {
  PutProgram("Q:\\START.EXE", "#!/bin/sh\nsleep 0.3\necho \"$PWD\" > \"$OXA_ROOT/late.txt\"\n");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(root.machine().programs().StartProgram("Q:\\START.EXE", {}, "Q:\\", pm::Programs::Wait::No),
            pm::kErrorSuccess);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  EXPECT_FALSE(fs::exists(root.path() + "/late.txt"));
  for (int i = 0; i < 100 && testsupport::FileText(root.path() + "/late.txt").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(testsupport::FileText(root.path() + "/late.txt"), Host() + "/Q\n");
}

// A program opens the machine in the host folder it was started in.
TEST(FollowHostDirectory, AFolderOfTheMachineBecomesTheCurrentDirectory) {
  pm::TemporaryRoot root;
  const std::string calendar = *pm::sjis::FromUtf8("Q:\\カレンダー");
  ASSERT_TRUE(root.PutFolder(calendar));
  const fs::path before = fs::current_path();
  struct Case {
    std::string host;
    std::string current;
  };
  const Case cases[] = {
      {root.path() + "/C/WINDOWS/SYSTEM", "C:\\WINDOWS\\SYSTEM"},
      {root.path() + "/C", "C:\\"},
      {root.path() + "/Q/カレンダー", calendar},
      {root.path() + "/registry", "C:\\WINDOWS"},  // the root's own files: no drive
      {fs::temp_directory_path().string(), "C:\\WINDOWS"},
  };
  for (const Case& c : cases) {
    fs::current_path(c.host);
    pm::Machine m(root.path());
    fs::current_path(before);
    EXPECT_EQ(m.paths().CurrentDirectory().ToString(), c.current) << c.host;
  }
}

}  // namespace
