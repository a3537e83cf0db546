#pragma once
// A content generator of the build run twice: the same files, byte for byte,
// and the first picture the same as the one the program carries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/support/built.h"

namespace testsupport {

inline std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `files[0]` is the picture compiled in as resource `picture`.
inline void ExpectGeneratesTheSameBytes(const std::string& generator, const std::vector<std::string>& files, uint32_t picture) {
  // A folder of this process's own: other builds' tests may run the same generator at the same time.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / (generator + "-output-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  for (const char* run : {"a", "b"}) {
    std::filesystem::create_directories(dir / run);
    const std::string cmd = Built(generator) + " " + (dir / run).string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  for (const std::string& file : files) {
    const std::vector<uint8_t> a = ReadWholeFile(dir / "a" / file);
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, ReadWholeFile(dir / "b" / file)) << file;
  }
  auto compiled = platform::FindResource(platform::ResourceKind::Picture, picture);
  ASSERT_TRUE(compiled);
  EXPECT_EQ(std::vector<uint8_t>(compiled->begin(), compiled->end()), ReadWholeFile(dir / "a" / files[0]));
  std::filesystem::remove_all(dir);
}

}  // namespace testsupport
