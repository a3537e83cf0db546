// The launcher program running the installer from a hand-made CD, headless,
// with scripted answers, the box log, injected faults and the trace of its
// system commands.
#include <gtest/gtest.h>

#include "tests/installer/installer_fixture.h"
#include "tests/support/built.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tools/mesasm/mes_lang.h"

namespace installer::testing {
namespace {

using testsupport::FileText;
using testsupport::Quoted;

// Each test runs the built launcher as a child process on a root holding the fixture's CD, a
// ZETRUN.INI and a MAIN.MES assembled from the test's source. It then reads the box log and the
// system-command trace that the launcher wrote into files beside the drive folders.
class LauncherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    Fixture::Lay(root_);
    // The INI is the same for every test; only MAIN.MES differs from test to test, so SetUp lays
    // the INI once.
    ASSERT_TRUE(root_.Put("Q:\\ZETRUN.INI", "[Config]\nTITLE=test\n"));
  }
  // Assembles the start script MAIN.MES from `source` onto the CD.
  void Script(std::string_view source) {
    ::mes::Assembly a;
    std::string errors;
    // A source that does not assemble fails here with the assembler's messages, before the
    // launcher ever runs.
    ASSERT_TRUE(::mes::Assemble(source, "MAIN.MES", &a, &errors)) << errors;
    ASSERT_TRUE(root_.Put("Q:\\MAIN.MES", std::string(a.code.begin(), a.code.end())));
  }
  // Every run gets --headless, this root, a 3000 ms limit and the two log files, with `options`
  // appended last; the tests that run twice expect each log to hold only the latest run.
  testsupport::CommandResult Run(const std::string& options) {
    return testsupport::RunCommand(testsupport::Built("launcher") + " --headless --root " + Quoted(root_.path()) +
                                   " --run-for 3000 --box-log " + Quoted(boxes_) + " --system-log " + Quoted(trace_) +
                                   " " + options);
  }
  std::string Boxes() const { return FileText(boxes_); }
  std::string Trace() const { return FileText(trace_); }

  pm::TemporaryRoot root_{FastFolder()};
  // Both paths are built from root_.path(), so root_ must stay declared before these two members.
  std::string boxes_ = root_.path() + "/boxes.txt", trace_ = root_.path() + "/trace.txt";
};

// The sentence that ends both the failed-copy and the shortfall messages.
const std::string kW = "Windowsのインストールされたドライブに空き容量があるか確認してください。";

TEST_F(LauncherProgram, CommandsAnswerTheScriptAndAFaultShowsItsFailure) {
  Script("system(2, \"FLOWERS.SCR\")\n"
         "system(8, 4)\n"
         "system(1000, 0)\n"
         "system(1, \"BOWLING.SCR\", \"BALLING.ARC\")\n"
         "system(1001)\n"
         "system(1000, 0)\n"
         "end\n");
  // The second copy (BOWLING.SCR) fails; the removal is cancelled.
  const auto r = Run("--fault copy:2 --answers 1,1,1,1,2");
  EXPECT_EQ(r.status, 0) << r.err;
  // Commands that give the script a value show it after =>, while 1, 2 and 1001 give none; command
  // 1 appears in the trace even though its copy failed.
  EXPECT_EQ(Trace(),
            "2, \"FLOWERS.SCR\"\n"
            "8, 4 => 1\n"
            "1000, 0 => 1\n"
            "1, \"BOWLING.SCR\", \"BALLING.ARC\"\n"
            "1001\n"
            "1000, 0 => 1\n");
  // One line per box: caption, text, buttons and the answer given. Answers are taken in box order,
  // and the fifth answer, 2, shows as Cancel, so the removal is refused.
  EXPECT_EQ(Boxes(),
            "box\t確認\tスクリーンセーバーをインストールします。\tOKCancel\tOK\n"
            "box\t確認\tインストールが終了しました。スクリーンセーバを設定するときは、「画面のプロパティ」の「スクリーンセーバ」の項目で設定してください。\tOK\tOK\n"
            "box\t確認\tスクリーンセーバーをインストールして現在のスクリーンセーバーに設定します。\tOKCancel\tOK\n"
            "box\tインストールエラー\tスクリーンセーバーがインストールできませんでした。" + kW + "\tOK\tOK\n"
            "box\t確認\tインストールされている全てのスクリーンセーバーを削除します。\tOKCancel\tCancel\n");
  EXPECT_NE(r.err.find("headless: box \"インストールエラー\""), std::string::npos) << "boxes go to standard error too";
  EXPECT_EQ(Read(root_.machine(), "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"), "saver FLOWERS.SCR");
  EXPECT_FALSE(root_.machine().files().Exists("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"));
  // Because command 1 failed, system.ini still names the user's saver.
  EXPECT_EQ(root_.machine().ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\USER.SCR");
}

TEST_F(LauncherProgram, TheCalendarFolderIsTypedIntoTheDialog) {
  Script("system(11)\nsystem(1000, 2)\nend\n");
  // The 1003= entry puts C:\Cal into dialog 104; the later confirmation box and the InstallDir
  // value in the registry both show that folder.
  const auto r = Run("--answers '1,1003=C:\\Cal,1'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Trace(), "11\n1000, 2 => 1\n");
  EXPECT_EQ(Boxes(),
            "box\tインストール\t『ルナテラカレンダー』のインストールを行いますか？\\n必要容量　約３ＭＢ\tOKCancel\tOK\n"
            "dialog\t104\tルナテラｶﾚﾝﾀﾞｰｲﾝｽﾄｰﾙ\t1\n"
            "box\tインストール\t以下のディレクトリにインストールします。\\nC:\\Cal\tYesNoCancel\tYes\n"
            "box\tインストール\tルナテラカレンダーのインストールが終了しました。\tOK\tOK\n");
  std::string dir;
  root_.machine().registry().GetString("Software\\oxa\\qvs\\calendar", "InstallDir", dir);
  EXPECT_EQ(dir, "C:\\Cal");
}

TEST_F(LauncherProgram, AnOpenPropertiesWindowRefuses) {
  Script("system(51)\nend\n");
  // The half-width title is given as an open window; command 51 asks first, then stops with the
  // refusal box and copies nothing.
  const auto r = Run("--open-window 画面のﾌﾟﾛﾊﾟﾃｨ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Boxes(),
            "box\tインストール\tスクリーンセーバーをフルインストールします。Windowsのインストールされているドライブに約５０ＭＢｙｔｅの空き容量が必要です。よろしいですか？\tOKCancel\tOK\n"
            "box\t画面のプロパティが開いています。\t「画面のプロパティ」を閉じてから実行してください。\tOK\tOK\n");
  EXPECT_FALSE(root_.machine().files().Exists("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"));
}

TEST_F(LauncherProgram, ADirectXSetUpThatNeedsARestartClosesTheLauncher) {
  // After the set-up the script waits for Enter (pressed at 1000 ms), then asks for free space.
  Script("system(0)\nwait()\nsystem(8, 0)\nend\n");
  // Enter (key 13) goes down at 1000 ms and up 40 ms later, which ends the script's wait().
  const std::string enter = "--input '1000:keydown:13;1040:keyup:13'";
  // Answer 1 accepts the set-up and 6 says yes to the restart; the launcher then closes, so
  // system(8, 0) never runs.
  const auto restart = Run("--answers 1,6 " + enter);
  EXPECT_EQ(restart.status, 0) << restart.err;
  EXPECT_EQ(Trace(), "0 => 0\n") << "closed before the script went on";
  EXPECT_NE(Boxes().find("\nrestart\n"), std::string::npos) << Boxes();
  EXPECT_NE(restart.err.find("restart"), std::string::npos);
  // The set-up copied the CD's ddraw.dll into the system folder.
  EXPECT_EQ(Read(root_.machine(), "C:\\WINDOWS\\SYSTEM\\ddraw.dll"), "ddraw");
  // Set up again without drivers: no restart, the script goes on.
  ASSERT_EQ(root_.machine().files().Delete("C:\\WINDOWS\\SYSTEM\\ddraw.dll"), pm::kErrorSuccess);
  // Answer 7 declines the restart.
  const auto none = Run("--answers 1,7 " + enter);
  EXPECT_EQ(none.status, 0) << none.err;
  // Command 0 gives 0 after running a set-up, and 1 when the drivers are already there, as the
  // third run shows.
  EXPECT_EQ(Trace(), "0 => 0\n8, 0 => 1\n");
  EXPECT_EQ(Boxes().find("restart"), std::string::npos);
  // Present now: nothing asked.
  EXPECT_EQ(Run(enter).status, 0);
  EXPECT_EQ(Trace(), "0 => 1\n8, 0 => 1\n");
  EXPECT_EQ(Boxes(), "");
}

TEST_F(LauncherProgram, BadOptionValuesEndWithExitCodeTwo) {
  Script("end\n");
  // Each bad value alone must stop the launcher with status 2 and a message: a fault without a
  // count, an unknown fault, a zero count, a non-number answer, an empty window title and a box
  // log in a missing folder.
  for (const char* bad : {"--fault copy", "--fault nothing:1", "--fault copy:0", "--answers 1,x", "--open-window ''",
                          "--box-log /nonexistent/folder/boxes.txt"}) {
    const auto r = Run(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
}

// Command 9 starts the CD's opening program in the CD's root and closes the
// launcher: the stand-in here writes what it was given and where it ran.
TEST_F(LauncherProgram, TheOpeningStartsInTheCdRootAndTheLauncherCloses) {
  Script("system(9)\nwait()\nsystem(8, 0)\nend\n");
  const std::string starter = Sjis("Q:\\ルナテラオープニング.exe");
  // The starter is a shell script that writes its argument count, its arguments, its working
  // folder and OXA_ROOT into OXA_ROOT/started.
  ASSERT_TRUE(root_.Put(starter, "#!/bin/sh\nprintf '%s:%s|%s|%s\\n' \"$#\" \"$*\" \"$PWD\" \"$OXA_ROOT\" >\"$OXA_ROOT/started\"\n"));
  // On the host the drive is the folder Q under the root and the file has its UTF-8 name, though
  // it was put under its code page 932 name; chmod makes the script runnable.
  ASSERT_EQ(chmod((root_.path() + "/Q/ルナテラオープニング.exe").c_str(), 0555), 0);
  const auto r = Run("--input '1000:keydown:13;1040:keyup:13'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Trace(), "9\n") << "closed before the script went on";
  EXPECT_EQ(Boxes(), "");
  // The starter runs on its own: wait for what it writes.
  const std::string seen = root_.path() + "/started";
  // Polls at most 100 times, 50 ms apart, so it gives up after five seconds.
  for (int i = 0; i < 100 && FileText(seen).empty(); ++i) usleep(50000);
  const std::string host = fs::canonical(root_.path()).string();
  // Expected: no arguments, the CD root as the working folder and the machine's root as OXA_ROOT;
  // the folder is compared against the canonical root path.
  EXPECT_EQ(FileText(seen), "0:|" + host + "/Q|" + root_.machine().root() + "\n");
}

TEST_F(LauncherProgram, AnOpeningThatCannotStartLeavesTheLauncherOpenWithABox) {
  Script("system(9)\nwait()\nsystem(8, 0)\nend\n");
  const std::string box = "box\tエラー\t「ルナテラオープニング.exe」を起動できませんでした。\tOK\tOK\n";
  const std::string enter = "--input '1000:keydown:13;1040:keyup:13'";
  // No starter on this CD, then one that is no program.
  for (bool present : {false, true}) {
    // First no file at all, then a plain-text file under the same name; both must give the same
    // error box, and the launcher stays open, so the script reaches system(8, 0).
    if (present) {
      ASSERT_TRUE(root_.Put(Sjis("Q:\\ルナテラオープニング.exe"), "plain text"));
    }
    const auto r = Run(enter);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Trace(), "9\n8, 0 => 1\n") << "the script goes on";
    EXPECT_EQ(Boxes(), box);
  }
}

}  // namespace
}  // namespace installer::testing
