// The desktop sound device on a real X server, with SDL's disk audio driver
// standing for the sound card: what went out is read back from its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/wav_fixture.h"
#include "xvfb_harness.h"

namespace {

constexpr int kWait = 60000;  // generous: the sanitizer build is slow, the sound takes real time

class SdlSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<xvfb::Server>();
    if (!server_->Start(640, 480, &why_)) server_.reset();
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << why_;
    const std::string base = ::testing::TempDir() + "oxa-sdl-sound-" + std::to_string(getpid());
    root_ = base + "-root";
    disk_ = base + ".raw";
    unlink(disk_.c_str());
  }
  void TearDown() override { unlink(disk_.c_str()); }

  // Runs sound-probe with these arguments and audio driver; its exit code.
  int Probe(const std::vector<std::string>& args, const std::string& driver, std::string* output) {
    xvfb::Program p;
    std::vector<std::string> all = {"--root", root_};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_TRUE(p.Start(*server_, xvfb::ProgramPath("sound-probe"), all,
                        {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + disk_}));
    int code = -1;
    EXPECT_TRUE(p.Wait(kWait, &code)) << p.Output();
    *output = p.Output();
    return code;
  }

  // The left channel of what the disk driver wrote (16-bit stereo).
  std::vector<int16_t> DiskLeft() {
    std::ifstream in(disk_, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
      left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return left;
  }

  static std::unique_ptr<xvfb::Server> server_;
  static std::string why_;
  std::string root_, disk_;
};

std::unique_ptr<xvfb::Server> SdlSoundTest::server_;
std::string SdlSoundTest::why_;

TEST_F(SdlSoundTest, AStreamedToneKeepsItsFrequencyAndLength) {
  std::string out;
  const std::string record = disk_ + ".wav";
  ASSERT_EQ(Probe({"--record-sound", record, "stream", "6", "441"}, "disk", &out), 0) << out;
  EXPECT_NE(out.find("streamed"), std::string::npos) << out;
  EXPECT_NE(out.find("over-play=0"), std::string::npos) << out;
  const std::vector<int16_t> left = DiskLeft();
  // Where the tone is: from the first to the last loud sample.
  size_t first = 0, last = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) < 6000) continue;
    if (!first) first = i;
    last = i;
  }
  ASSERT_GT(last, first) << "nothing was heard; " << left.size() << " frames written";
  int rising = 0;
  for (size_t i = first + 1; i <= last; ++i) rising += left[i - 1] < 0 && left[i] >= 0;
  const double seconds = static_cast<double>(last - first) / 44100;
  EXPECT_NEAR(seconds, 6.0, 0.05);
  EXPECT_NEAR(rising / seconds, 441.0, 4.41) << rising << " cycles in " << seconds << " s";

  // The record holds what the mixer sent to the device: the same bytes, after
  // the silence the device plays by itself before it is started (whole
  // periods), give or take the last period.
  std::ifstream in(record, std::ios::binary);
  const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(record.c_str());
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(22, 2), std::string("\x02\x00", 2));  // stereo
  const std::string data = wav.substr(44);
  std::ifstream raw(disk_, std::ios::binary);
  const std::string sent((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  constexpr size_t kPeriodBytes = 1024 * 4;
  const size_t heardAt = data.find_first_not_of('\0'), sentAt = sent.find_first_not_of('\0');
  ASSERT_NE(heardAt, std::string::npos);
  ASSERT_NE(sentAt, std::string::npos);
  ASSERT_GE(sentAt, heardAt);
  const size_t lead = sentAt - heardAt;
  EXPECT_EQ(lead % kPeriodBytes, 0u) << lead;
  const size_t common = std::min(data.size(), sent.size() - lead);
  EXPECT_LE(std::max(data.size(), sent.size() - lead) - common, 2 * kPeriodBytes)
      << data.size() << " recorded, " << sent.size() - lead << " sent after " << lead << " bytes of silence";
  size_t same = 0;
  while (same < common && data[same] == sent[lead + same]) ++same;
  EXPECT_EQ(same, common) << "the record and what was sent differ from byte " << same << " (after " << lead << ")";
}

TEST_F(SdlSoundTest, AProgramThatPlaysNothingNeverOpensAudio) {
  std::string out;
  ASSERT_EQ(Probe({"silent"}, "disk", &out), 0) << out;
  EXPECT_NE(access(disk_.c_str(), F_OK), 0) << "the disk driver's file was made";
}

TEST_F(SdlSoundTest, WithoutAnAudioDeviceTheProgramRunsSilentlyAfterOneLine) {
  const std::string wav = ::testing::TempDir() + "oxa-sdl-sound-" + std::to_string(getpid()) + ".wav";
  {
    std::ofstream f(wav, std::ios::binary);
    f << testsupport::PcmWav16(22050, 1, std::vector<int16_t>(2205, 100));
  }
  std::string out;
  EXPECT_EQ(Probe({"wave", wav}, "no-such-driver", &out), 0) << out;
  EXPECT_NE(out.find("not played: no sound device"), std::string::npos) << out;
  size_t lines = 0;
  for (size_t at = out.find("sound: no audio"); at != std::string::npos; at = out.find("sound: no audio", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << out;
  // With a device the same file plays to its end.
  EXPECT_EQ(Probe({"wave", wav}, "disk", &out), 0) << out;
  EXPECT_NE(out.find("played"), std::string::npos) << out;
  unlink(wav.c_str());
}

}  // namespace
