// A program's sound options, headless: the record and the log as files, and
// what is refused before the program starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/wav.h"
#include "tests/support/built.h"
#include "tests/support/wav_fixture.h"

namespace {

// Each test gets its own temporary directory, named with the process id, created before the test
// and removed with its contents after it.
class SoundProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "oxa-sound-program-" + std::to_string(getpid()) + "/";
    std::system(("mkdir -p " + dir_).c_str());
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  // Runs the built sound-probe headless with its root inside the test directory. Stdout is
  // discarded and stderr is written to a file that can be read back. The result is the exit code,
  // or -1 if the program did not exit normally.
  int Run(const std::string& args, std::string* err = nullptr) {
    const std::string cmd = testsupport::Built("sound-probe") + " --headless --root " + dir_ + "root " + args +
                            " >/dev/null 2>" + dir_ + "err";
    const int status = std::system(cmd.c_str());
    if (err) *err = Slurp(dir_ + "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir_;
};

TEST_F(SoundProgram, RecordsWhatWasHeardAndLogsItsEvents) {
  ASSERT_EQ(Run("--start-ms 1000 --record-sound " + dir_ + "out.wav --sound-log " + dir_ + "sound.log stream 5 441"),
            0);
  // A five-second 441 Hz tone is streamed. The record must hold the tone's samples exactly from
  // frame 0, then only silence until the stop.
  const std::string file = Slurp(dir_ + "out.wav");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  platform::WavInfo info;
  std::string error;
  ASSERT_TRUE(platform::ReadWav(bytes, &info, &error)) << error;
  platform::SoundFormat format;
  ASSERT_TRUE(platform::PlayableFormat(info, &format, &error)) << error;
  EXPECT_EQ(format, platform::kCollectionSoundFormat);
  // From the start of the run: the tone from the Play at 0 ms, exactly, then silence up to the stop.
  const std::vector<int16_t> tone = testsupport::Tone(441, 22050, 5 * 22050);
  ASSERT_GE(info.data.size(), tone.size() * 2);
  for (size_t k = 0; k < info.data.size() / 2; ++k) {
    // Each 16-bit sample is read little-endian, low byte first.
    const auto s = static_cast<int16_t>(info.data[2 * k] | (info.data[2 * k + 1] << 8));
    ASSERT_EQ(s, k < tone.size() ? tone[k] : 0) << k;
  }
  std::istringstream log(Slurp(dir_ + "sound.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Stamped with the clock, which started at 1000.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1000 buffer 1 22050 1 16 176400");
  EXPECT_EQ(lines[1], "1000 play 1 loop");
  EXPECT_EQ(lines[2], "6050 stop 1");
}

TEST_F(SoundProgram, BadSoundOptionsAndUnwritableFilesEndWithCodeTwo) {
  std::string err;
  // Each refused option or unwritable file makes the program exit with code 2 before the probe
  // runs, and stderr names the cause.
  EXPECT_EQ(Run("--master-volume 70000 silent", &err), 2);
  EXPECT_NE(err.find("--master-volume takes a volume 0..65535"), std::string::npos) << err;
  EXPECT_EQ(Run("--no-mixer --master-volume 5 silent", &err), 2);
  EXPECT_EQ(Run("--sound-log " + dir_ + "none/x.log silent", &err), 2);
  EXPECT_NE(err.find("cannot write the sound log " + dir_ + "none/x.log"), std::string::npos) << err;
  EXPECT_EQ(Run("--record-sound " + dir_ + "none/x.wav silent", &err), 2);
  EXPECT_NE(err.find("cannot record sound: cannot write " + dir_ + "none/x.wav"), std::string::npos) << err;
  // --no-sound does not stop the recording: the file is still written, with only its 44-byte
  // header.
  EXPECT_EQ(Run("--no-sound --record-sound " + dir_ + "quiet.wav silent", &err), 0) << err;
  // Nothing was heard: a file of no samples.
  EXPECT_EQ(Slurp(dir_ + "quiet.wav").size(), 44u);
}

}  // namespace
