#pragma once
// A scene saver program that reads an archive from the system directory, run
// as a user would: headless, in a machine root of its own for each test with
// a copy of the archive the build packed, with screenshots read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/options.h"
#include "saverhost/saver_app.h"
#include "tests/support/archive_scene.h"
#include "tests/support/saver_program.h"

namespace testsupport {

class ArchiveProgramTest : public SaverProgramTest {
 protected:
  ArchiveProgramTest(std::string program, std::string archive) : SaverProgramTest(std::move(program)), archive_(std::move(archive)) {}
  void SetUp() override {
    dir_ = MakeArchiveRoot(program_ + "-program-" + ::testing::UnitTest::GetInstance()->current_test_info()->name(), archive_);
  }
  // Options of an in-process run on the same root.
  platform::CommonOptions Options() const {
    platform::CommonOptions o;
    o.headless = true;
    o.root = dir_.string();
    return o;
  }
  std::filesystem::path System() const { return dir_ / "C" / "WINDOWS" / "SYSTEM"; }
  // Replaces the archive by one holding only the given entries of the built one.
  void KeepOnly(std::initializer_list<std::string> entries) {
    std::vector<arcpack::PackEntry> kept;
    for (const std::string& name : entries) {
      arcpack::PackEntry e;
      e.name = formats::UpperCaseName(name);
      e.data = ArchiveEntry(archive_, name);
      kept.push_back(std::move(e));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(arcpack::Pack(kept, &bytes, &error)) << error;
    ASSERT_TRUE(arcpack::WriteHostFile((System() / archive_).string(), bytes, &error)) << error;
  }

  // An hour full screen (a minute under the sanitizers) at 640 x 480
  // and at 1280 x 1024 ends without a fault.
  void ExpectLongRunsWithoutFault() {
#if defined(__SANITIZE_ADDRESS__)
    const std::string ms = "60000";
#else
    const std::string ms = "3600000";
#endif
    EXPECT_EQ(Run("/s --run-for " + ms), 0);
    EXPECT_EQ(Run("/s --size 1280x1024 --run-for " + ms), 0);
  }
  // Without its archive the saver says which file it could not open, in its
  // one message box, and ends as a program that could not start.
  void ExpectMissingArchiveNamed(const saverhost::SaverInfo& info) {
    std::filesystem::remove(System() / archive_);
    platform::headless::HeadlessPlatform p(Options());
    EXPECT_EQ(saverhost::SaverMain(p, {program_, "/s"}, info), 1);
    ASSERT_EQ(p.boxLog().size(), 1u);
    EXPECT_EQ(p.boxLog()[0].text, "ファイルオープンエラー 2");
    EXPECT_EQ(p.boxLog()[0].caption, "C:\\WINDOWS\\SYSTEM\\" + archive_);
  }
  // The full screen ends without a box (and without a fault) when the archive
  // lacks an entry, as a program that could not start.
  void ExpectSilentEndWithout(const saverhost::SaverInfo& info) {
    platform::headless::HeadlessPlatform p(Options());
    EXPECT_EQ(saverhost::SaverMain(p, {program_, "/s"}, info), 1);
    EXPECT_TRUE(p.boxLog().empty());
    EXPECT_EQ(Run("/s --run-for 2000"), 1);
  }

  std::string archive_;
};

}  // namespace testsupport
