// The launcher's music and effects on the headless sound device: fades of
// the master volume in 30 ms steps, music that loops, effects that hold the
// script until they end, what happens without a device or a master volume,
// quitting in the middle, and the scripts that are fatal.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/launcher/script_fixture.h"
#include "tests/support/wav_fixture.h"

namespace launcher {
namespace {

using testsupport::PcmWav16;
using testsupport::Tone;

struct Event {
  uint32_t ms;
  std::string what;
};

class SoundTest : public testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Put("BGM.WAV", PcmWav16(22050, 1, std::vector<int16_t>(22050, 1000)));  // one second, looped
  }
  // A new platform for the next run (the engine goes first: it holds the platform's sound).
  void Fresh() {
    engine_.reset();
    platform_.reset();
    probes_.clear();
  }
  std::vector<Event> Events() {
    std::vector<Event> out;
    for (const std::string& line : platform_->headlessSound().LogLines()) {
      std::istringstream in(line);
      Event e;
      in >> e.ms;
      std::getline(in >> std::ws, e.what);
      out.push_back(e);
    }
    return out;
  }
  // The master volume writes, in order, with their times.
  std::vector<Event> Masters() {
    std::vector<Event> out;
    for (const Event& e : Events())
      if (e.what.rfind("master ", 0) == 0) out.push_back({e.ms, e.what.substr(7)});
    return out;
  }
  static std::vector<std::string> Values(const std::vector<Event>& events) {
    std::vector<std::string> v;
    for (const Event& e : events) v.push_back(e.what);
    return v;
  }
  // Each write 30 ms after the one before.
  static void ExpectEvery30Ms(const std::vector<Event>& events, size_t from, size_t to) {
    for (size_t i = from + 1; i < to; ++i) EXPECT_EQ(events[i].ms, events[i - 1].ms + 30) << i;
  }
};

std::vector<std::string> Steps(int64_t first, int64_t step, int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back(std::to_string(first + step * i));
  return v;
}

TEST_F(SoundTest, MusicFadesInAndOutInThirtyMillisecondSteps) {
  ASSERT_EQ(Run("number(1)\nmusic(0, \"BGM.WAV\")\nnumber(2)\nmusic(1)\nnumber(3)\nend\n"), 0);
  EXPECT_TRUE(boxes().empty());
  const std::vector<Event> masters = Masters();
  // In: 0 at the call, then 4111, 8222, ... 61665, 65535, 65535. Out: 61424 ... 3870, 0, then the saved volume.
  std::vector<std::string> want = {"0"};
  for (const std::string& s : Steps(4111, 4111, 15)) want.push_back(s);
  want.insert(want.end(), {"65535", "65535"});
  for (const std::string& s : Steps(61424, -4111, 15)) want.push_back(s);
  want.insert(want.end(), {"0", "65535"});
  ASSERT_EQ(Values(masters), want);

  const uint32_t t0 = ProbeMs(1);
  EXPECT_EQ(masters[0].ms, t0);
  EXPECT_GT(masters[1].ms, t0);
  EXPECT_LE(masters[1].ms, t0 + 30);
  ExpectEvery30Ms(masters, 1, 18);
  EXPECT_EQ(ProbeMs(2), masters[17].ms);  // the script goes on after the 17th step
  EXPECT_GT(masters[18].ms, ProbeMs(2));
  EXPECT_LE(masters[18].ms, ProbeMs(2) + 30);
  ExpectEvery30Ms(masters, 18, 34);
  EXPECT_EQ(masters[34].ms, masters[33].ms);  // RestoreVolume right after the last step
  EXPECT_EQ(ProbeMs(3), masters[34].ms);

  const std::vector<Event> all = Events();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[1].what, "buffer 1 22050 1 16 44100");
  EXPECT_EQ(all[2].what, "play 1 loop");
  EXPECT_EQ(all[2].ms, t0);
  EXPECT_EQ(all[all.size() - 2].what, "stop 1");  // after the fade out, before the volume comes back
  EXPECT_EQ(all.back().what, "master 65535");
}

TEST_F(SoundTest, FadesFollowTheMasterVolume) {
  struct Case {
    uint32_t master;
    std::vector<std::string> in;   // after the 0 written at the call
    std::vector<std::string> out;  // after the fade in, up to and with the restored volume
    bool heard;
  };
  std::vector<std::string> in40000 = Steps(2516, 2516, 15);
  in40000.insert(in40000.end(), {"40000", "40000"});
  std::vector<std::string> out40000 = Steps(37484, -2516, 15);
  out40000.insert(out40000.end(), {"0", "40000"});
  const Case cases[] = {
      {40000, in40000, out40000, true},
      // At 0 the fade in ends at its first step; a fade out does nothing and 0 stays.
      {0, {"0"}, {"0"}, false},
      // 1: the step is 16, the top comes at once (and 1/65535 of the music rounds to nothing).
      {1, {"1", "1"}, {"0", "1"}, false},
  };
  for (const Case& c : cases) {
    Fresh();
    options_.masterVolume = c.master;
    Platform().headlessSound().KeepRecord();
    ASSERT_EQ(Run("music(0, \"BGM.WAV\")\nnumber(1)\nmusic(1)\nend\n"), 0);
    std::vector<std::string> want = {"0"};
    want.insert(want.end(), c.in.begin(), c.in.end());
    want.insert(want.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(Values(Masters()), want) << c.master;
    const std::vector<int16_t> heard = platform_->headlessSound().Record();
    const bool silent = std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; });
    EXPECT_EQ(!silent, c.heard) << c.master;
  }
}

TEST_F(SoundTest, AFadeOutWithoutAFadeInStepsDownFromThePresentVolume) {
  options_.masterVolume = 40000;
  ASSERT_EQ(Run("music(1)\nend\n"), 0);
  std::vector<std::string> want = Steps(37484, -2516, 15);
  want.insert(want.end(), {"0", "40000"});
  EXPECT_EQ(Values(Masters()), want);
  EXPECT_EQ(Events().size(), want.size());  // no stop: nothing played
}

TEST_F(SoundTest, WithoutAMasterVolumeMusicPlaysAtFullLevelAtOnce) {
  options_.noMixer = true;
  Platform().headlessSound().KeepRecord();
  ASSERT_EQ(Run("number(1)\nmusic(0, \"BGM.WAV\")\nnumber(2)\nwait(40)\nmusic(1)\nnumber(3)\nend\n"), 0);
  EXPECT_EQ(ProbeMs(2), ProbeMs(1));
  EXPECT_TRUE(Masters().empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(Values(Events()), (std::vector<std::string>{"buffer 1 22050 1 16 44100", "play 1 loop", "stop 1"}));
  EXPECT_EQ(ProbeMs(3), ProbeMs(2) + 150);
  const std::vector<int16_t> heard = platform_->headlessSound().Record();
  const size_t from = ProbeMs(1) * 22050 / 1000;
  ASSERT_GT(heard.size(), from + 3000);
  EXPECT_EQ(heard[from], 1000);
  EXPECT_EQ(heard[from + 3000], 1000);
}

TEST_F(SoundTest, WithoutADeviceFilesAreReadAndNothingPlaysOrWaits) {
  options_.noSound = true;
  Put("SE.WAV", PcmWav16(22050, 1, std::vector<int16_t>(15435, 9)));
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Run("number(1)\nmusic(0, \"BGM.WAV\")\nsound(0, \"SE.WAV\")\nsound(0, \"NONE.WAV\")\nmusic(1)\n"
                "number(2)\nmusic(0, \"NONE.WAV\")\nnumber(3)\nend\n"),
            1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ProbeMs(2), ProbeMs(1));
  EXPECT_TRUE(Events().empty());
  EXPECT_NE(err.find("NONE.WAV cannot be read (file not found)"), std::string::npos) << err;
  ASSERT_EQ(boxes().size(), 1u);  // the missing music is fatal all the same
  EXPECT_EQ(boxes()[0].caption, "ファイルオープンエラー");
  EXPECT_EQ(Probes(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(SoundTest, AnEffectReplacesTheMusicAndHoldsTheScriptToItsEnd) {
  Put("SE.WAV", PcmWav16(22050, 1, Tone(880, 22050, 15435)));  // 700 ms
  options_.noMixer = true;
  ASSERT_EQ(Run("music(0, \"BGM.WAV\")\nwait(40)\nnumber(1)\nsound(0, \"SE.WAV\")\nnumber(2)\n"
                "sound(1, \"SE.WAV\")\nsound(7, \"NONE.WAV\")\nnumber(3)\nend\n"),
            0);
  const uint32_t start = ProbeMs(1);
  EXPECT_GE(ProbeMs(2), start + 700);
  EXPECT_LE(ProbeMs(2), start + 730);
  EXPECT_EQ(ProbeMs(3), ProbeMs(2));  // other modes do nothing
  const std::vector<Event> e = Events();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[2].what, "stop 1");  // the music stops when the effect starts
  EXPECT_EQ(e[2].ms, start);
  EXPECT_EQ(e[3].what, "buffer 2 22050 1 16 30870");
  EXPECT_EQ(e[4].what, "play 2 once");
  EXPECT_EQ(e[5].what, "end 2");
  EXPECT_EQ(e[5].ms, start + 700);
}

TEST_F(SoundTest, AnEffectThatCannotBePlayedIsReportedAndTheScriptGoesOn) {
  Put("BAD.WAV", "RIFF....WAVEjunk");
  Put("IMA.WAV", testsupport::RiffWave({{"fmt ", testsupport::FmtBody(17, 1, 22050, 4, 512)},
                                        {"data", std::string(512, '\0')}}));
  options_.noMixer = true;
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Run("music(0, \"BGM.WAV\")\nnumber(1)\nsound(0, \"NONE.WAV\")\nsound(0, \"BAD.WAV\")\n"
                "sound(0, \"IMA.WAV\")\nnumber(2)\nend\n"),
            0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ProbeMs(2), ProbeMs(1));
  EXPECT_NE(err.find("launcher: the sound effect NONE.WAV cannot be read (file not found); nothing plays"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("launcher: the sound effect BAD.WAV is not played: the RIFF chunk claims"), std::string::npos)
      << err;
  EXPECT_NE(err.find("launcher: the sound effect IMA.WAV is not played: IMA ADPCM"), std::string::npos) << err;
  // The music plays on until the engine ends.
  const std::vector<Event> e = Events();
  EXPECT_EQ(Values(e), (std::vector<std::string>{"buffer 1 22050 1 16 44100", "play 1 loop", "stop 1"}));
  EXPECT_EQ(e.back().ms, ProbeMs(2));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SoundTest, TwoMusicCallsInARowPlayTheFirstThenTheSecondIntact) {
  const std::vector<int16_t> a = Tone(440, 22050, 22050), b = Tone(660, 22050, 11025);
  Put("A.WAV", PcmWav16(22050, 1, a));
  Put("B.WAV", PcmWav16(22050, 1, b));
  options_.noMixer = true;
  Platform().headlessSound().KeepRecord();
  ASSERT_EQ(Run("number(1)\nmusic(0, \"A.WAV\")\nwait(40)\nnumber(2)\nmusic(0, \"B.WAV\")\nwait(400)\nend\n"), 0);
  EXPECT_EQ(engine_->sound()->musicName(), "B.WAV");
  const std::vector<int16_t> heard = platform_->headlessSound().Record();
  const size_t atA = ProbeMs(1) * 22050 / 1000, atB = ProbeMs(2) * 22050 / 1000;
  ASSERT_GT(heard.size(), atB + 2 * b.size());
  for (size_t k = atA; k < atB; ++k) ASSERT_EQ(heard[k], a[k - atA]) << k;
  for (size_t k = atB; k < atB + 2 * b.size(); ++k) ASSERT_EQ(heard[k], b[(k - atB) % b.size()]) << k;
}

TEST_F(SoundTest, TheMusicLineOfTheDebugViewsFollowsTheMusic) {
  ASSERT_EQ(Run("music(0, \"BGM.WAV\")\nnumber(1)\nmusic(2)\nnumber(2)\nend\n"), 0);
  EXPECT_EQ(engine_->sound()->musicName(), std::string(kNoMusicName));
  onProbe_ = [this](Interpreter&, uint32_t v) {
    if (v == 1) {
      EXPECT_EQ(engine_->sound()->musicName(), "BGM.WAV");
    }
  };
  Fresh();
  ASSERT_EQ(Run("music(0, \"BGM.WAV\")\nnumber(1)\nend\n"), 0);
}

TEST_F(SoundTest, QuittingStopsTheSoundAndLeavesTheSavedVolume) {
  // In the middle of a fade in.
  At(100, K::CloseBox);
  EXPECT_EQ(Run("music(0, \"BGM.WAV\")\nnumber(1)\nend\n"), 0);
  EXPECT_TRUE(probes_.empty());
  std::vector<Event> e = Events();
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[e.size() - 2].what, "stop 1");
  EXPECT_EQ(e.back().what, "master 65535");
  const std::vector<Event> masters = Masters();
  EXPECT_LT(std::stoul(masters[masters.size() - 2].what), 65535u);  // cut short

  // In the middle of an effect: it stops, and the script does not go on.
  Fresh();
  Put("SE.WAV", PcmWav16(22050, 1, std::vector<int16_t>(15435, 9)));
  options_.noMixer = true;
  At(300, K::CloseBox);
  EXPECT_EQ(Run("sound(0, \"SE.WAV\")\nnumber(1)\nend\n"), 0);
  EXPECT_TRUE(probes_.empty());
  e = Events();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[2].what, "stop 1");
  EXPECT_GE(e[2].ms, 300u);
  EXPECT_LT(e[2].ms, 700u);
}

TEST_F(SoundTest, BadMusicScriptsAreFatal) {
  struct Case {
    const char* what;
    std::string source;
    const char* caption;
    const char* text;
  };
  Put("BIG.WAV", std::string(kMusicBufferBytes + 1, 'x'));
  Put("FULL.WAV", PcmWav16(22050, 1, std::vector<int16_t>((kMusicBufferBytes - 44) / 2, 5)));
  const Case cases[] = {
      {"music without a name", "music(0)\n", "スクリプトエラー", "音楽ファイルの名前がありません。"},
      {"effect without a name", "sound(0)\n", "スクリプトエラー", "効果音ファイルの名前がありません。"},
      {"missing music", "music(0, \"NONE.WAV\")\n", "ファイルオープンエラー", "NONE.WAV"},
      {"music over 2 MB", "music(0, \"BIG.WAV\")\n", "ファイルサイズエラー", "BIG.WAV (2097153 バイト)"},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_EQ(Run(c.source + "number(1)\nend\n"), 1) << c.what;
    ASSERT_EQ(boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes()[0].caption, c.caption) << c.what;
    EXPECT_NE(boxes()[0].text.find(c.text), std::string::npos) << c.what << ": " << boxes()[0].text;
    EXPECT_TRUE(probes_.empty()) << c.what;
  }
  // Exactly 2,097,152 bytes fit.
  Fresh();
  EXPECT_EQ(Run("music(0, \"FULL.WAV\")\nnumber(1)\nend\n"), 0);
  EXPECT_EQ(Probes(), (std::vector<uint32_t>{1}));
}

}  // namespace
}  // namespace launcher
