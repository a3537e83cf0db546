// Screen savers: installed and made current (1), installed (2), all of the
// CD (51), removed (1001); on Windows 95, NT and other platforms.
#include <gtest/gtest.h>

#include "installer/records.h"
#include "tests/installer/installer_fixture.h"

namespace installer::testing {
namespace {

using platform::BoxIcon;

// The last box of a finished command 1; command 2 ends with a longer text that says where to
// choose the saver.
const std::string kDone = "インストールが終了しました。";
// Shown as a warning with the caption インストールエラー, both for a failed copy and for a refused name.
const std::string kCopyFailed =
    "スクリーンセーバーがインストールできませんでした。Windowsのインストールされたドライブに空き容量があるか確認してください。";
// Shown instead of copying when the files need more free clusters than drive C reports.
const std::string kShortfall =
    "スクリーンセーバーをインストールするための空き容量が不足しています。Windowsのインストールされたドライブに空き容量があるか確認してください。";
// Shown by 1001 when a recorded file is still present but cannot be deleted, with the caption エラー
// and no icon.
const std::string kRemoveFailed = "いくつかのファイルの削除に失敗しました。";

// root_ holds the fixture's CD and user files; tests that need several platforms or cases make a
// fresh root for each instead.
class Savers : public ::testing::Test {
 protected:
  void SetUp() override { Fixture::Lay(root_); }
  pm::Machine& m() { return root_.machine(); }
  std::string Ini() { return Read(m(), "C:\\WINDOWS\\system.ini"); }
  // The paths of the record's entries, in the order ReadRecord gives them.
  std::vector<std::string> Record(std::string_view key = kSaverRecord) {
    std::vector<std::string> out;
    for (const RecordEntry& e : ReadRecord(m().registry(), key)) out.push_back(e.path);
    return out;
  }
  // The count the saver record keeps in MaxFile: 3, for example, after BOWLING.SCR, BALLING.ARC
  // and FLOWERS.SCR have been installed.
  uint32_t MaxFile() {
    uint32_t n = 0;
    m().registry().GetNumber(kSaverRecord, "MaxFile", n);
    return n;
  }
  pm::TemporaryRoot root_{FastFolder()};
};

TEST_F(Savers, OneSaverBecomesCurrentOnWindows95AndNT) {
  // One platform and command per case, with the record expected afterwards, the path that should
  // become current, and the switch state at the end.
  struct Case {
    pm::PlatformKind kind;
    std::initializer_list<Arg> args;
    std::vector<std::string> recorded;
    const char* setting;  // the current saver afterwards; null: the user's stays
    bool active;
  };
  const Case cases[] = {
      {pm::PlatformKind::Windows95, {1, "FLOWERS.SCR"}, {"C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"},
       "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR", true},
      {pm::PlatformKind::Windows95, {1, "BOWLING.SCR", "BALLING.ARC"},
       {"C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", "C:\\WINDOWS\\SYSTEM\\BALLING.ARC"}, "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", true},
      {pm::PlatformKind::WindowsNT, {1, "BOWLING.SCR", "BALLING.ARC"},
       {"C:\\WINDOWS\\SYSTEM32\\BOWLING.SCR", "C:\\WINDOWS\\SYSTEM32\\BALLING.ARC"},
       "C:\\WINDOWS\\SYSTEM32\\BOWLING.SCR", true},
      // The second name counts only with exactly three arguments.
      {pm::PlatformKind::Windows95, {1, "BOWLING.SCR", "BALLING.ARC", 0}, {"C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"},
       "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", true},
      // Installed only; the user's saver stays current, the switch as it was.
      {pm::PlatformKind::Windows95, {2, "FLOWERS.SCR"}, {"C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"}, nullptr, true},
      // Elsewhere the saver is installed and not made current; the switch comes back.
      {pm::PlatformKind::Other, {1, "FLOWERS.SCR"}, {"C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"}, nullptr, true},
  };
  // A fresh root per case, so one case's record or setting cannot leak into the next.
  for (const Case& c : cases) {
    pm::TemporaryRoot root(FastFolder());
    Fixture::Lay(root);
    pm::Machine& mm = root.machine();
    ASSERT_EQ(mm.settings().SetKind(c.kind), pm::kErrorSuccess);
    // The file as it was before the command, to prove it is untouched wherever system.ini is not
    // where the saver is made current.
    const std::string ini = Read(mm, "C:\\WINDOWS\\system.ini");
    InstallerRun run(root.path());
    SCOPED_TRACE(Args(c.args).Describe() + " on " + pm::PlatformKindName(c.kind));
    // Commands 1 and 2 give the script no value.
    EXPECT_EQ(run.Run(c.args), std::nullopt);
    // A confirmation, then the box that ends the command.
    ASSERT_EQ(run.boxes().size(), 2u);
    EXPECT_EQ(run.boxes()[1].text, Args(c.args).Number(0) == 1 ? kDone
                                                               : "インストールが終了しました。スクリーンセーバを設定するときは、「画面のプロパティ」の「スクリーンセーバ」の項目で設定してください。");
    std::vector<std::string> recorded;
    for (const RecordEntry& e : ReadRecord(mm.registry(), kSaverRecord)) recorded.push_back(e.path);
    EXPECT_EQ(recorded, c.recorded);
    // Every recorded copy must exist and must not be read-only.
    for (const std::string& path : c.recorded) {
      pm::DirEntry e;
      ASSERT_EQ(mm.files().Stat(path, e), pm::kErrorSuccess) << path;
      EXPECT_FALSE(e.readOnly);
    }
    // Windows NT keeps the current saver in the registry under Control Panel\Desktop and Windows
    // 95 keeps it in the [boot] section of system.ini; each branch also checks that the other
    // place is untouched.
    std::string nt;
    mm.registry().GetString("Control Panel\\Desktop", "SCRNSAVE.EXE", nt);
    const std::string in95 = mm.ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", "");
    if (!c.setting) {
      EXPECT_EQ(Read(mm, "C:\\WINDOWS\\system.ini"), ini);
      EXPECT_EQ(nt, "");
    } else if (c.kind == pm::PlatformKind::Windows95) {
      EXPECT_EQ(in95, c.setting);
      EXPECT_EQ(nt, "");
    } else {
      EXPECT_EQ(nt, c.setting);
      EXPECT_EQ(Read(mm, "C:\\WINDOWS\\system.ini"), ini);
    }
    // The fixture leaves the switch on, and every case must end with it on.
    EXPECT_EQ(mm.settings().ScreenSaverActive(), c.active);
  }
}

TEST_F(Savers, TheSwitchComesBackAsItWasWhereTheSaverIsNotMadeCurrent) {
  for (pm::PlatformKind kind : {pm::PlatformKind::Windows95, pm::PlatformKind::Other}) {
    for (int command : {1, 2}) {
      pm::TemporaryRoot root(FastFolder());
      Fixture::Lay(root);
      ASSERT_EQ(root.machine().settings().SetKind(kind), pm::kErrorSuccess);
      ASSERT_EQ(root.machine().settings().SetScreenSaverActive(false), pm::kErrorSuccess);
      InstallerRun run(root.path());
      run.Run({command, "FLOWERS.SCR"});
      // The switch starts off and ends on only where command 1 makes the saver current, so command
      // 2 and the Other platform must put the off state back.
      const bool current = command == 1 && kind != pm::PlatformKind::Other;
      EXPECT_EQ(root.machine().settings().ScreenSaverActive(), current) << command << " " << pm::PlatformKindName(kind);
    }
  }
}

TEST_F(Savers, TheSettingNamesTheShortNameAndTheRemovalFindsItThroughIt) {
  ASSERT_TRUE(root_.Put("Q:\\saver\\LONGNAMESAVER.SCR", "long"));
  InstallerRun run(root_.path());
  run.Run({1, "LONGNAMESAVER.SCR"});
  const std::string setting = m().ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", "");
  // LONGNAMESAVER.SCR has a base name longer than eight characters, so system.ini gets a different
  // name in the same folder; 18 is the length of C:\WINDOWS\SYSTEM\. That name must still open the
  // file.
  EXPECT_EQ(setting.substr(0, 18), "C:\\WINDOWS\\SYSTEM\\");
  EXPECT_NE(setting, "C:\\WINDOWS\\SYSTEM\\LONGNAMESAVER.SCR");
  EXPECT_EQ(Read(m(), setting), "long") << setting << " names the file";
  // The record keeps the long path, so 1001 has to match the short setting to it before it drops
  // the setting.
  EXPECT_EQ(Record(), std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\LONGNAMESAVER.SCR"});
  run.Run({1001});
  EXPECT_FALSE(m().ini().Find("system.ini", "boot", "SCRNSAVE.EXE")) << "the setting does not outlive its saver";
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\LONGNAMESAVER.SCR"));
}

TEST_F(Savers, RemovalTakesFilesSettingAndRecordAndLeavesTheUsersOwn) {
  InstallerRun run(root_.path());
  run.Run({1, "BOWLING.SCR", "BALLING.ARC"});
  run.Run({2, "FLOWERS.SCR"});
  run.Run({2, "FLOWERS.SCR"});  // twice: listed once
  // FLOWERS.SCR was installed twice but is listed only once, which gives three entries.
  EXPECT_EQ(MaxFile(), 3u);
  EXPECT_TRUE(m().settings().ScreenSaverActive());
  const size_t shown = run.boxes().size();
  run.Run({1001});
  // A clean removal adds nothing but its confirmation box.
  EXPECT_EQ(run.boxes().size(), shown + 1) << "only the confirmation";
  for (const char* f : {"BOWLING.SCR", "BALLING.ARC", "FLOWERS.SCR"}) {
    EXPECT_FALSE(m().files().Exists(std::string("C:\\WINDOWS\\SYSTEM\\") + f)) << f;
  }
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\USER.SCR"), "the user's saver");
  // Only BOWLING.SCR, BALLING.ARC and FLOWERS.SCR were installed here, so the user's own SKILL.SCR
  // under the same name as a CD file stays.
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\SKILL.SCR"), "the user's own SKILL.SCR");
  // The setting named BOWLING.SCR, which was removed, so the setting goes while the rest of [boot]
  // stays.
  EXPECT_FALSE(m().ini().Find("system.ini", "boot", "SCRNSAVE.EXE"));
  EXPECT_EQ(m().ini().ReadString("system.ini", "boot", "shell", ""), "Explorer.exe");
  EXPECT_FALSE(m().registry().KeyExists(kSaverRecord));
  std::vector<std::string> left;
  // The record's own key is deleted, but its parent key stays, now with no subkeys.
  EXPECT_EQ(m().registry().SubkeyNames(kRecordParent, left), pm::kErrorSuccess) << "the parent stays";
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(m().settings().ScreenSaverActive()) << "the switch as it was";
  // Nothing recorded: the switch goes off and on, nothing is shown but the question.
  run.Run({1001});
  EXPECT_EQ(run.boxes().size(), shown + 2);
  // The user's setting survives a removal of savers that are not it.
  run.Run({2, "FLOWERS.SCR"});
  // Makes the user's saver current again before FLOWERS.SCR is removed a second time.
  ASSERT_EQ(m().ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\USER.SCR"),
            pm::kErrorSuccess);
  run.Run({1001});
  EXPECT_EQ(m().ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\USER.SCR");
}

TEST_F(Savers, NamesWithAFolderAreRefusedBeforeAnyChange) {
  ASSERT_TRUE(root_.Put(Sjis("Q:\\saver\\表.SCR"), "hyou"));  // 95 5C: the 0x5C is no separator
  const std::string before = Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text();
  // Names with a separator, a drive, a parent step, or nothing usable; each is tried as the only
  // name of command 1 and as the second name of command 2.
  for (const char* name : {"..\\WIN.INI", "..\\..\\WINDOWS\\WIN.INI", "A\\B.SCR", "A/B.SCR", "C:X.SCR", "", ".", ".."}) {
    InstallerRun run(root_.path());
    run.Run({1, name});
    run.Run({2, "FLOWERS.SCR", name});
    // Both commands ask and then show the failed-copy box; for command 2 that means FLOWERS.SCR is
    // not copied either, as the unchanged snapshot proves.
    EXPECT_EQ(run.texts(), std::vector<std::string>({"スクリーンセーバーをインストールして現在のスクリーンセーバーに設定します。", kCopyFailed,
                                                     "スクリーンセーバーをインストールします。", kCopyFailed}))
        << name;
    EXPECT_EQ(run.boxes()[1].icon, BoxIcon::Warning);
    EXPECT_EQ(run.boxes()[1].caption, "インストールエラー");
    // Drive C's files, the registry and the settings are compared as one text against the snapshot
    // taken before the loop.
    EXPECT_EQ(Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text(), before) << name;
  }
  InstallerRun run(root_.path());
  // The same character is accepted as part of a plain saver name.
  run.Run({2, "表.SCR"});
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\表.SCR"), "hyou");
}

// "ア" is 83 41 and "ヂ" 83 61: only their second bytes differ, by the ASCII case bit.
TEST_F(Savers, TwoByteNamesAreNotFoldedLikeLetters) {
  ASSERT_TRUE(root_.Put(Sjis("Q:\\saver\\ア.SCR"), "a"));
  ASSERT_TRUE(root_.Put(Sjis("Q:\\saver\\ヂ.SCR"), "di"));
  InstallerRun run(root_.path());
  run.Run({2, "ア.SCR"});
  run.Run({2, "ヂ.SCR"});
  // Both are recorded as separate paths; if the second bytes were folded like ASCII letters, the
  // two names would be taken as one.
  EXPECT_EQ(Record(), std::vector<std::string>({Sjis("C:\\WINDOWS\\SYSTEM\\ア.SCR"), Sjis("C:\\WINDOWS\\SYSTEM\\ヂ.SCR")}));
  run.Run({1001});
  EXPECT_FALSE(m().files().Exists(Sjis("C:\\WINDOWS\\SYSTEM\\ア.SCR")));
  EXPECT_FALSE(m().files().Exists(Sjis("C:\\WINDOWS\\SYSTEM\\ヂ.SCR"))) << "left unlisted";
  EXPECT_FALSE(m().registry().KeyExists(kSaverRecord));
}

TEST_F(Savers, CancelRefusalAndShortfallChangeNothing) {
  const std::string before = Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text();
  // Both spellings of the properties window's title, full-width and half-width, block all four
  // commands after their first box.
  for (const char* title : {"画面のプロパティ", "画面のﾌﾟﾛﾊﾟﾃｨ"}) {
    for (int command : {1, 2, 51, 1001}) {
      platform::CommonOptions o;
      o.headless = true;
      o.root = root_.path();
      o.openWindows = {title};
      platform::headless::HeadlessPlatform p(o);
      launcher::Engine engine(p, {});
      DirectXSetupStandIn dx(p.machine());
      Installer installer(engine, dx);
      p.machine().paths().SetCurrentDirectory("Q:\\");
      // FLOWERS.SCR is passed to every command, including 51 and 1001.
      installer.SystemCommand(Args({command, "FLOWERS.SCR"}));
      ASSERT_EQ(p.boxLog().size(), 2u) << command;
      EXPECT_EQ(p.boxLog()[1].caption, "画面のプロパティが開いています。");
      EXPECT_EQ(p.boxLog()[1].text, "「画面のプロパティ」を閉じてから実行してください。");
      EXPECT_EQ(p.boxLog()[1].icon, BoxIcon::Warning);
    }
  }
  {
    // Cancel is given to each first question, so the three commands show three boxes and nothing
    // more.
    InstallerRun run(root_.path(), {platform::kBoxCancel, platform::kBoxCancel, platform::kBoxCancel});
    run.Run({1, "FLOWERS.SCR"});
    run.Run({51});
    run.Run({1001});
    EXPECT_EQ(run.boxes().size(), 3u);
  }
  // Neither the refusals nor the cancels changed drive C, the registry or the settings.
  EXPECT_EQ(Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text(), before);
  // 22 bytes need one cluster: none is free.
  ASSERT_EQ(m().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 0, 100}), pm::kErrorSuccess);
  // The snapshot is taken after the override, because the settings text includes it.
  const std::string full = Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text();
  InstallerRun run(root_.path());
  run.Run({1, "BOWLING.SCR", "BALLING.ARC"});
  run.Run({51});
  EXPECT_EQ(run.texts()[1], kShortfall);
  // texts()[1] follows command 1's question and texts()[3] follows command 51's question; both
  // commands stop before copying anything.
  EXPECT_EQ(run.texts()[3], kShortfall);
  EXPECT_EQ(run.boxes()[3].icon, BoxIcon::Warning);
  EXPECT_EQ(Tree(root_.path() + "/C") + m().registry().Export() + m().settings().Text(), full);
}

TEST_F(Savers, EverySaverOfTheCdKeepsAndLeavesTheUsersFiles) {
  InstallerRun run(root_.path());
  run.Run({51});
  EXPECT_EQ(run.texts().back(), "スクリーンセーバーのインストールが終了しました。");
  EXPECT_EQ(run.boxes().back().caption, "インストール");
  // The user's SKILL.SCR is kept and not recorded; the folder on the CD is no saver.
  EXPECT_EQ(Record(), std::vector<std::string>({"C:\\WINDOWS\\SYSTEM\\BALLING.ARC", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR",
                                                "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"}));
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\SKILL.SCR"), "the user's own SKILL.SCR");
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\extra"));
  // Command 51 installs without making any saver current.
  EXPECT_EQ(m().ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\USER.SCR");
  // A file already listed stays listed when 51 runs again.
  run.Run({51});
  EXPECT_EQ(Record().size(), 3u);
  run.Run({1001});
  EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\SKILL.SCR"), "the user's own SKILL.SCR") << "never deleted";
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"));
}

TEST_F(Savers, EverySaverStopsAtTheFirstFailedCopy) {
  InstallerRun run(root_.path());
  // The second copy fails with disk full; in name order BALLING.ARC is copied first, so
  // BOWLING.SCR fails and FLOWERS.SCR is never tried.
  run.machine().faults().Arm({pm::FaultKind::Copy, 2, pm::kErrorDiskFull});
  run.Run({51});
  EXPECT_EQ(run.texts().back(), kCopyFailed);
  EXPECT_EQ(Record(), std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\BALLING.ARC"});
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR")) << "no copy after the failure";
  // No temporary file may be left anywhere in the root.
  EXPECT_EQ(Temporaries(root_.path()), std::vector<std::string>{});
}

TEST_F(Savers, AFailedReplacingCopyKeepsTheOldFile) {
  ASSERT_TRUE(root_.Put("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR", "the user's older FLOWERS.SCR"));
  // Each kind is tried in turn: a copy that fails and a copy that is truncated, each armed for the
  // first such operation with that kind's default error.
  for (pm::FaultKind kind : {pm::FaultKind::Copy, pm::FaultKind::Truncate}) {
    InstallerRun run(root_.path());
    run.machine().faults().Arm({kind, 1, pm::DefaultFaultError(kind)});
    run.Run({2, "FLOWERS.SCR"});
    EXPECT_EQ(run.texts().back(), kCopyFailed);
    // The older file keeps its bytes, nothing is recorded, and no temporary file remains.
    EXPECT_EQ(Read(m(), "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"), "the user's older FLOWERS.SCR");
    EXPECT_TRUE(Record().empty());
    EXPECT_EQ(Temporaries(root_.path()), std::vector<std::string>{});
  }
}

TEST_F(Savers, TheSecondFileFailingLeavesTheFirstRecordedAndTheSaverNotCurrent) {
  InstallerRun run(root_.path());
  run.machine().faults().Arm({pm::FaultKind::Copy, 2, pm::kErrorDiskFull});
  run.Run({1, "BOWLING.SCR", "BALLING.ARC"});
  EXPECT_EQ(run.texts().back(), kCopyFailed);
  // BOWLING.SCR was copied and recorded before BALLING.ARC failed, while the setting and the
  // switch stay as they were.
  EXPECT_EQ(Record(), std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"});
  EXPECT_EQ(m().ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\USER.SCR");
  EXPECT_TRUE(m().settings().ScreenSaverActive()) << "the switch comes back";
  // A record that cannot be written takes the new copy away again.
  InstallerRun again(root_.path());
  // The first registry write fails with access denied, so FLOWERS.SCR cannot be recorded.
  again.machine().faults().Arm({pm::FaultKind::Reg, 1, pm::kErrorAccessDenied});
  again.Run({2, "FLOWERS.SCR"});
  EXPECT_EQ(again.texts().back(), kCopyFailed);
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"));
}

// Records edited by hand, or left by an older program: nothing outside the
// record's folder is deleted, whatever they say.
TEST_F(Savers, RecordsAreReadWithDistrust) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, pm::RegistryValue>> values;
    std::vector<std::string> deleted;  // of FLOWERS.SCR, BOWLING.SCR (both installed)
  };
  // A string value, the kind of value each entry holds for a path.
  auto text = [](std::string s) { return pm::RegistryValue{pm::kRegString, std::move(s)}; };
  // Four little-endian bytes as a number value; 2, for example, gives 02 00 00 00.
  auto number = [](uint32_t n) {
    std::string d(4, '\0');
    for (int i = 0; i < 4; ++i) d[static_cast<size_t>(i)] = static_cast<char>(n >> (8 * i));
    return pm::RegistryValue{pm::kRegNumber, d};
  };
  const std::string flowers = "C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR", bowling = "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR";
  // Only entries named by a plain decimal number below a numeric MaxFile, holding a string path
  // directly inside C:\WINDOWS\SYSTEM, are deleted. So 00 is not entry 0, entry 7 counts under a
  // huge MaxFile, and paths with .., a subfolder, another folder or too much length are passed
  // over.
  const Case cases[] = {
      {"no MaxFile", {{"0", text(flowers)}}, {}},
      {"MaxFile a string", {{"MaxFile", text("2")}, {"0", text(flowers)}}, {}},
      {"MaxFile huge", {{"MaxFile", number(0xFFFFFFFF)}, {"0", text(flowers)}, {"7", text(bowling)}},
       {flowers, bowling}},
      {"an entry above MaxFile", {{"MaxFile", number(1)}, {"0", text(flowers)}, {"1", text(bowling)}}, {flowers}},
      {"leading zeros", {{"MaxFile", number(2)}, {"00", text(flowers)}, {"1", text(bowling)}}, {bowling}},
      {"outside the folder",
       {{"MaxFile", number(4)},
        {"0", text("C:\\WINDOWS\\win.ini")},
        {"1", text("C:\\WINDOWS\\SYSTEM\\..\\user.bmp")},
        {"2", text("C:\\WINDOWS\\SYSTEM\\SUB\\X.SCR")},
        {"3", text(flowers)}},
       {flowers}},
      {"too long", {{"MaxFile", number(2)}, {"0", text("C:\\WINDOWS\\SYSTEM\\" + std::string(250, 'A'))}, {"1", text(bowling)}},
       {bowling}},
      {"a number for a path", {{"MaxFile", number(2)}, {"0", number(5)}, {"1", text(bowling)}}, {bowling}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pm::TemporaryRoot root(FastFolder());
    Fixture::Lay(root);
    // Files that the bad entries point at, so a wrong deletion would show; FLOWERS.SCR and
    // BOWLING.SCR are laid directly into the system folder.
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\win.ini", "[windows]\r\n"));
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\SUB\\X.SCR", "x"));
    ASSERT_TRUE(root.Put(std::string("C:\\WINDOWS\\SYSTEM\\") + std::string(200, 'A'), "a"));
    ASSERT_TRUE(root.Put(flowers, "f"));
    ASSERT_TRUE(root.Put(bowling, "b"));
    // The record is written straight into the hive rather than through the installer, so any value
    // name or type can be planted.
    ASSERT_EQ(root.machine().registry().Change([&](pm::RegistryHive& h) {
      pm::RegistryHive::Key* k = nullptr;
      if (pm::WinError e = h.Create(kSaverRecord, &k)) return e;
      for (const auto& [name, value] : c.values) k->SetValue(name, value);
      return pm::kErrorSuccess;
    }), pm::kErrorSuccess);
    InstallerRun run(root.path());
    run.Run({1001});
    EXPECT_EQ(run.boxes().size(), 1u) << "nothing of the user's is a failure";
    for (const std::string& f : {flowers, bowling}) {
      const bool gone = std::find(c.deleted.begin(), c.deleted.end(), f) != c.deleted.end();
      EXPECT_EQ(root.machine().files().Exists(f), !gone) << f;
    }
    for (const char* kept : {"C:\\WINDOWS\\win.ini", "C:\\WINDOWS\\user.bmp", "C:\\WINDOWS\\SYSTEM\\SUB\\X.SCR"}) {
      EXPECT_TRUE(root.machine().files().Exists(kept)) << kept;
    }
    // Whatever the record held, 1001 deletes its key.
    EXPECT_FALSE(root.machine().registry().KeyExists(kSaverRecord));
  }
}

TEST_F(Savers, AFileThatCannotBeDeletedKeepsItsEntryAndIsReported) {
  InstallerRun run(root_.path());
  run.Run({2, "BOWLING.SCR", "BALLING.ARC"});
  run.Run({2, "FLOWERS.SCR"});
  // BALLING.ARC, once made read-only, cannot be deleted.
  ASSERT_EQ(m().files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BALLING.ARC", true), pm::kErrorSuccess);
  ASSERT_EQ(m().files().Delete("C:\\WINDOWS\\SYSTEM\\FLOWERS.SCR"), pm::kErrorSuccess);  // gone already: removed
  run.Run({1001});
  EXPECT_EQ(run.texts().back(), kRemoveFailed);
  EXPECT_EQ(run.boxes().back().caption, "エラー");
  EXPECT_EQ(run.boxes().back().icon, BoxIcon::None);
  // Only the entry whose file could not be deleted stays listed.
  EXPECT_EQ(Record(), std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\BALLING.ARC"});
  EXPECT_EQ(MaxFile(), 1u) << "renumbered";
  ASSERT_EQ(m().files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BALLING.ARC", false), pm::kErrorSuccess);
  // Once the file is writable again it is deleted, and the record's key goes with it.
  run.Run({1001});
  EXPECT_FALSE(m().registry().KeyExists(kSaverRecord));
  EXPECT_FALSE(m().files().Exists("C:\\WINDOWS\\SYSTEM\\BALLING.ARC"));
}

}  // namespace
}  // namespace installer::testing
