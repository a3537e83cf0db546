#pragma once
// A saver program of the build run as a user would: headless, in a machine
// root of its own for each test (and process), with screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/png/png_io.h"
#include "tests/support/built.h"

namespace testsupport {

class SaverProgramTest : public ::testing::Test {
 protected:
  explicit SaverProgramTest(std::string program) : program_(std::move(program)) {}
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (program_ + "-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The program's exit status (std::system's), with these arguments after the headless ones.
  int Run(const std::string& args) {
    std::string cmd = Built(program_) + " --headless --root " + dir_.string() + " " + args;
    return std::system(cmd.c_str());
  }
  // What the window shows when a run with these arguments ends.
  pngio::Image Shot(const std::string& args) {
    std::string png = (dir_ / "shot.png").string();
    EXPECT_EQ(Run(args + " --screenshot " + png), 0);
    pngio::Image img;
    std::string error;
    EXPECT_TRUE(pngio::Read(png, img, &error)) << error;
    return img;
  }
  // A key at `keyMs` ends the run there: the last picture is the one a run
  // of keyMs ends on, not the one of the longer run it would be otherwise.
  void ExpectTheFirstKeyEndsTheRun(int keyMs, int laterMs, const std::string& localTime) {
    const std::string clock = " --local-time \"" + localTime + "\"";
    const pngio::Image byKey = Shot("/s --input " + std::to_string(keyMs) + ":key:32 --run-for " + std::to_string(laterMs) + clock);
    const pngio::Image atKey = Shot("/s --run-for " + std::to_string(keyMs) + clock);
    const pngio::Image later = Shot("/s --run-for " + std::to_string(laterMs) + clock);
    ASSERT_FALSE(byKey.pixels.empty());
    EXPECT_TRUE(byKey.pixels == atKey.pixels) << "the key did not end the run at once";
    EXPECT_FALSE(later.pixels == atKey.pixels);
  }
  std::string program_;
  std::filesystem::path dir_;
};

// The heroines' skin in a screenshot's RGB pixel.
inline bool IsSkin(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[1] < 235 && p[2] > 110 && p[2] < 215 && p[0] > p[2] + 25; }

}  // namespace testsupport
