/*
 * Gives each test a fresh, empty folder under the system temp directory, named from the process id
 * and the test's name, and removes it again in TearDown. Run builds one shell command from the
 * tool's path under BuiltBin and single-quoted arguments. It sends stdout and stderr into files in
 * that folder, runs the command with std::system and reads both files back whole with Slurp. Write
 * puts input files there byte for byte.
 */
#pragma once
// Running the built tools as a user would, each test in a fresh folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/built.h"

namespace testsupport {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ToolRun : public testing::Test {
 protected:
  void SetUp() override {
    bin_ = testsupport::BuiltBin();
    dir_ = fs::temp_directory_path() /
           ("tool_run_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs bin/<tool> with arguments (each quoted for the shell).
  Result Run(const std::string& tool, const std::vector<std::string>& args) {
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    std::string command = Quoted((bin_ / tool).string());
    for (const std::string& a : args) command.append(" ").append(Quoted(a));
    command.append(" >").append(Quoted(out.string())).append(" 2>").append(Quoted(err.string()));
    Result r;
    int raw = std::system(command.c_str());
    // A tool ended by a signal rather than by exiting reports -1, the same status a default Result
    // has.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  static std::string Quoted(const std::string& s) {
    std::string q = "'";
    q.append(s).append("'");
    return q;
  }

  void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path bin_, dir_;
};

}  // namespace testsupport
