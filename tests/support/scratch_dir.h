#pragma once
// A fresh folder for the running test, named after the test and the process
// so that builds running the same test at once do not share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace testsupport {

inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      (prefix + "-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testsupport
