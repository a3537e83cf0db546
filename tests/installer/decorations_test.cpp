// Wallpapers (4, 5, 1004), voices and event sounds (31, 32, 1002).
#include <gtest/gtest.h>

#include "installer/records.h"
#include "tests/installer/installer_fixture.h"

namespace installer::testing {
namespace {

using platform::BoxIcon;

// The voice copy failure text, compared byte for byte.
const std::string kVoiceCopyFailed =
    "ヴォイスがインストールできませんでした。Windowsのインストールされたドライブに空き容量があるか確認してください。";
// Event appends the event's path to this key and reads the key's unnamed value.
const std::string kEvents = "AppEvents\\Schemes\\Apps\\";

// Record lists the paths stored under a record key. Wallpaper returns the registry's desktop
// value, or empty when it cannot be read. Event returns nullopt when the event's value cannot be
// read, which separates a missing event from one cleared to "".
class Decorations : public ::testing::Test {
 protected:
  void SetUp() override { Fixture::Lay(root_); }
  pm::Machine& m() { return root_.machine(); }
  std::vector<std::string> Record(std::string_view key) {
    std::vector<std::string> out;
    for (const RecordEntry& e : ReadRecord(m().registry(), key)) out.push_back(e.path);
    return out;
  }
  std::string Wallpaper() {
    std::string w;
    m().registry().GetString("Control Panel\\Desktop", "Wallpaper", w);
    return w;
  }
  std::optional<std::string> Event(std::string_view event) {
    std::string v;
    if (m().registry().GetString(kEvents + std::string(event), "", v) != pm::kErrorSuccess) return std::nullopt;
    return v;
  }
  pm::TemporaryRoot root_{FastFolder()};
};

// {4, 1, 0, 0} names QV01_640.bmp. Command 4 copies it into C:\WINDOWS, makes it current in both
// the registry and the system setting, and records it. Command 1004 clears both settings to "",
// deletes the file and the record key, and keeps user.bmp.
TEST_F(Decorations, AWallpaperIsInstalledMadeCurrentAndRemoved) {
  InstallerRun run(root_.path());
  run.Run({4, 1, 0, 0});
  EXPECT_EQ(run.texts(), std::vector<std::string>{"壁紙をインストールして現在の壁紙に設定します。"}) << "no completion box";
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\QV01_640.bmp"), std::string(5000, 'w'));
  EXPECT_EQ(Wallpaper(), "C:\\WINDOWS\\QV01_640.bmp");
  EXPECT_EQ(m().settings().DesktopWallpaper(), "C:\\WINDOWS\\QV01_640.bmp");
  EXPECT_EQ(Record(kWallpaperRecord), std::vector<std::string>{"C:\\WINDOWS\\QV01_640.bmp"});
  run.Run({1004});
  EXPECT_EQ(Wallpaper(), "");
  EXPECT_EQ(m().settings().DesktopWallpaper(), "");
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\QV01_640.bmp"));
  EXPECT_FALSE(m().registry().KeyExists(kWallpaperRecord));
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\user.bmp"), "the user's wallpaper");
}

// Command 5 copies the wallpaper without making it current and ends with a completion box. Command
// 1004 then leaves the user's wallpaper setting alone, because that setting does not name the
// removed file.
TEST_F(Decorations, AWallpaperOnlyInstalledLeavesTheUsersAndSoDoesItsRemoval) {
  InstallerRun run(root_.path());
  run.Run({5, 1, 0, 0});
  EXPECT_EQ(run.texts().back(),
            "インストールが終了しました。壁紙を設定するときは、「画面のプロパティ」の「背景」の項目で設定してください。");
  EXPECT_EQ(run.boxes().back().caption, "確認");
  EXPECT_EQ(Wallpaper(), "C:\\WINDOWS\\user.bmp");
  run.Run({1004});
  EXPECT_EQ(Wallpaper(), "C:\\WINDOWS\\user.bmp");
  EXPECT_EQ(m().settings().DesktopWallpaper(), "C:\\WINDOWS\\user.bmp");
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\QV01_640.bmp"));
  // The names of other pictures: a missing one fails before any change.
  const std::string before = Tree(root_.path() + "/C") + m().registry().Export();
  // {4, 3, 7, 0} asks for QV03.bmp, which is not on the CD. The warning box shows, and the C tree
  // and the registry match the snapshot exactly.
  run.Run({4, 3, 7, 0});
  EXPECT_EQ(run.texts().back(),
            "壁紙がインストールできませんでした。Windowsのインストールされたドライブに空き容量があるか確認してください。");
  EXPECT_EQ(run.boxes().back().icon, BoxIcon::Warning);
  EXPECT_EQ(Tree(root_.path() + "/C") + m().registry().Export(), before);
}

// Command 1004 checks each setting on its own and clears only the one that names the file. The
// lower-case system setting still matches, so the comparison ignores letter case.
TEST_F(Decorations, TheWallpaperSettingsAreClearedWhereEachNamesTheFile) {
  // The registry names the user's, the system parameter ours (a half-done install, or another program).
  InstallerRun run(root_.path());
  run.Run({5, 1, 0, 0});
  ASSERT_EQ(m().settings().SetDesktopWallpaper("c:\\windows\\qv01_640.BMP"), pm::kErrorSuccess);
  run.Run({1004});
  EXPECT_EQ(m().settings().DesktopWallpaper(), "");
  EXPECT_EQ(Wallpaper(), "C:\\WINDOWS\\user.bmp");
}

// The arguments are the heroine number, five choices (startup, close, error, erase, mail) and a
// last flag to hook the events. The error sound hooks both SystemHand and AppGPFault. Command 1002
// sets every hooked event to "", deletes the files and the record key, and keeps user.wav.
TEST_F(Decorations, OneHeroinesEventSounds) {
  InstallerRun run(root_.path());
  run.Run({32, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(run.texts(), std::vector<std::string>({"ヴォイスをインストールしてサウンドの設定をします。", "インストールが終了しました。"}));
  const std::string media = "C:\\WINDOWS\\media\\";
  EXPECT_EQ(Record(kVoiceRecord),
            std::vector<std::string>({media + "neza_startup.wav", media + "neza_close.wav", media + "neza_error.wav",
                                      media + "neza_erase.wav", media + "neza_mail.wav"}));
  EXPECT_EQ(Event(".Default\\SystemStart\\.Current"), media + "neza_startup.wav");
  EXPECT_EQ(Event(".Default\\SystemExit\\.Current"), media + "neza_close.wav");
  EXPECT_EQ(Event(".Default\\SystemHand\\.Current"), media + "neza_error.wav");
  EXPECT_EQ(Event(".Default\\AppGPFault\\.Current"), media + "neza_error.wav");
  EXPECT_EQ(Event("Explorer\\EmptyRecycleBin\\.Current"), media + "neza_erase.wav");
  EXPECT_EQ(Event(".Default\\MailBeep\\.Current"), media + "neza_mail.wav");
  run.Run({32, 1, 1, 0, 0, 0, 0, 1});  // again: listed once
  EXPECT_EQ(Record(kVoiceRecord).size(), 5u);
  run.Run({1002});
  for (const char* e : {".Default\\SystemStart\\.Current", ".Default\\SystemExit\\.Current", ".Default\\SystemHand\\.Current",
                        ".Default\\AppGPFault\\.Current", "Explorer\\EmptyRecycleBin\\.Current", ".Default\\MailBeep\\.Current"}) {
    EXPECT_EQ(Event(e), "") << e;
  }
  EXPECT_FALSE(m().files().Exists(media + "neza_mail.wav"));
  EXPECT_FALSE(m().registry().KeyExists(kVoiceRecord));
  EXPECT_EQ(Read(m(), media + "user.wav"), "the user's sound");
}

// No box shows when no sound is chosen, when the heroine is 14 or 0, or when there are 7 or 9
// arguments. With the last flag at 0, only the file is copied and recorded; the user's events stay
// as they are, and the removal creates no event keys.
TEST_F(Decorations, EventSoundsWithoutTheSchemeAndCommandsThatDoNothing) {
  InstallerRun run(root_.path());
  run.Run({32, 13, 0, 0, 0, 0, 0, 1});   // nothing chosen
  run.Run({32, 14, 1, 1, 1, 1, 1, 1});   // no heroine 14
  run.Run({32, 0, 1, 1, 1, 1, 1, 1});
  run.Run({32, 1, 1, 1, 1, 1, 1});       // seven arguments
  run.Run({32, 1, 1, 1, 1, 1, 1, 1, 0}); // nine
  EXPECT_TRUE(run.boxes().empty());
  run.Run({32, 1, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(run.texts(), std::vector<std::string>({"ヴォイスをインストールします。",
                                                   "インストールが終了しました。サウンドを設定するときは、「サウンドのプロパティ」で設定してください。"}));
  EXPECT_EQ(Record(kVoiceRecord), std::vector<std::string>{"C:\\WINDOWS\\media\\neza_error.wav"});
  EXPECT_EQ(Event(".Default\\SystemHand\\.Current"), std::nullopt) << "no event is hooked";
  EXPECT_EQ(Event(".Default\\SystemStart\\.Current"), "C:\\WINDOWS\\media\\user.wav");
  run.Run({1002});
  EXPECT_EQ(Event(".Default\\SystemHand\\.Current"), std::nullopt) << "the removal makes no event key";
  EXPECT_EQ(Event(".Default\\SystemStart\\.Current"), "C:\\WINDOWS\\media\\user.wav");
}

// The user's own casuri_startup.wav sits in an upper-case MEDIA folder. It is neither overwritten
// nor recorded, so command 1002 keeps it. Then a failing folder creation gives commands 31 and 32
// the same second box.
TEST_F(Decorations, EveryVoiceKeepsTheUsersFilesAndTheMediaFolderIsMade) {
  ASSERT_TRUE(std::filesystem::remove_all(root_.path() + "/C/WINDOWS/media") > 0);
  ASSERT_TRUE(root_.Put("C:\\WINDOWS\\MEDIA\\casuri_startup.wav", "the user's own casuri_startup.wav"));
  InstallerRun run(root_.path());
  run.Run({31});
  EXPECT_EQ(run.texts().back(), "ヴォイスのインストールが終了しました。");
  EXPECT_EQ(run.boxes().back().caption, "インストール");
  std::vector<std::string> recorded = Record(kVoiceRecord);
  EXPECT_EQ(recorded.size(), 5u);
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "C:\\WINDOWS\\media\\casuri_startup.wav"), 0);
  run.Run({1002});
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\media\\casuri_startup.wav"), "the user's own casuri_startup.wav");
  // No media folder and none can be made.
  ASSERT_TRUE(std::filesystem::remove_all(root_.path() + "/C/WINDOWS/MEDIA") > 0);
  for (std::initializer_list<Arg> args : {std::initializer_list<Arg>{31}, std::initializer_list<Arg>{32, 1, 1, 0, 0, 0, 0, 0}}) {
    InstallerRun again(root_.path());
    // The first folder creation fails with access denied.
    again.machine().faults().Arm({pm::FaultKind::Mkdir, 1, pm::kErrorAccessDenied});
    again.Run(args);
    // Two boxes: the opening message, then the folder error.
    ASSERT_EQ(again.boxes().size(), 2u);
    EXPECT_EQ(again.texts()[1], "コピー先ディレクトリが作成できません。");
    EXPECT_EQ(again.boxes()[1].caption, "インストール");
    EXPECT_EQ(again.boxes()[1].icon, BoxIcon::None);
  }
  // Without a fault, a new run creates the media folder again and copies into it.
  InstallerRun made(root_.path());
  made.Run({31});
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\media\\neza_mail.wav"), "RIFF neza_mail.wav");
}

TEST_F(Decorations, SoundRefusalsAndShortfalls) {
  // Either half-width spelling of the sound properties window's title being open makes 31, 32 and
  // 1002 show the same refusal as their second box.
  for (const char* title : {"ｻｳﾝﾄﾞのプロパティ", "ｻｳﾝﾄﾞのﾌﾟﾛﾊﾟﾃｨ"}) {
    for (std::initializer_list<Arg> args : {std::initializer_list<Arg>{31}, std::initializer_list<Arg>{32, 1, 1, 0, 0, 0, 0, 0},
                                            std::initializer_list<Arg>{1002}}) {
      platform::CommonOptions o;
      o.headless = true;
      o.root = root_.path();
      o.openWindows = {title, "画面のプロパティ"};
      platform::headless::HeadlessPlatform p(o);
      launcher::Engine engine(p, {});
      DirectXSetupStandIn dx(p.machine());
      Installer installer(engine, dx);
      installer.SystemCommand(Args(args));
      ASSERT_EQ(p.boxLog().size(), 2u);
      EXPECT_EQ(p.boxLog()[1].caption, "サウンドのプロパティが開いています。");
      EXPECT_EQ(p.boxLog()[1].text, "「サウンドのプロパティ」を閉じてから実行してください。");
    }
  }
  // Six voice files of one cluster each; five clusters free.
  ASSERT_EQ(m().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 5, 100}), pm::kErrorSuccess);
  InstallerRun run(root_.path());
  run.Run({31});
  run.Run({32, 1, 1, 1, 1, 1, 1, 1});  // five: they fit
  const std::string shortfall =
      "ヴォイスをインストールするための空き容量が不足しています。Windowsのインストールされたドライブに空き容量があるか確認してください。";
  EXPECT_EQ(run.texts()[1], shortfall);
  EXPECT_EQ(run.boxes()[1].caption, "インストールエラー");
  EXPECT_EQ(run.texts().back(), "インストールが終了しました。");
}

// The sequence is the first sound's record, the first sound's event, then the second sound's
// record. The third registry change fails while the second sound is being recorded, so that file
// is deleted again and its event is never set, while the first sound stays recorded.
TEST_F(Decorations, AFailingEventSoundIsRecordedBeforeItIsHooked) {
  InstallerRun run(root_.path());
  // The third registry change: the first sound's record, its event, then the second's record.
  run.machine().faults().Arm({pm::FaultKind::Reg, 3, pm::kErrorAccessDenied});
  run.Run({32, 1, 1, 1, 0, 0, 0, 1});
  EXPECT_EQ(run.texts().back(), kVoiceCopyFailed);
  EXPECT_EQ(Record(kVoiceRecord), std::vector<std::string>{"C:\\WINDOWS\\media\\neza_startup.wav"});
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\media\\neza_close.wav")) << "not recorded: taken away again";
  EXPECT_EQ(Event(".Default\\SystemExit\\.Current"), std::nullopt);
}

}  // namespace
}  // namespace installer::testing
