// The small commands: free space, DirectX, the warning, the questions for
// the script, the runtime libraries, palettes and the draw offset.
#include <gtest/gtest.h>

#include "tests/installer/installer_fixture.h"

namespace installer::testing {
namespace {

using platform::BoxButtons;
using platform::BoxIcon;

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { Fixture::Lay(root_); }
  void Space(uint32_t freeClusters) {
    ASSERT_EQ(root_.machine().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, freeClusters, 100000}),
              pm::kErrorSuccess);
  }
  pm::TemporaryRoot root_{FastFolder()};
};

// The clusters needed are the whole 4096-byte clusters the bytes fill, plus one: 0 and 4095 bytes
// need 1, 4096 needs 2, 8192 needs 3. Each case passes with exactly that many free and fails with
// one fewer, and an empty path counts as drive C just as C:\WINDOWS does.
TEST_F(Commands, FreeSpaceNeedsOneClusterMoreThanTheBytesFill) {
  struct Case {
    uint64_t bytes;
    uint32_t needed;  // clusters of 4096 bytes
  };
  for (const Case& c : {Case{0, 1}, Case{4095, 1}, Case{4096, 2}, Case{8192, 3}}) {
    Space(c.needed);
    EXPECT_TRUE(HasFreeSpace(root_.machine(), c.bytes, "")) << c.bytes;
    EXPECT_TRUE(HasFreeSpace(root_.machine(), c.bytes, "C:\\WINDOWS")) << c.bytes;
    Space(c.needed - 1);
    EXPECT_FALSE(HasFreeSpace(root_.machine(), c.bytes, "")) << c.bytes;
  }
  // 2^40 bytes over 4096-byte clusters is 2^28 whole clusters, plus the one extra; this total
  // cannot fit in 32 bits.
  EXPECT_EQ(ClustersFor(uint64_t{1} << 40, 4096), (uint64_t{1} << 28) + 1) << "64-bit sums";
}

// Command 8 answers 1 when the kilobytes in its second argument fit on the drive. For example, {8,
// 8} is 8192 bytes, so it needs 3 clusters: 2 free answers 0 and 3 free answers 1.
TEST_F(Commands, CommandEightAnswersWhetherKilobytesFit) {
  struct Case {
    uint32_t freeClusters;
    std::initializer_list<Arg> args;
    uint16_t answer;
  };
  // The last row is 0x7FFFFFFF KB, about 2^41 bytes or 2^29 clusters, which is far more than the
  // 100000 clusters free.
  const Case cases[] = {
      {1, {8, 0}, 1},
      {0, {8, 0}, 0},
      {2, {8, 8}, 0},
      {3, {8, 8}, 1},
      {0, {8, -5}, 0},           // a negative count is 0 KB: one cluster is still needed
      {1, {8, -5}, 1},
      {3, {8, 8, "C:\\"}, 1},     // the path's drive
      {3, {8, 8, "Z:\\"}, 0},     // no drive Z
      {3, {8, 8, "Z:\\", 0}, 1},  // the path counts only with exactly three arguments
      {100000, {8, 0x7FFFFFFF}, 0},  // 2 TB: KB x 1024 in 64 bits, not wrapped to a small number
  };
  for (const Case& c : cases) {
    Space(c.freeClusters);
    // Each case starts a new run on the shared root, so the override that Space has just set is
    // the one the run reads.
    InstallerRun run(root_.path());
    EXPECT_EQ(run.Run(c.args), c.answer) << Args(c.args).Describe();
  }
}

// Names are QV plus the number padded to two digits (123 stays as it is). Sizes 0 to 3 add 640,
// 800, 1024 or 1280, a size outside that range (7, -1) adds nothing, and flag 1 adds _256.
TEST_F(Commands, WallpaperNames) {
  struct Case {
    int32_t number, size, flag;
    const char* name;
  };
  for (const Case& c : {Case{1, 0, 0, "QV01_640.bmp"}, Case{3, 1, 1, "QV03_800_256.bmp"}, Case{3, 7, 0, "QV03.bmp"},
                        Case{12, 3, 0, "QV12_1280.bmp"}, Case{5, 2, 1, "QV05_1024_256.bmp"},
                        Case{123, -1, 0, "QV123.bmp"}}) {
    EXPECT_EQ(WallpaperName(c.number, c.size, c.flag), c.name);
  }
}

// When command 0 finds both DLLs it answers 1 and shows no box. Otherwise it asks to install, then
// asks about the drivers, and copies from the CD's directx folder. Choosing Yes for the drivers
// ends with a restart box and one restart request.
TEST_F(Commands, DirectXIsCheckedAndSetUp) {
  const std::string system = "C:\\WINDOWS\\SYSTEM\\";
  struct Case {
    const char* what;
    bool present;                                  // ddraw.dll and dsound.dll there before
    std::vector<platform::ScriptedAnswer> answers;
    bool sources = true;                           // the CD's directx folder has both files
    // The answer command 0 is expected to give.
    uint16_t s;
    std::vector<std::string> boxes;                // the texts shown, in order
    // copied: the system folder's dsound.dll now holds the CD's contents; restart: exactly one
    // restart request was made.
    bool copied, restart;
  };
  // These four texts are compared byte for byte with the boxes shown, in order.
  const std::string ask = "実行するためにはDirextXが必要です。「ＯＫ」を押すとDirectXがインストールされます。「キャンセル」を押した場合はもう一度最初からやり直すかＣＤ－ＲＯＭの中の「DX.BAT」を実行してください。";
  const std::string drivers = "デバイスドライバファイルをインストールしますか？\n「いいえ」を選んだ場合、デバイスドライバはインストールされません。\n「キャンセル」を押した場合、もう一度最初からやり直すかＣＤ－ＲＯＭの中の「DX.BAT」を実行してください。";
  const std::string restart = "DirectXのインストールを完了させるためにWindowsの再起動が必要です。Windowsの再起動の完了後、再度ＣＤ－ＲＯＭを起動してください。ＯＫを押すと再起動します。";
  const std::string failed = "何らかの原因でDirectXのインストールが完了しませんでした。もう一度最初からやり直してください。";
  const Case cases[] = {
      {"present", true, {}, true, 1, {}, false, false},
      {"cancelled", false, {platform::kBoxCancel}, true, 0, {ask}, false, false},
      {"cancelled at the drivers", false, {platform::kBoxOk, platform::kBoxCancel}, true, 0, {ask, drivers}, false, false},
      {"with drivers: a restart", false, {platform::kBoxOk, platform::kBoxYes}, true, 0, {ask, drivers, restart}, true, true},
      {"without drivers: no restart", false, {platform::kBoxOk, platform::kBoxNo}, true, 0, {ask, drivers}, true, false},
      {"the set-up fails", false, {platform::kBoxOk, platform::kBoxYes}, false, 0, {ask, drivers, failed}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own root, because the cases place or remove files in the system folder
    // and on the CD.
    pm::TemporaryRoot root(FastFolder());
    Fixture::Lay(root);
    if (c.present) {
      // The upper-case DDRAW.DLL still counts as present, so the lookup does not depend on letter
      // case.
      ASSERT_TRUE(root.Put(system + "DDRAW.DLL", "old"));
      ASSERT_TRUE(root.Put(system + "dsound.dll", "old"));
    }
    if (!c.sources) {
      // With the CD's dsound.dll gone, the set-up fails after Yes and shows the failure text.
      ASSERT_TRUE(std::filesystem::remove(root.path() + "/Q/directx/dsound.dll"));
    }
    InstallerRun run(root.path(), c.answers);
    EXPECT_EQ(run.Run({0}), c.s);
    EXPECT_EQ(run.texts(), c.boxes);
    // Expected contents: "dsound" when copied, "old" when present and left alone, otherwise empty.
    EXPECT_EQ(Read(run.machine(), system + "dsound.dll"), c.copied ? "dsound" : c.present ? "old" : "");
    EXPECT_EQ(run.platform().restartRequests(), c.restart ? 1 : 0);
    for (const auto& b : run.boxes()) {
      EXPECT_EQ(b.caption, "確認");
      // Every box is captioned the same; only the failure box carries a warning icon.
      EXPECT_EQ(b.icon, b.text == failed ? BoxIcon::Warning : BoxIcon::None);
    }
    if (c.boxes.size() >= 2) {
      EXPECT_EQ(run.boxes()[1].buttons, BoxButtons::YesNoCancel);
    }
    if (c.restart) {
      EXPECT_EQ(run.boxes()[2].buttons, BoxButtons::Ok);
    }
  }
  // Only the two files count: one alone, or a folder of that name, is not DirectX.
  pm::TemporaryRoot root(FastFolder());
  // A ddraw.dll file plus a folder named dsound.dll is not taken as DirectX, so the first question
  // appears and Cancel answers 0.
  ASSERT_TRUE(root.Put(system + "ddraw.dll", "old"));
  ASSERT_TRUE(root.PutFolder(system + "dsound.dll"));
  InstallerRun run(root.path(), {platform::kBoxCancel});
  EXPECT_EQ(run.Run({0}), 0);
}

TEST_F(Commands, QuestionsForTheScript) {
  {
    // The two scripted answers are used in order: OK for the first command 52 (answers 1), Cancel
    // for the second (answers 0).
    InstallerRun run(root_.path(), {platform::kBoxOk, platform::kBoxCancel});
    EXPECT_EQ(run.Run({52}), 1);
    EXPECT_EQ(run.Run({52}), 0);
    ASSERT_EQ(run.boxes().size(), 2u);
    EXPECT_EQ(run.boxes()[0].caption, "警告");
    EXPECT_EQ(run.boxes()[0].text,
              "このスクリーンセーバーはDirectXを使用しています。システムの状態によって不安定になる場合もありますのでご了承ください。");
    EXPECT_EQ(run.boxes()[0].icon, BoxIcon::Warning);
    EXPECT_EQ(run.boxes()[0].buttons, BoxButtons::OkCancel);
  }
  {
    InstallerRun run(root_.path());
    EXPECT_EQ(run.Run({10}), 0);
    // Records 0-3; other numbers leave S alone.
    EXPECT_EQ(run.Run({1000, 0}), 0);
    // After these two keys exist, records 2 and 3 answer 1 while record 1 still answers 0.
    ASSERT_EQ(run.machine().registry().CreateKey("Software\\oxa\\qvs\\calendar"), pm::kErrorSuccess);
    ASSERT_EQ(run.machine().registry().CreateKey("Software\\oxa\\qvs\\wallpape"), pm::kErrorSuccess);
    EXPECT_EQ(run.Run({1000, 2}), 1);
    EXPECT_EQ(run.Run({1000, 3}), 1);
    EXPECT_EQ(run.Run({1000, 1}), 0);
    // Record numbers outside 0 to 3 leave S unset.
    EXPECT_EQ(run.Run({1000, 4}), std::nullopt);
    EXPECT_EQ(run.Run({1000, -1}), std::nullopt);
    // Unlisted numbers do nothing and answer nothing.
    for (int32_t n : {3, 12, 53, 98, 999, 1005, -1}) EXPECT_EQ(run.Run({n, 1, 2}), std::nullopt) << n;
    EXPECT_TRUE(run.boxes().empty());
  }
  // The engine is built by hand so that hasCommandLine can be set; command 10 then answers 1,
  // where the run above answered 0.
  platform::CommonOptions o;
  o.headless = true;
  o.root = root_.path();
  platform::headless::HeadlessPlatform p(o);
  launcher::EngineOptions eo;
  eo.hasCommandLine = true;
  launcher::Engine engine(p, eo);
  DirectXSetupStandIn dx(p.machine());
  Installer installer(engine, dx);
  EXPECT_EQ(installer.SystemCommand(Args({10})), 1);
}

// Command 50 copies mfc42.dll into the system folder but keeps the existing msvcrt.dll. It leaves
// S unset, shows no box, and makes no screensaver record key, so no removal will list these
// libraries.
TEST_F(Commands, RuntimeLibrariesNeverReplaceAndAreNotRecorded) {
  ASSERT_TRUE(root_.Put("C:\\WINDOWS\\SYSTEM\\msvcrt.dll", "the user's"));
  InstallerRun run(root_.path());
  EXPECT_EQ(run.Run({50}), std::nullopt);
  EXPECT_EQ(Read(run.machine(), "C:\\WINDOWS\\SYSTEM\\mfc42.dll"), "mfc");
  EXPECT_EQ(Read(run.machine(), "C:\\WINDOWS\\SYSTEM\\msvcrt.dll"), "the user's");
  pm::DirEntry e;
  ASSERT_EQ(run.machine().files().Stat("C:\\WINDOWS\\SYSTEM\\mfc42.dll", e), pm::kErrorSuccess);
  EXPECT_FALSE(e.readOnly) << "the CD's read-only attribute is cleared";
  EXPECT_FALSE(run.machine().registry().KeyExists("Software\\oxa\\qvs\\screensaver"));
  EXPECT_TRUE(run.boxes().empty());
}

TEST_F(Commands, PalettesAndTheDrawOffset) {
  InstallerRun run(root_.path());
  launcher::DisplayState& d = run.engine().display();
  // Each byte gets base plus its index, wrapping at 256, so neighbouring bytes differ and the two
  // palettes start out different.
  auto fill = [](std::span<uint8_t> t, uint8_t base) {
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(base + i);
  };
  // One entry is 4 bytes, taken from offset 4 × entry.
  auto colour = [](std::span<const uint8_t> t, size_t entry) {
    return std::vector<uint8_t>(t.begin() + 4 * entry, t.begin() + 4 * entry + 4);
  };
  fill(d.scriptPalette(), 1);
  fill(d.savedPalette(), 100);
  const std::vector<uint8_t> saved0 = colour(d.savedPalette(), 0);
  // 94: entries 250 .. 259 from the script palette; past 255 nothing; spare bytes stay.
  run.Run({94, 250, 10});
  // Bytes 0 and 2 of each entry are copied, but byte 3 is not: each entry keeps its own fourth
  // byte.
  for (size_t e : {250, 255}) {
    EXPECT_EQ(colour(d.savedPalette(), e)[0], colour(d.scriptPalette(), e)[0]);
    EXPECT_EQ(colour(d.savedPalette(), e)[2], colour(d.scriptPalette(), e)[2]);
    EXPECT_NE(colour(d.savedPalette(), e)[3], colour(d.scriptPalette(), e)[3]);
  }
  // Entry 249 is untouched: its bytes are still 100 + 996 .. 100 + 999, wrapped to 8 bits.
  EXPECT_EQ(colour(d.savedPalette(), 249), std::vector<uint8_t>({static_cast<uint8_t>(100 + 996), static_cast<uint8_t>(100 + 997),
                                                                 static_cast<uint8_t>(100 + 998), static_cast<uint8_t>(100 + 999)}));
  run.Run({94, 0, 0});
  run.Run({94, 0, -3});
  EXPECT_EQ(colour(d.savedPalette(), 0), saved0) << "a count of 0 or less copies nothing";
  // 0x10000 keeps only its low 16 bits, which are 0, so entry 0 is copied.
  run.Run({94, 0x10000, 1});  // the first entry is taken as 16 bits: entry 0
  EXPECT_EQ(colour(d.savedPalette(), 0)[0], colour(d.scriptPalette(), 0)[0]);
  // 95: all 256 back; 96: the first 16 from the table after the saved one (black).
  fill(d.savedPalette(), 50);
  run.Run({95});
  EXPECT_EQ(colour(d.scriptPalette(), 200)[1], colour(d.savedPalette(), 200)[1]);
  run.Run({96});
  for (size_t e = 0; e < 16; ++e) EXPECT_EQ(colour(d.scriptPalette(), e)[0], 0) << e;
  // Entry 16 keeps the value 95 copied in (50 + 64, not zero), which shows that 96 stops after 16
  // entries.
  EXPECT_NE(colour(d.scriptPalette(), 16)[0], 0);
  run.Run({97, -5, 12});
  EXPECT_EQ(d.drawOffset(), (platform::Point{-5, 12}));
}

}  // namespace
}  // namespace installer::testing
