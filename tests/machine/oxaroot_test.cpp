// Runs the built oxaroot on a root written through the machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/built.h"

namespace pm = platform::machine;

namespace {

struct ToolRun {
  int code;
  std::string out;
};

ToolRun Oxaroot(const std::string& root, const std::string& args) {
  std::string command = testsupport::Built("oxaroot") + " --root '" + root + "' " + args + " 2>/dev/null";
  ToolRun r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class OxarootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pm::Machine& m = root.machine();
    ASSERT_EQ(m.registry().CreateKey("Software\\oxa\\qvs\\screensaver"), pm::kErrorSuccess);
    ASSERT_EQ(m.registry().SetString("Software\\oxa\\qvs\\screensaver", "0", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"),
              pm::kErrorSuccess);
    ASSERT_EQ(m.registry().SetNumber("Software\\oxa\\qvs\\screensaver", "MaxFile", 1), pm::kErrorSuccess);
    ASSERT_EQ(m.registry().CreateKey("Control Panel\\Desktop"), pm::kErrorSuccess);
    ASSERT_EQ(m.ini().WriteString(*pm::sjis::FromUtf8("ルナテラ伝言板.ini"), "String", "MESSAGE",
                                  *pm::sjis::FromUtf8("ただいま、出かけています！")),
              pm::kErrorSuccess);
    ASSERT_EQ(m.ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"),
              pm::kErrorSuccess);
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", "12345"));
    ASSERT_EQ(m.files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", true), pm::kErrorSuccess);
    ASSERT_EQ(m.settings().SetScreenSaverActive(false), pm::kErrorSuccess);
  }
  pm::TemporaryRoot root;
};

TEST_F(OxarootTest, ShowsTheRegistry) {
  ToolRun r = Oxaroot(root.path(), "registry 'software\\oxa\\qvs'");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\oxa\\qvs]\n\n"
            "[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\screensaver]\n"
            "\"0\"=\"C:\\\\WINDOWS\\\\SYSTEM\\\\BOWLING.SCR\"\n\"MaxFile\"=dword:00000001\n\n");
  r = Oxaroot(root.path(), "registry");
  EXPECT_NE(r.out.find("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"), std::string::npos);
  EXPECT_EQ(Oxaroot(root.path(), "registry Software\\\\none").code, 1);
}

TEST_F(OxarootTest, ShowsAnIniFileInUtf8) {
  ToolRun r = Oxaroot(root.path(), "ini ルナテラ伝言板.ini");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "[String]\r\nMESSAGE=ただいま、出かけています！\r\n");
  r = Oxaroot(root.path(), "ini SYSTEM.INI BOOT");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "[BOOT]\nSCRNSAVE.EXE=C:\\WINDOWS\\SYSTEM\\BOWLING.SCR\n");
  EXPECT_EQ(Oxaroot(root.path(), "ini missing.ini").code, 1);
}

TEST_F(OxarootTest, ShowsTheSettingsAndTheTree) {
  ToolRun r = Oxaroot(root.path(), "settings");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("screen saver active: no\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("current screen saver: C:\\WINDOWS\\SYSTEM\\BOWLING.SCR\n"), std::string::npos) << r.out;
  r = Oxaroot(root.path(), "tree 'C:\\WINDOWS'");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("C:\\WINDOWS\n  Start Menu\\\n    Programs\\\n      StartUp\\\n  SYSTEM\\\n"
                       "    BOWLING.SCR  5 bytes  read-only\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  ルナテラ伝言板.ini  46 bytes  (ルナテ~1.INI)\n"), std::string::npos) << r.out;
}

TEST(Oxaroot, RefusesBadUse) {
  EXPECT_EQ(Oxaroot("/nonexistent/oxa-root", "settings").code, 1);
  pm::TemporaryRoot root;
  EXPECT_EQ(Oxaroot(root.path(), "frobnicate").code, 2);
  EXPECT_EQ(Oxaroot(root.path(), "").code, 2);
  ToolRun help = Oxaroot(root.path(), "--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: oxaroot"), std::string::npos);
}

}  // namespace
