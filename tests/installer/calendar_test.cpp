// The calendar program: its folder dialog, install with the shortcut, and removal.
#include <gtest/gtest.h>

#include "installer/records.h"
#include "installer/shortcut.h"
#include "platform/machine/ini_document.h"
#include "tests/installer/installer_fixture.h"

namespace installer::testing {
namespace {

using platform::BoxIcon;
using platform::ScriptedAnswer;
using K = platform::ScriptedAnswer::Kind;

const std::string kDefault = "C:\\Program Files\\ルナテラカレンダー";
const std::string kStartMenu = "C:\\WINDOWS\\Start Menu\\Programs\\ルナテラカレンダー";
const std::string kCancelled = "『ルナテラカレンダー』のインストールを中止します。";
const std::string kCalendarDone = "ルナテラカレンダーのインストールが終了しました。";
const std::string kCalendarCopyFailed = "ファイルのコピーに失敗しました";
const std::string kCalendarRemoveFailed = "いくつかのファイルの削除に失敗しました。";

// Builds the expected failure text with the folder on its own line in parentheses, so a test can
// check which folder was named.
std::string FolderFailed(const std::string& folder) {
  return "ディレクトリが作成できませんでした。\n(" + folder + ")\nインストールを中止します。";
}

class Calendar : public ::testing::Test {
 protected:
  // Each test lays the installer's files into a fresh machine root.
  void SetUp() override { Fixture::Lay(root_); }
  pm::Machine& m() { return root_.machine(); }
  std::string InstallDir() {
    std::string v;
    m().registry().GetString(kCalendarKey, "InstallDir", v);
    // The registry holds Shift JIS, so the value is converted to UTF-8 for comparison with the
    // constants above.
    return pm::sjis::ToUtf8Lossy(v);
  }
  // File names on the machine are Shift JIS, so the UTF-8 name is converted before the lookup.
  bool Exists(const std::string& utf8) { return m().files().Exists(Sjis(utf8)); }
  // A snapshot of the C drive's tree, the registry and the settings together; two equal snapshots
  // mean a run left nothing behind.
  std::string State() { return Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text(); }
  pm::TemporaryRoot root_{FastFolder()};
};

TEST_F(Calendar, InstalledIntoTheDefaultFolderWithItsShortcut) {
  InstallerRun run(root_.path(), {platform::kBoxOk, platform::kBoxOk});
  run.Run({11});
  // The folder dialog is logged as a text of its own between the first question and the
  // confirmation.
  EXPECT_EQ(run.texts(), std::vector<std::string>({"『ルナテラカレンダー』のインストールを行いますか？\n必要容量　約３ＭＢ", "dialog 104",
                                                   "以下のディレクトリにインストールします。\n" + kDefault, kCalendarDone}));
  // The confirmation of the folder offers Yes, No and Cancel.
  EXPECT_EQ(run.boxes()[2].buttons, platform::BoxButtons::YesNoCancel);
  EXPECT_EQ(run.boxes()[3].caption, "インストール");
  EXPECT_EQ(InstallDir(), kDefault);
  for (const char* f : Fixture::kCalendar) {
    // The fixture's copy of each file contains "calendar " and its name, so the content shows
    // which file was installed.
    EXPECT_EQ(Read(m(), kDefault + "\\" + f), std::string("calendar ") + f) << f;
  }
  // The shortcut is parsed as an INI document; get returns "(none)" for a missing key, so an
  // absent key fails the comparison.
  pm::IniDocument link = pm::IniDocument::Parse(Read(m(), kStartMenu + "\\ルナテラカレンダー.LNK"));
  auto get = [&](const char* key) { return pm::sjis::ToUtf8Lossy(link.Get("Shortcut", key).value_or("(none)")); };
  EXPECT_EQ(get("Target"), "C:\\Program Files\\ルナテラカレンダー\\ルナテラカレンダー.EXE");
  // The description carries the shortcut's own path with the start menu part in capitals, as
  // expected here.
  EXPECT_EQ(get("Description"), "Shortcut to C:\\WINDOWS\\START MENU\\PROGRAMS\\ルナテラカレンダー\\ルナテラカレンダー.LNK");
  EXPECT_EQ(get("IconLocation"), "C:\\Program Files\\ルナテラカレンダー\\ルナテラカレンダー.EXE");
  EXPECT_EQ(get("IconIndex"), "0");
  EXPECT_EQ(get("WorkingDirectory"), kDefault);
  // Once installed, it says so and does nothing else.
  InstallerRun again(root_.path());
  // The state is taken before the second run so that any change it makes can be detected.
  const std::string installed = State();
  again.Run({11});
  ASSERT_EQ(again.boxes().size(), 1u);
  EXPECT_EQ(again.texts()[0],
            "『ルナテラカレンダー』は既にインストールされています。再インストールを行う場合は、アンインストールを行ってから、再度実行してください。");
  EXPECT_EQ(again.boxes()[0].caption, "確認");
  EXPECT_EQ(again.boxes()[0].icon, BoxIcon::Warning);
  EXPECT_EQ(State(), installed);
}

TEST_F(Calendar, RemovalTakesBothFoldersAndTheKey) {
  // Taken before installing: after install and removal, the machine must match it exactly.
  const std::string before = State();
  InstallerRun run(root_.path(), {platform::kBoxOk, platform::kBoxOk});
  run.Run({11});
  run.Run({1003});
  EXPECT_EQ(run.texts().back(), "インストールされているルナテラカレンダーを削除します。") << "no message on success";
  EXPECT_FALSE(Exists(kDefault));
  EXPECT_FALSE(Exists(kStartMenu));
  EXPECT_FALSE(m().registry().KeyExists(kCalendarKey));
  EXPECT_EQ(State(), before);
  // Nothing installed: the question, then nothing.
  run.Run({1003});
  // With nothing installed, the removal asks its question and shows nothing after it.
  EXPECT_EQ(run.texts().back(), "インストールされているルナテラカレンダーを削除します。");
}

TEST_F(Calendar, TheFolderMayFillThePathLimitAndNoMore) {
  // The folder string is exactly length characters ("C:\" plus length − 3 letters), and it is
  // typed with a trailing backslash: 236 is accepted, 237 is refused.
  for (size_t length : {236u, 237u}) {
    pm::TemporaryRoot root(FastFolder());
    Fixture::Lay(root);
    const std::string folder = "C:\\" + std::string(length - 3, 'A');
    InstallerRun run(root.path(), {1, {K::ControlText, 1003, folder + "\\"}, 1});
    run.Run({11});
    std::string dir;
    root.machine().registry().GetString(kCalendarKey, "InstallDir", dir);
    if (length == 236) {
      EXPECT_EQ(run.texts().back(), kCalendarDone);
      // The trailing backslash that was typed is not stored.
      EXPECT_EQ(dir, folder) << "without the trailing backslash";
      EXPECT_EQ(Read(root.machine(), folder + "\\" + "ルナテラカレンダー.exe"), "calendar ルナテラカレンダー.exe");
    } else {
      EXPECT_EQ(run.texts().back(), FolderFailed(folder + "\\"));
      EXPECT_EQ(run.boxes().back().caption, "インストール");
      // A refused folder is not created, and no InstallDir is recorded.
      EXPECT_FALSE(root.machine().files().Exists(folder));
      EXPECT_EQ(dir, "");
    }
  }
}

// "表" is 95 5C: its second byte is no backslash to strip.
TEST_F(Calendar, AFolderEndingInATwoByteCharacterKeepsIt) {
  // With or without a trailing backslash, the stored folder ends in the two-byte character.
  for (const char* typed : {"C:\\表", "C:\\表\\"}) {
    pm::TemporaryRoot root(FastFolder());
    Fixture::Lay(root);
    InstallerRun run(root.path(), {1, {K::ControlText, 1003, typed}, 1});
    run.Run({11});
    EXPECT_EQ(run.texts().back(), kCalendarDone) << typed;
    std::string dir;
    root.machine().registry().GetString(kCalendarKey, "InstallDir", dir);
    // The registry value is compared in Shift JIS, the form in which it is stored.
    EXPECT_EQ(dir, Sjis("C:\\表")) << typed;
    EXPECT_EQ(Read(root.machine(), "C:\\表\\HOLIDAY.DAT"), "calendar HOLIDAY.DAT") << typed;
    // Removing afterwards shows that the recorded folder also finds the files it names.
    run.Run({1003});
    EXPECT_FALSE(root.machine().files().Exists(Sjis("C:\\表"))) << typed;
    EXPECT_FALSE(root.machine().registry().KeyExists(kCalendarKey)) << typed;
  }
}

TEST_F(Calendar, FoldersThatAreRefused) {
  // Drive roots, relative paths, a folder without a parent and a name with a character not allowed
  // in paths.
  for (const char* typed : {"C:\\", "C:", "Programs\\Cal", "\\Cal", "C:\\NO\\SUCH\\PARENT", "C:\\a|b"}) {
    InstallerRun run(root_.path(), {1, {K::ControlText, 1003, typed}, 1});
    const std::string before = State();
    run.Run({11});
    // Only the opening of the message is compared; the folder it names is not checked.
    EXPECT_EQ(run.texts().back().substr(0, 30), FolderFailed("").substr(0, 30)) << typed;
    // Nothing on the machine changed for a refused folder.
    EXPECT_EQ(State(), before) << typed;
  }
}

TEST_F(Calendar, TheDialogComesBackWithTheTypedFolderOrTheDefault) {
  // No: the typed folder again; OK as it stands shows it in the question.
  InstallerRun run(root_.path(), {1, {K::ControlText, 1003, "C:\\Games\\Cal"}, 1, platform::kBoxNo, 1,
                                  platform::kBoxCancel});
  // After No, the dialog comes back holding the typed folder, and OK unchanged repeats the same
  // question.
  run.Run({11});
  EXPECT_EQ(run.texts(), std::vector<std::string>({"『ルナテラカレンダー』のインストールを行いますか？\n必要容量　約３ＭＢ", "dialog 104",
                                                   "以下のディレクトリにインストールします。\nC:\\Games\\Cal", "dialog 104",
                                                   "以下のディレクトリにインストールします。\nC:\\Games\\Cal", kCancelled}));
  // An empty folder: asked for one, then the default again; the browser's choice replaces it.
  InstallerRun empty(root_.path(), {1, {K::ControlText, 1003, ""}, 1, 1, 1, platform::kBoxNo, 1004,
                                    {K::Folder, 0, "D:\\Chosen"}, 1, platform::kBoxCancel});
  // An empty folder first brings a request to give one. The dialog then reopens with the default,
  // and the browser's choice later replaces it.
  empty.Run({11});
  EXPECT_EQ(empty.texts(), std::vector<std::string>({"『ルナテラカレンダー』のインストールを行いますか？\n必要容量　約３ＭＢ", "dialog 104",
                                                     "インストール先のディレクトリを指定してください。", "dialog 104",
                                                     "以下のディレクトリにインストールします。\n" + kDefault, "dialog 104",
                                                     "以下のディレクトリにインストールします。\nD:\\Chosen", kCancelled}));
  // Cancelled in the dialog.
  InstallerRun cancelled(root_.path(), {1, 2});
  cancelled.Run({11});
  EXPECT_EQ(cancelled.texts().back(), kCancelled);
  // The cancel message shows no icon.
  EXPECT_EQ(cancelled.boxes().back().icon, BoxIcon::None);
  EXPECT_FALSE(m().registry().KeyExists(kCalendarKey));
  EXPECT_FALSE(Exists(kDefault));
}

TEST_F(Calendar, AFailedInstallTakesAwayWhatItMadeButNotWhatItReplaced) {
  // A user's file makes the default folder exist before the install, so the install must leave the
  // folder in place.
  ASSERT_TRUE(root_.Put(Sjis(kDefault + "\\HOLIDAY.DAT"), "the user's holidays"));
  struct Case {
    pm::FaultKind kind;
    uint64_t step;
    std::string text;
  };
  // Each case fails one step: the step number picks which occurrence of that kind of operation
  // fails.
  const Case cases[] = {
      {pm::FaultKind::Copy, 3, kCalendarCopyFailed},   // WALLCHG.INI: OXACALEN.BMP made, HOLIDAY.DAT replaced
      {pm::FaultKind::Mkdir, 1, FolderFailed(kStartMenu)},
      {pm::FaultKind::Write, 1, kCalendarCopyFailed},  // the shortcut
      {pm::FaultKind::Reg, 1, kCalendarCopyFailed},    // the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pm::FaultKindName(c.kind));
    InstallerRun run(root_.path(), {1, 1});
    // The fault is armed on this run's machine before the install starts.
    run.machine().faults().Arm({c.kind, c.step, pm::DefaultFaultError(c.kind)});
    run.Run({11});
    EXPECT_EQ(run.texts().back(), c.text);
    EXPECT_EQ(run.boxes().back().icon, BoxIcon::Warning);
    EXPECT_FALSE(Exists(kDefault + "\\OXACALEN.BMP"));
    EXPECT_FALSE(Exists(kDefault + "\\ルナテラカレンダー.exe"));
    EXPECT_TRUE(Exists(kDefault)) << "the user's folder stays";
    // A file the install replaced keeps the new content; it is not restored to the user's version.
    EXPECT_EQ(Read(m(), kDefault + "\\HOLIDAY.DAT"), "calendar HOLIDAY.DAT") << "replaced: it stays";
    // The user's version is put back so that the next case starts from the same state.
    ASSERT_TRUE(root_.Put(Sjis(kDefault + "\\HOLIDAY.DAT"), "the user's holidays"));
    EXPECT_FALSE(Exists(kStartMenu));
    EXPECT_FALSE(m().registry().KeyExists(kCalendarKey));
    // No temporary files are left behind after a failure.
    EXPECT_EQ(Temporaries(root_.path()), std::vector<std::string>{});
  }
  // A folder it made goes too.
  ASSERT_TRUE(std::filesystem::remove_all(root_.path() + "/C/Program Files/" + "ルナテラカレンダー") > 0);
  InstallerRun run(root_.path(), {1, 1});
  // Once the folder is gone, the install creates it, so after the fifth copy fails, the folder is
  // removed as well.
  run.machine().faults().Arm({pm::FaultKind::Copy, 5, pm::kErrorDiskFull});
  run.Run({11});
  EXPECT_FALSE(Exists(kDefault));
}

TEST_F(Calendar, RemovalFailuresAreReportedAndKeepTheKey) {
  InstallerRun run(root_.path(), {1, 1});
  run.Run({11});
  // A file the installer did not make keeps the folder from being removed.
  ASSERT_TRUE(root_.Put(Sjis(kDefault + "\\diary.txt"), "the user's diary"));
  ASSERT_EQ(m().files().Delete(Sjis(kDefault + "\\WCHG.ARC")), pm::kErrorSuccess);  // gone: counts as removed
  run.Run({1003});
  // The removal reports the failure, with an error caption and no icon.
  EXPECT_EQ(run.texts().back(), kCalendarRemoveFailed);
  EXPECT_EQ(run.boxes().back().caption, "エラー");
  EXPECT_EQ(run.boxes().back().icon, BoxIcon::None);
  // The key stays so that the removal can be run again later.
  EXPECT_TRUE(m().registry().KeyExists(kCalendarKey)) << "the folder is still there";
  EXPECT_EQ(Read(m(), kDefault + "\\diary.txt"), "the user's diary");
  // Every file other than the user's is still removed, along with the start menu folder.
  EXPECT_FALSE(Exists(kDefault + "\\OXACALEN.BMP"));
  EXPECT_FALSE(Exists(kStartMenu));
  ASSERT_EQ(m().files().Delete(Sjis(kDefault + "\\diary.txt")), pm::kErrorSuccess);
  // With the user's file gone, a second removal succeeds and takes away the key.
  run.Run({1003});
  EXPECT_EQ(run.texts().back(), "インストールされているルナテラカレンダーを削除します。");
  EXPECT_FALSE(m().registry().KeyExists(kCalendarKey));
}

TEST_F(Calendar, ARecordedFolderThatIsNoFolderBelowARootDeletesNothing) {
  ASSERT_TRUE(root_.Put("C:\\Wchg.arc", "the user's"));
  ASSERT_TRUE(root_.Put("C:\\WINDOWS\\Wchg.arc", "the user's"));
  // An empty folder, bare drives, relative paths and a path that climbs back out with "..".
  for (const char* dir : {"", "C:", "C:\\", "WINDOWS", "\\WINDOWS", "C:\\WINDOWS\\..\\"}) {
    // The key is made again for each case before the folder is set.
    ASSERT_EQ(m().registry().CreateKey(kCalendarKey), pm::kErrorSuccess);
    ASSERT_EQ(m().registry().SetString(kCalendarKey, "InstallDir", dir), pm::kErrorSuccess);
    InstallerRun run(root_.path());
    run.Run({1003});
    EXPECT_EQ(run.texts().back(), kCalendarRemoveFailed) << dir;
    // Neither file with the archive's name is deleted from the root or from WINDOWS.
    EXPECT_TRUE(m().files().Exists("C:\\Wchg.arc")) << dir;
    EXPECT_TRUE(m().files().Exists("C:\\WINDOWS\\Wchg.arc")) << dir;
  }
}

TEST_F(Calendar, OnlyAWallpaperOfTheCalendarsFolderIsCleared) {
  for (bool ours : {true, false}) {
    InstallerRun run(root_.path(), {1, 1});
    run.Run({11});
    const std::string wallpaper = ours ? Sjis(kDefault + "\\OXACALEN.BMP") : "C:\\WINDOWS\\user.bmp";
    ASSERT_EQ(m().registry().SetString("Control Panel\\Desktop", "Wallpaper", wallpaper), pm::kErrorSuccess);
    // The wallpaper is set both in the registry and in the settings, and each is checked.
    ASSERT_EQ(m().settings().SetDesktopWallpaper(wallpaper), pm::kErrorSuccess);
    run.Run({1003});
    std::string now;
    m().registry().GetString("Control Panel\\Desktop", "Wallpaper", now);
    // Only a wallpaper inside the calendar's folder is cleared; any other is left alone.
    EXPECT_EQ(now, ours ? "" : wallpaper);
    EXPECT_EQ(m().settings().DesktopWallpaper(), ours ? "" : wallpaper);
  }
  // A folder whose name merely begins like the calendar's is another folder.
  ASSERT_TRUE(root_.Put(Sjis(kDefault + "2\\x.bmp"), "x"));
  InstallerRun run(root_.path(), {1, 1});
  run.Run({11});
  ASSERT_EQ(m().registry().SetString("Control Panel\\Desktop", "Wallpaper", Sjis(kDefault + "2\\x.bmp")), pm::kErrorSuccess);
  run.Run({1003});
  std::string now;
  m().registry().GetString("Control Panel\\Desktop", "Wallpaper", now);
  // The folder name with a "2" after it shares the calendar folder's start, but it is not inside
  // that folder, so its wallpaper stays.
  EXPECT_EQ(now, Sjis(kDefault + "2\\x.bmp"));
}

}  // namespace
}  // namespace installer::testing
