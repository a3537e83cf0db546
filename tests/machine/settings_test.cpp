#include "platform/machine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_platform.h"
#include "platform/machine/machine.h"
#include "platform/machine/temporary_root.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

TEST(Settings, DefaultsOfAFreshMachine) {
  pm::TemporaryRoot root;
  pm::Machine& m = root.machine();
  EXPECT_TRUE(m.problem().empty()) << m.problem();
  EXPECT_TRUE(m.settings().ScreenSaverActive());
  EXPECT_EQ(m.settings().DesktopWallpaper(), "");
  EXPECT_EQ(m.settings().Kind(), pm::PlatformKind::Windows95);
  EXPECT_EQ(m.folders().WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(m.folders().SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(m.folders().CdRoot(), "Q:\\");
  for (const std::string& folder :
       {m.folders().WindowsDirectory(), m.folders().SystemDirectory(), m.folders().CdRoot(),
        m.folders().StartMenuPrograms(), m.folders().StartupFolder(), m.folders().ProgramFiles()}) {
    EXPECT_TRUE(m.files().Exists(folder)) << folder;
  }
}

TEST(Settings, ChangesSurviveIntoAnotherProcess) {
  pm::TemporaryRoot root;
  pm::Settings& s = root.machine().settings();
  ASSERT_EQ(s.SetScreenSaverActive(false), pm::kErrorSuccess);
  ASSERT_EQ(s.SetDesktopWallpaper("C:\\WINDOWS\\QV03_800_256.bmp"), pm::kErrorSuccess);
  ASSERT_EQ(s.SetKind(pm::PlatformKind::WindowsNT), pm::kErrorSuccess);

  pm::Machine other(root.path());
  EXPECT_FALSE(other.settings().ScreenSaverActive());
  EXPECT_EQ(other.settings().DesktopWallpaper(), "C:\\WINDOWS\\QV03_800_256.bmp");
  EXPECT_EQ(other.settings().Kind(), pm::PlatformKind::WindowsNT);
  EXPECT_EQ(other.folders().SystemDirectory(), "C:\\WINDOWS\\SYSTEM32");
  EXPECT_TRUE(other.files().Exists(other.folders().SystemDirectory()));

  ASSERT_EQ(other.settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  EXPECT_TRUE(s.ScreenSaverActive());  // the first process sees the second one's change
  ASSERT_EQ(s.SetKind(pm::PlatformKind::Other), pm::kErrorSuccess);
  EXPECT_EQ(other.settings().Kind(), pm::PlatformKind::Other);
}

TEST(Settings, DiskSpaceOverridesComeAndGo) {
  pm::TemporaryRoot root;
  pm::Settings& s = root.machine().settings();
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
  pm::DiskSpace space{64, 512, 10, 20};
  ASSERT_EQ(s.SetDiskSpaceOverride('C', space), pm::kErrorSuccess);
  EXPECT_EQ(pm::Machine(root.path()).settings().DiskSpaceOverride('C'), space);
  ASSERT_EQ(s.SetDiskSpaceOverride('C', std::nullopt), pm::kErrorSuccess);
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
}

TEST(Settings, ADamagedFileGivesTheDefaults) {
  pm::TemporaryRoot root;
  const char text[] =
      "\xff\xfe\0\n[Settings]\nScreenSaveActive\nPlatform=Windows2000\n[DiskSpace]\nC=0,512,1,1\nD=1,2\n";
  std::ofstream(root.path() + "/settings.ini", std::ios::binary) << std::string(text, sizeof text - 1);
  pm::Settings& s = root.machine().settings();
  EXPECT_TRUE(s.ScreenSaverActive());
  EXPECT_EQ(s.Kind(), pm::PlatformKind::Windows95);
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
  EXPECT_EQ(s.DiskSpaceOverride('D'), std::nullopt);
  ASSERT_EQ(s.SetScreenSaverActive(false), pm::kErrorSuccess);
  EXPECT_FALSE(pm::Machine(root.path()).settings().ScreenSaverActive());
}

TEST(Machine, APlatformOpensTheMachineUnderItsRoot) {
  pm::TemporaryRoot root;
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\marker.txt", "here"));
  platform::CommonOptions options;
  options.headless = true;
  options.root = root.path();
  platform::headless::HeadlessPlatform p(options);
  pm::Machine& m = p.machine();
  EXPECT_EQ(&m, &p.machine());  // made once
  EXPECT_EQ(m.root(), root.machine().root());
  EXPECT_TRUE(m.files().Exists("C:\\WINDOWS\\MARKER.TXT"));
}

TEST(Machine, AnUnusableRootFailsWithErrors) {
  pm::TemporaryRoot root;
  ASSERT_TRUE(root.Put("C:\\file", ""));
  pm::Machine m(root.machine().root() + "/C/file/sub");
  EXPECT_FALSE(m.problem().empty());
  std::unique_ptr<pm::File> f;
  EXPECT_EQ(m.files().Open("C:\\WINDOWS\\x", pm::OpenMode::Create, f), pm::kErrorPathNotFound);
  EXPECT_EQ(m.ini().WriteString("x.ini", "a", "b", "c"), pm::kErrorPathNotFound);
  EXPECT_NE(m.registry().CreateKey("Software"), pm::kErrorSuccess);
  EXPECT_NE(m.settings().SetScreenSaverActive(false), pm::kErrorSuccess);
}

}  // namespace
