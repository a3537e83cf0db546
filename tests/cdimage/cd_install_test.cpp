// The CD the build lays out, put into a fresh root's drive Q: (linked, not
// copied) and installed from with the launcher and its real start script,
// headless, clicking the menu and answering the boxes; then the installed
// saver run as Windows would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/built.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace {

namespace pm = platform::machine;
namespace fs = std::filesystem;
using testsupport::FileText;
using testsupport::Quoted;
using testsupport::RunCommand;

// The start script takes input once its menu has faded in and its music
// started (about 0.55 s): every click here comes at kReady or later.
constexpr int kReady = 1000;

// A pointer click at `ms` after kReady on (x, y).
std::string Click(int ms, int x, int y) {
  ms += kReady;
  return std::to_string(ms - 50) + ":move:" + std::to_string(x) + "," + std::to_string(y) + ";" + std::to_string(ms) +
         ":ldown;" + std::to_string(ms + 40) + ":lup;";
}

// Every file (its bytes) and folder ("/") below a host folder.
std::map<std::string, std::string> Snapshot(const fs::path& top) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    const std::string name = fs::relative(e.path(), top).string();
    out[name] = e.is_directory() ? "/" : FileText(e.path().string());
  }
  return out;
}

class CdInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = testsupport::BuiltBin();
    cd_ = fs::path(bin_).parent_path() / "cd";
    ASSERT_TRUE(fs::is_directory(cd_)) << "the build did not lay out " << cd_;
    // Roots in memory when there is room: every change of the machine is synced.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                            : fs::temp_directory_path();
    root_ = base / ("cd-install-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // A fresh root: insert-cd lays it out.
    const auto r = Oxaroot("insert-cd " + Quoted(cd_.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::is_symlink(root_ / "Q"));
  }
  void TearDown() override { fs::remove_all(root_); }

  testsupport::CommandResult Oxaroot(const std::string& args) {
    return RunCommand(bin_ + "/oxaroot --root " + Quoted(root_.string()) + " " + args);
  }
  // The launcher from the CD, clicking `clicks` and answering `answers`.
  testsupport::CommandResult Launcher(const std::string& clicks, const std::string& answers, int runFor = 4000) {
    return RunCommand(bin_ + "/launcher --headless --root " + Quoted(root_.string()) + " --run-for " +
                      std::to_string(runFor) + " --box-log " + Quoted(boxes_()) + " --input '" + clicks +
                      "' --answers " + Quoted(answers));
  }
  std::string boxes_() const { return (root_ / "boxes.txt").string(); }
  std::string Boxes() const { return FileText(boxes_()); }
  pm::Machine Machine() { return pm::Machine(root_.string(), false); }

  std::string bin_;
  fs::path cd_, root_;
};

TEST_F(CdInstall, FlowersFromTheMenuRunsAsTheScreenSaver) {
  const auto r = Launcher(Click(300, 100, 370) + Click(600, 400, 430), "1,1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Boxes(),
            "box\t確認\tスクリーンセーバーをインストールして現在のスクリーンセーバーに設定します。\tOKCancel\tOK\n"
            "box\t確認\tインストールが終了しました。\tOK\tOK\n");
  const fs::path installed = root_ / "C/WINDOWS/SYSTEM/FLOWERS.SCR";
  EXPECT_TRUE(testsupport::SameFileBytes(installed, cd_ / "saver/FLOWERS.SCR"));
  EXPECT_EQ(access(installed.c_str(), X_OK), 0);
  {
    pm::Machine m = Machine();
    EXPECT_EQ(m.ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR");
    EXPECT_TRUE(m.settings().ScreenSaverActive());
  }
  // Run as Windows would, and straight from the build: the same picture.
  const std::string options = " --headless --run-for 3000 --local-time '2024-05-01 10:00:07' --screenshot ";
  const std::string a = (root_ / "a.png").string(), b = (root_ / "b.png").string();
  const auto saver = Oxaroot("screensaver" + options + Quoted(a));
  ASSERT_EQ(saver.status, 0) << saver.err;
  const auto direct = RunCommand(bin_ + "/flowers /s --root " + Quoted(root_.string()) + options + Quoted(b));
  ASSERT_EQ(direct.status, 0) << direct.err;
  EXPECT_GT(FileText(a).size(), 1000u);
  EXPECT_TRUE(FileText(a) == FileText(b)) << "the installed saver draws differently";
  // Switched off, or none set: nothing runs.
  ASSERT_EQ(Machine().settings().SetScreenSaverActive(false), pm::kErrorSuccess);
  EXPECT_EQ(Oxaroot("screensaver --headless").status, 1);
  ASSERT_EQ(Machine().settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  ASSERT_EQ(Machine().ini().DeleteKey("system.ini", "boot", "SCRNSAVE.EXE"), pm::kErrorSuccess);
  const auto none = Oxaroot("screensaver --headless");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no screen saver is set"), std::string::npos) << none.err;
}

TEST_F(CdInstall, AWallpaperThatDoesNotFitChangesNothing) {
  // Clusters of 4096 bytes: QV01_640.bmp (921,654 bytes) fills 225 whole
  // clusters and so needs 226 free.
  ASSERT_EQ(Machine().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 225, 100000}), pm::kErrorSuccess);
  const auto before = Snapshot(root_ / "C");
  const std::string registryBefore = Machine().registry().Export();
  const std::string menu = Click(300, 400, 100) + Click(600, 400, 430);
  auto r = Launcher(menu, "1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Boxes(),
            "box\t確認\t壁紙をインストールして現在の壁紙に設定します。\tOKCancel\tOK\n"
            "box\tインストールエラー\t壁紙をインストールするための空き容量が不足しています。"
            "Windowsのインストールされたドライブに空き容量があるか確認してください。\tOK\tOK\n");
  EXPECT_EQ(Snapshot(root_ / "C"), before);
  EXPECT_EQ(Machine().registry().Export(), registryBefore);
  EXPECT_EQ(Machine().settings().DiskSpaceOverride('C')->freeClusters, 225u);

  ASSERT_EQ(Machine().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 226, 100000}), pm::kErrorSuccess);
  r = Launcher(menu, "1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Boxes(), "box\t確認\t壁紙をインストールして現在の壁紙に設定します。\tOKCancel\tOK\n");
  EXPECT_EQ(fs::file_size(root_ / "C/WINDOWS/QV01_640.bmp"), 921654u);
  EXPECT_EQ(Machine().settings().DesktopWallpaper(), "C:\\WINDOWS\\QV01_640.bmp");
  const auto settings = Oxaroot("settings");
  EXPECT_NE(settings.out.find("emulated free space C: 0 clusters of 4096 bytes free, 100000 in all"), std::string::npos)
      << settings.out;
}

// Every install of the menu, then its four removals: the machine is as it
// was but for what the removals leave by design.
TEST_F(CdInstall, EverythingInstalledThenRemovedLeavesOnlyWhatIsMeantToStay) {
  const auto freshC = Snapshot(root_ / "C");
  const std::string freshRegistry = Machine().registry().Export();
  struct Step {
    int x, y;
    const char* answers;
    const char* what;
  };
  const Step steps[] = {
      {100, 370, "1,1", "flowers, made current"},
      {100, 400, "1,1,1", "the tile puzzle: the DirectX warning, the libraries, the saver"},
      {400, 70, "1,1", "every saver"},
      {400, 100, "1", "wallpaper 1, made current"},
      {400, 130, "1,1", "every voice"},
      {400, 160, "1,1,6,1", "the calendar, in the default folder"},
      {400, 370, "1,1", "the first heroine's event sounds, made the sound scheme"},
      {400, 400, "1,1", "wallpaper 3 at 1280 in 256 colours"},
      {400, 250, "1", "remove the savers"},
      {400, 280, "1", "remove the voices"},
      {400, 310, "1", "remove the calendar"},
      {400, 340, "1", "remove the wallpapers"},
  };
  std::string clicks, answers;
  int ms = 300;
  for (const Step& s : steps) {
    clicks += Click(ms, s.x, s.y);
    if (!answers.empty()) answers += ',';
    answers += s.answers;
    ms += 200;
  }
  clicks += Click(ms, 400, 430);  // leave
  const auto r = Launcher(clicks, answers, kReady + ms + 1000);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string boxes = Boxes();
  EXPECT_EQ(boxes.find("エラー"), std::string::npos) << boxes;
  for (const char* done : {"スクリーンセーバーのインストールが終了しました。", "ヴォイスのインストールが終了しました。",
                           "ルナテラカレンダーのインストールが終了しました。"})
    EXPECT_NE(boxes.find(done), std::string::npos) << done;

  // Drive C: gains the media folder (empty), system.ini without a saver,
  // and the two runtime libraries, which nothing lists for removal.
  auto afterC = Snapshot(root_ / "C");
  EXPECT_EQ(afterC["WINDOWS/media"], "/");
  EXPECT_EQ(afterC["WINDOWS/SYSTEM/mfc42.dll"], FileText((cd_ / "mfc42.dll").string()));
  EXPECT_EQ(afterC["WINDOWS/SYSTEM/msvcrt.dll"], FileText((cd_ / "msvcrt.dll").string()));
  EXPECT_EQ(afterC["WINDOWS/system.ini"].find("SCRNSAVE.EXE"), std::string::npos) << afterC["WINDOWS/system.ini"];
  for (const char* gained :
       {"WINDOWS/media", "WINDOWS/SYSTEM/mfc42.dll", "WINDOWS/SYSTEM/msvcrt.dll", "WINDOWS/system.ini"})
    afterC.erase(gained);
  EXPECT_EQ(afterC, freshC);

  // The registry gains the empty parent of the records, no wallpaper, and
  // the six event keys with no sound (each with its parents).
  pm::TemporaryRoot expected;
  pm::Registry& e = expected.machine().registry();
  ASSERT_EQ(e.Export(), freshRegistry);  // a new root's, as the walk's was
  ASSERT_EQ(e.CreateKey("Software\\oxa\\qvs"), pm::kErrorSuccess);
  ASSERT_EQ(e.CreateKey("Control Panel\\Desktop"), pm::kErrorSuccess);
  ASSERT_EQ(e.SetString("Control Panel\\Desktop", "Wallpaper", ""), pm::kErrorSuccess);
  for (const char* event : {".Default\\SystemStart", ".Default\\SystemExit", ".Default\\SystemHand",
                            "Explorer\\EmptyRecycleBin", ".Default\\MailBeep", ".Default\\AppGPFault"}) {
    const std::string key = std::string("AppEvents\\Schemes\\Apps\\") + event + "\\.Current";
    ASSERT_EQ(e.CreateKey(key), pm::kErrorSuccess);
    ASSERT_EQ(e.SetString(key, "", ""), pm::kErrorSuccess);
  }
  pm::Machine m = Machine();
  EXPECT_EQ(m.registry().Export(), e.Export());
  EXPECT_EQ(m.settings().DesktopWallpaper(), "");
  EXPECT_TRUE(m.settings().ScreenSaverActive());
}

// The README's commands, as written there, on a root of the test's own (the
// launcher's menu driven headless: flowers installed, then leave).
TEST_F(CdInstall, TheReadmeCommandsInstallAndRunTheSaver) {
  const std::string readme = FileText(std::string(OXA_SOURCE_DIR) + "/README.md");
  const size_t section = readme.find("\n## Installing from the CD\n");
  ASSERT_NE(section, std::string::npos);
  const size_t open = readme.find("```sh\n", section), close = readme.find("```\n", open + 6);
  ASSERT_NE(open, std::string::npos);
  std::string script = "set -e\n";
  int commands = 0;
  const std::string build = fs::path(bin_).parent_path().string();
  size_t at = open + 6;
  while (at < close) {
    std::string line = readme.substr(at, readme.find('\n', at) - at);
    at += line.size() + 1;
    // This build's folder, and the test's root.
    for (const std::string from : {"$PWD/build/release", "build/release"}) {
      if (line.find(from) == std::string::npos) continue;
      for (size_t p = 0; (p = line.find(from, p)) != std::string::npos; p += build.size())
        line.replace(p, from.size(), build);
      break;
    }
    if (line.starts_with("R=")) line.replace(2, std::string::npos, Quoted(root_.string()));
    if (line.starts_with("launcher ")) {
      line += " --headless --run-for 3000 --input '" + Click(300, 100, 370) + Click(600, 400, 430) + "' --answers 1,1";
    }
    if (line.starts_with("oxaroot ") && line.ends_with(" screensaver")) {
      line += " --headless --run-for 1000 --screenshot " + Quoted((root_ / "shot.png").string());
    }
    script += line + "\n";
    ++commands;
  }
  EXPECT_EQ(commands, 5);
  fs::remove_all(root_);  // the README's insert-cd lays the root out
  const auto r = RunCommand("cd " + Quoted(OXA_SOURCE_DIR) + " && sh -c " + Quoted(script));
  EXPECT_EQ(r.status, 0) << script << r.err;
  EXPECT_TRUE(fs::is_regular_file(root_ / "C/WINDOWS/SYSTEM/FLOWERS.SCR"));
  EXPECT_GT(FileText((root_ / "shot.png").string()).size(), 1000u);
}

}  // namespace
