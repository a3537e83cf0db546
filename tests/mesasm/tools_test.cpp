// mesasm and mesdis run as a user would, and every script the build makes
// taken back to source and assembled again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/built.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as binary. A file that cannot be opened yields an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MesTools : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = testsupport::BuiltBin();
    // The directory is named by process id so separate test processes do not share it. TearDown
    // removes it after each test, so every test starts with it empty.
    dir_ = fs::temp_directory_path() / ("mes_tools_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool through the shell with stdout and stderr sent to the files out and err. Each
  // call overwrites them, so Out and Err reflect only the last Run. The result is the exit status,
  // or -1 if the process did not exit normally.
  int Run(const std::string& tool, const std::string& args) {
    const std::string cmd = (bin_ / tool).string() + " " + args + " >" + (dir_ / "out").string() + " 2>" +
                            (dir_ / "err").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return Slurp(dir_ / "out"); }
  std::string Err() const { return Slurp(dir_ / "err"); }
  // Returns the full path so callers can pass it straight to Run.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  fs::path bin_, dir_;
};

TEST_F(MesTools, AssembleWithListingAndDisassemble) {
  const fs::path src = Write("t.mss", "A = 1\nwait(100)\nend\n");
  const fs::path mes = dir_ / "T.MES", lst = dir_ / "t.lst";
  ASSERT_EQ(Run("mesasm", src.string() + " -o " + mes.string() + " --listing " + lst.string()), 0) << Err();
  // The length is given because the bytes contain NULs that would end a C string early.
  EXPECT_EQ(Slurp(mes), std::string("\x04\x00\x01\xFF\x00\x0B\x0B\xFF\x02\x64\xFF\x00\x00", 13));
  EXPECT_NE(Slurp(lst).find(" 0:000005 0B 0B FF 02 64 FF 00        2  wait(100)"), std::string::npos)
      << Slurp(lst);
  ASSERT_EQ(Run("mesdis", mes.string()), 0) << Err();
  // Without -o, mesdis prints the source to standard output.
  EXPECT_EQ(Out(), "  A = 1\n  wait(100)\n  end\n");
}

// Status 1 means the input is bad; status 2 means the command line is wrong (no output named, or
// no arguments).
TEST_F(MesTools, ErrorsAndWrongUsage) {
  const fs::path bad = Write("bad.mss", "A = 1\ngoto nowhere\n");
  EXPECT_EQ(Run("mesasm", bad.string() + " -o " + (dir_ / "X.MES").string()), 1);
  EXPECT_NE(Err().find("bad.mss:2: error: unknown label 'nowhere'"), std::string::npos) << Err();
  // A failed assembly must leave no output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "X.MES"));
  const fs::path warn = Write("warn.mss", "proc 1 {\n  A = 1\n}\n");
  // A warning alone still exits 0.
  EXPECT_EQ(Run("mesasm", warn.string() + " -o " + (dir_ / "W.MES").string()), 0);
  EXPECT_NE(Err().find("warn.mss:3: warning:"), std::string::npos) << Err();
  EXPECT_EQ(Run("mesasm", bad.string()), 2);  // no output named
  EXPECT_EQ(Run("mesasm", ""), 2);
  EXPECT_EQ(Run("mesdis", (dir_ / "none.MES").string()), 1);
  EXPECT_EQ(Run("mesdis", "--help"), 0);
  EXPECT_NE(Out().find("usage: mesdis"), std::string::npos);
}

// Expressions nested or chained past any script's need are refused with the
// line and column, never followed down the stack; byte code that deep is
// shown as raw items.
TEST_F(MesTools, DeepExpressionsAreBoundedNotOverflowed) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string source;
    int status;
    const char* says;
  };
  // Column 4003 is where the 1000th '+' stands: "A = 1" ends at column 5, and each " + 1" adds 4,
  // putting the k-th '+' at 4k+3. For the parentheses, "A = " takes four columns and the first '('
  // is at 5, so the 201st is at 205.
  const Case cases[] = {
      {"20,000 parentheses", "A = " + repeat("(", 20000) + "1" + repeat(")", 20000) + "\nend\n", 1,
       "d.mss:1: error: column 205: the expression nests brackets, parentheses and signs more than 200 deep"},
      {"20,000 signs", "A = " + repeat("-", 20000) + "1\nend\n", 1, "d.mss:1: error: column 204: the expression nests"},
      {"20,000 brackets", "A = " + repeat("flag[", 20000) + "1" + repeat("]", 20000) + "\nend\n", 1,
       "the expression nests"},
      {"a sum of 50,000 terms", "A = 1" + repeat(" + 1", 49999) + "\nend\n", 1,
       "d.mss:1: error: column 4003: the expression is more than 1000 operators deep"},
      {"a sum of 1,000 terms", "A = 1" + repeat(" + 1", 999) + "\nend\n", 0, ""},
      {"200 parentheses", "A = " + repeat("(", 199) + "1" + repeat(")", 199) + "\nend\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path src = Write("d.mss", c.source);
    EXPECT_EQ(Run("mesasm", src.string() + " -o " + (dir_ / "D.MES").string()), c.status);
    // In the accepted cases says is "", and find("") returns 0, so this check always passes for
    // them.
    EXPECT_NE(Err().find(c.says), std::string::npos) << Err().substr(0, 300);
    // Only sources that were accepted go on to the round trip through mesdis and mesasm.
    if (c.status != 0) continue;
    // What is assembled comes back as the same bytes.
    ASSERT_EQ(Run("mesdis", (dir_ / "D.MES").string() + " -o " + (dir_ / "back.mss").string()), 0) << Err();
    ASSERT_EQ(Run("mesasm", (dir_ / "back.mss").string() + " -o " + (dir_ / "BACK.MES").string()), 0) << Err();
    EXPECT_EQ(Slurp(dir_ / "BACK.MES"), Slurp(dir_ / "D.MES"));
  }
  // Byte code whose expression holds 20,000 operators over 20,001 operands.
  std::string deep("\x04\x02", 2);
  // The deep code: two leading bytes, 20,001 copies of 01, 20,000 of E0, then FF 00 00.
  deep += repeat("\x01", 20001) + repeat("\xE0", 20000) + std::string("\xFF\x00\x00", 3);
  const fs::path mes = Write("DEEP.MES", deep);
  ASSERT_EQ(Run("mesdis", mes.string()), 0) << Err();
  // rfind with position 0 is true only when the output begins with the prefix, so the expression
  // is shown as raw $[...] items.
  EXPECT_EQ(Out().rfind("  C = $[01 01 ", 0), 0u) << Out().substr(0, 100);
  // Standard output goes to /dev/full, where writes fail. mesdis must notice the failed write,
  // name it and exit 1.
  testsupport::CommandResult full = testsupport::RunCommand((bin_ / "mesdis").string() + " " + mes.string() +
                                                            " > /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("mesdis: cannot write standard output"), std::string::npos) << full.err;
}

TEST_F(MesTools, EveryScriptOfTheBuildRoundTrips) {
  int scripts = 0;
  // The scripts are read from the generated folder beside the binaries. The iterator throws if
  // that folder cannot be opened.
  for (const auto& entry : fs::recursive_directory_iterator(bin_ / ".." / "generated")) {
    // The comparison is case-sensitive, so only ".MES" in upper case counts.
    if (entry.path().extension() != ".MES") continue;
    ++scripts;
    // The same two output files are overwritten for each script.
    const fs::path text = dir_ / "again.mss", again = dir_ / "AGAIN.MES";
    ASSERT_EQ(Run("mesdis", entry.path().string() + " -o " + text.string()), 0) << entry.path() << Err();
    ASSERT_EQ(Run("mesasm", text.string() + " -o " + again.string()), 0) << entry.path() << Err();
    EXPECT_EQ(Slurp(again), Slurp(entry.path())) << entry.path();
  }
  // Keeps the test from passing when no script was found at all.
  EXPECT_GE(scripts, 1) << "no scripts in the build";
}

}  // namespace
