// The headless sound device: cursors on the virtual clock, the record of
// what was heard (exact to the sample, every change at its time), the event
// log, buffers and the wave playback, the options, and the streaming pattern
// of the opening player.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/headless/headless_platform.h"
#include "platform/sound_worker.h"
#include "tests/support/tone_stream.h"
#include "tests/support/wav_fixture.h"

namespace platform::headless {
namespace {

using testsupport::PcmWav16;
using testsupport::Tone;

// Mono 22050 Hz 16-bit, as the "buffer 1 22050 1 16" log lines show; one frame is two bytes.
constexpr SoundFormat kMono22 = kCollectionSoundFormat;

// A view over the string's own bytes, not a copy, so the string must outlive the call that reads
// it.
std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class HeadlessSoundTest : public ::testing::Test {
 protected:
  HeadlessPlatform& P(CommonOptions o = {}) {
    o.headless = true;
    o.root = ::testing::TempDir() + "oxa-sound-root";
    platform_ = std::make_unique<HeadlessPlatform>(o);
    platform_->headlessSound().KeepRecord();
    return *platform_;
  }
  HeadlessSound& S() { return platform_->headlessSound(); }
  void Sleep(uint32_t ms) { platform_->clock().Sleep(ms); }
  std::vector<std::string> Log() { return S().LogLines(); }

  // A buffer holding `samples` (16-bit, in the buffer's format).
  std::unique_ptr<SoundBuffer> Buffer(const std::vector<int16_t>& samples, SoundFormat f = kMono22) {
    std::string error;
    auto b = S().CreateBuffer(f, static_cast<uint32_t>(samples.size() * 2), &error);
    EXPECT_TRUE(b) << error;
    if (!b) return nullptr;
    Write(*b, 0, samples);
    return b;
  }
  // Lock may hand back two regions when the range wraps. The first region takes the first
  // firstBytes of the samples, and the second takes the rest.
  static void Write(SoundBuffer& b, uint32_t offset, const std::vector<int16_t>& samples) {
    SoundRegions r;
    ASSERT_TRUE(b.Lock(offset, static_cast<uint32_t>(samples.size() * 2), &r));
    std::memcpy(r.first, samples.data(), r.firstBytes);
    if (r.second) std::memcpy(r.second, reinterpret_cast<const uint8_t*>(samples.data()) + r.firstBytes, r.secondBytes);
    ASSERT_TRUE(b.Unlock(r));
  }

  std::unique_ptr<HeadlessPlatform> platform_;
};

TEST_F(HeadlessSoundTest, TheLogKeepsItsLatestLinesInOrder) {
  P();
  auto b = Buffer(std::vector<int16_t>(4, 100));
  // One line for the buffer, then one per play: the first ones drop out.
  const size_t plays = MixingSoundDevice::kKeptLogLines + 10;  // 11 lines too many: order shows in the parity
  for (size_t k = 0; k < plays; ++k) ASSERT_TRUE(b->Play(k % 2 == 1));
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), MixingSoundDevice::kKeptLogLines);
  for (size_t i = 0; i < log.size(); ++i) {
    // Maps kept line i back to its play: the oldest kept line is play number plays -
    // kKeptLogLines.
    const size_t k = plays - log.size() + i;
    ASSERT_EQ(log[i], std::string("0 play 1 ") + (k % 2 == 1 ? "loop" : "once")) << i;
  }
}

TEST_F(HeadlessSoundTest, TheRecordHoldsTheSoundUnchangedFromThePlayTimeAndTheEndIsStamped) {
  P();
  Sleep(100);
  // 15435 samples at 22050 Hz last 700 ms; 15435 × 2 = 30870 is the byte count in the log.
  const std::vector<int16_t> tone = Tone(441, 22050, 15435);  // 700 ms
  auto b = Buffer(tone);
  ASSERT_TRUE(b->Play(false));
  // A 700 ms sound started at 100 ms is still playing at 799 ms and ends exactly at 800.
  Sleep(699);
  EXPECT_TRUE(b->Playing());
  Sleep(1);
  EXPECT_FALSE(b->Playing());
  Sleep(200);
  const std::vector<int16_t> record = S().Record();
  // 100 + 700 + 200 ms of clock gives 22050 samples. The play at 100 ms starts at sample 2205.
  ASSERT_EQ(record.size(), 22050u);  // one second: sample k is heard k/22050 s after the start
  for (size_t k = 0; k < record.size(); ++k) {
    const int16_t want = k >= 2205 && k < 2205 + tone.size() ? tone[k - 2205] : 0;
    ASSERT_EQ(record[k], want) << k;
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"100 buffer 1 22050 1 16 30870", "100 play 1 once", "800 end 1"}));
  uint32_t play = 1, write = 1;
  ASSERT_TRUE(b->Positions(&play, &write));
  // After a one-shot buffer ends, both cursors go back to 0.
  EXPECT_EQ(play, 0u);  // rewound for the next Play
  EXPECT_EQ(write, 0u);
}

TEST_F(HeadlessSoundTest, CursorsFollowTheVirtualClock) {
  struct Case {
    SoundFormat format;
    uint32_t frames;
    bool looping;
    uint32_t startFrame;
    uint32_t afterMs;
    bool playing;
    uint32_t play, write;  // bytes
  };
  // The play cursor is startFrame + afterMs × rate / 1000 frames, rounded down and wrapped for
  // looping. The write cursor leads by rate / 100 frames, rounded down (220, 441, 110), and wraps
  // on its own. Example: 22000 + 22 = 22022; 22022 + 220 − 22050 = 192. A 2205-frame one-shot at
  // 99 ms is at 2182, and at 100 ms it has ended and rewound.
  const Case cases[] = {
      {kMono22, 22050, true, 0, 250, true, 5512 * 2, (5512 + 220) * 2},
      {kMono22, 22050, true, 0, 1100, true, 2205 * 2, (2205 + 220) * 2},  // wrapped
      {kMono22, 22050, true, 22000, 1, true, 22022 * 2, 192 * 2},         // the write cursor wraps first
      {{44100, 2, 16}, 44100, true, 0, 250, true, 11024 * 4, (11024 + 441) * 4},
      {{11025, 1, 8}, 11025, true, 100, 100, true, 100 + 1102, 100 + 1102 + 110},
      {kMono22, 2205, false, 0, 99, true, 2182 * 2, (2182 + 220) % 2205 * 2},
      {kMono22, 2205, false, 0, 100, false, 0, 0},  // ran out and rewound
  };
  for (const Case& c : cases) {
    P();
    auto b = S().CreateBuffer(c.format, c.frames * c.format.BlockAlign());
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->SetPosition(c.startFrame * c.format.BlockAlign()));
    ASSERT_TRUE(b->Play(c.looping));
    Sleep(c.afterMs);
    uint32_t play = 0, write = 0;
    ASSERT_TRUE(b->Positions(&play, &write));
    EXPECT_EQ(b->Playing(), c.playing) << c.afterMs;
    EXPECT_EQ(play, c.play) << c.format.rate << " after " << c.afterMs;
    EXPECT_EQ(write, c.write) << c.format.rate << " after " << c.afterMs;
  }
  // A stopped buffer's cursors stay where it stopped, both the same.
  P();
  auto b = S().CreateBuffer(kMono22, 44100);
  b->Play(true);
  Sleep(100);
  ASSERT_TRUE(b->Stop());
  Sleep(300);
  uint32_t play = 0, write = 0;
  ASSERT_TRUE(b->Positions(&play, &write));
  EXPECT_EQ(play, 2205u * 2);
  EXPECT_EQ(write, play);
  // 44100 equals the buffer size, so the position is refused. Seven bytes rounds down to 6, a
  // whole number of 2-byte frames.
  EXPECT_FALSE(b->SetPosition(44100));
  ASSERT_TRUE(b->SetPosition(7));  // rounded down to a whole frame
  ASSERT_TRUE(b->Positions(&play, &write));
  EXPECT_EQ(play, 6u);
}

TEST_F(HeadlessSoundTest, ChangesAreHeardFromTheirTime) {
  P();
  // 2205 samples loop every 100 ms, so every setting below lands on a known sample.
  auto b = Buffer(std::vector<int16_t>(2205, 10000));  // 100 ms, looping
  b->Play(true);
  Sleep(100);
  ASSERT_TRUE(b->SetVolume(-600));
  Sleep(100);
  ASSERT_TRUE(S().SetMasterVolume(32768));
  Sleep(100);
  // Written while locked from 300 ms on; heard from the Unlock at 350 ms.
  SoundRegions locked;
  // Only the Unlock makes new bytes audible. The 50 ms spent locked still play the old data at the
  // current levels.
  ASSERT_TRUE(b->Lock(0, 4410, &locked));
  const std::vector<int16_t> low(2205, -20000);
  std::memcpy(locked.first, low.data(), 4410);
  Sleep(50);
  ASSERT_TRUE(b->Unlock(locked));
  Sleep(50);
  ASSERT_TRUE(b->SetPan(kPanRight));  // a mono output hears half
  Sleep(100);
  ASSERT_TRUE(b->Stop());
  Sleep(100);
  const std::vector<int16_t> r = S().Record();
  ASSERT_EQ(r.size(), 13230u);
  // Volume is in hundredths of a decibel: −600 gives 10^(−600/2000) = 10^−0.3. Master scales
  // linearly by value / 65535.
  const double level = std::pow(10.0, -0.3), master = 32768.0 / 65535;
  // Each entry is the exclusive end sample of a stretch and its expected level. 7717 is the 350 ms
  // Unlock (350 × 22.05 = 7717.5), 8820 is the 400 ms pan, which halves the mono output, 11025 is
  // the stop and 13230 the 600 ms end.
  const std::pair<size_t, double> want[] = {{2205, 10000},
                                            {4410, 10000 * level},
                                            {7717, 10000 * level * master},  // 350 ms
                                            {8820, -20000 * level * master},
                                            {11025, -10000 * level * master},
                                            {13230, 0}};
  size_t k = 0;
  for (auto [end, value] : want) {
    for (; k < end; ++k) ASSERT_NEAR(r[k], value, 1.0) << k;
  }
  // Lock and Unlock add no log line; only settings, plays and stops do.
  EXPECT_EQ(Log(), (std::vector<std::string>{"0 buffer 1 22050 1 16 4410", "0 play 1 loop", "100 volume 1 -600",
                                             "200 master 32768", "400 pan 1 10000", "500 stop 1"}));
}

TEST_F(HeadlessSoundTest, TheLogHasEveryWriteAndEveryRealStop) {
  P();
  auto a = S().CreateBuffer(kMono22, 4410);
  S().SetMasterVolume(65535);
  // Setting the master volume to its current value is still logged.
  S().SetMasterVolume(65535);  // unchanged, still written
  a->Stop();                    // not playing: no line
  a->Play(false);
  // Play on a buffer that is already playing is logged and switches it to looping.
  a->Play(true);  // now looping
  Sleep(20);
  a->SetVolume(0);
  // Releasing a buffer that is still playing logs a stop at the moment of release.
  a.reset();  // released while playing
  EXPECT_EQ(Log(), (std::vector<std::string>{"0 buffer 1 22050 1 16 4410", "0 master 65535", "0 master 65535",
                                             "0 play 1 once", "0 play 1 loop", "20 volume 1 0", "20 stop 1"}));
}

TEST_F(HeadlessSoundTest, ALoopingWaveRepeatsSampleExact) {
  P();
  const std::vector<int16_t> tone = Tone(1000, 22050, 5512);  // 250 ms
  const std::string wav = PcmWav16(22050, 1, tone);
  ASSERT_TRUE(S().PlayWave(Span(wav), true));
  Sleep(2000);
  EXPECT_TRUE(S().WavePlaying());
  ASSERT_TRUE(S().StopWave());
  EXPECT_FALSE(S().WavePlaying());
  Sleep(10);
  const std::vector<int16_t> r = S().Record();
  ASSERT_EQ(r.size(), 44100u + 220);
  // 2000 ms is 44100 samples; the loop repeats the 5512-sample tone exactly, record[k] = tone[k
  // mod 5512]. The 220 samples after StopWave (10 ms) must be silent.
  for (size_t k = 0; k < 44100; ++k) ASSERT_EQ(r[k], tone[k % tone.size()]) << k;
  EXPECT_TRUE(std::all_of(r.begin() + 44100, r.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(HeadlessSoundTest, AWaveReplacesTheOneBeforeAndBadBytesLeaveItAlone) {
  P();
  const std::string a = PcmWav16(22050, 1, std::vector<int16_t>(100, 1000));
  // 4410 values in stereo are 2205 frames, 200 ms at 11025 Hz and 8820 bytes.
  const std::string b = PcmWav16(11025, 2, std::vector<int16_t>(4410, 500));  // 200 ms
  ASSERT_TRUE(S().PlayWave(Span(a), true));
  Sleep(10);
  struct Bad {
    std::string bytes;
    const char* error;
  };
  const Bad bad[] = {{"", "at least 12 bytes"},
                     {a.substr(0, a.size() - 2), "are present"},
                     {testsupport::RiffWave({{"fmt ", testsupport::FmtBody(17, 1, 22050, 4, 512)},
                                             {"data", std::string(512, '\0')}}),
                      "IMA ADPCM"}};
  // Each bad wave fails with its message, adds no log line and leaves the old wave playing.
  for (const Bad& x : bad) {
    std::string error;
    EXPECT_FALSE(S().PlayWave(Span(x.bytes), false, &error));
    EXPECT_NE(error.find(x.error), std::string::npos) << error;
    EXPECT_TRUE(S().WavePlaying());
  }
  Sleep(10);
  ASSERT_TRUE(S().PlayWave(Span(b), false));
  Sleep(199);
  EXPECT_TRUE(S().WavePlaying());
  Sleep(1);
  EXPECT_FALSE(S().WavePlaying());
  // StopWave with nothing playing still returns true but logs nothing.
  EXPECT_TRUE(S().StopWave());  // nothing playing: no line
  // Each wave is played through a buffer from the same id series. A new PlayWave stops the old
  // buffer first, at its own time.
  EXPECT_EQ(Log(), (std::vector<std::string>{"0 buffer 1 22050 1 16 200", "0 play 1 loop", "20 stop 1",
                                             "20 buffer 2 11025 2 16 8820", "20 play 2 once", "220 end 2"}));
  Sleep(10);
  const std::vector<int16_t> r = S().Record();
  // 230 ms of clock is 5071 samples. Sample 441 is 20 ms in: the last 1000 is at 440 and the new
  // wave starts at 441. Two channels of 500 are heard as 500, not 1000. 4410 samples (200 ms)
  // later it is silent.
  ASSERT_EQ(r.size(), 5071u);
  EXPECT_EQ(r[440], 1000);
  EXPECT_EQ(r[441], 500);  // 20 ms: the new wave, both channels heard as one
  EXPECT_EQ(r[441 + 4409], 500);
  EXPECT_EQ(r[441 + 4410], 0);
}

TEST_F(HeadlessSoundTest, LockHandsOutWrappingRegionsOneLockAtATime) {
  P();
  auto b = Buffer({1, 2, 3, 4, 5, 6, 7, 8});
  SoundRegions r;
  // 16-byte buffer: 12 + 8 runs 4 bytes past the end, so 4 bytes (samples 7 and 8) come from the
  // end and 4 bytes (samples 1 and 2) from the start.
  ASSERT_TRUE(b->Lock(12, 8, &r));
  ASSERT_EQ(r.firstBytes, 4u);
  ASSERT_EQ(r.secondBytes, 4u);
  ASSERT_NE(r.second, nullptr);
  int16_t seen[4];
  std::memcpy(seen, r.first, 4);
  std::memcpy(seen + 2, r.second, 4);
  EXPECT_EQ(std::vector<int16_t>(seen, seen + 4), (std::vector<int16_t>{7, 8, 1, 2}));
  SoundRegions other;
  EXPECT_FALSE(b->Lock(0, 2, &other));  // already locked
  // A region that does not match the lock's pointers is refused and the lock stays held, so the
  // real Unlock below still succeeds.
  SoundRegions forged = r;
  forged.first = reinterpret_cast<uint8_t*>(seen);
  EXPECT_FALSE(b->Unlock(forged));
  const int16_t put[4] = {-7, -8, -1, -2};
  std::memcpy(r.first, put, 4);
  std::memcpy(r.second, put + 2, 4);
  ASSERT_TRUE(b->Unlock(r));
  EXPECT_FALSE(b->Unlock(r));  // not locked any more
  ASSERT_TRUE(b->Lock(0, 16, &r));
  EXPECT_EQ(r.second, nullptr);
  EXPECT_EQ(r.secondBytes, 0u);
  int16_t all[8];
  std::memcpy(all, r.first, 16);
  // The writes land where the regions pointed: −7 and −8 at the end, −1 and −2 at the start.
  EXPECT_EQ(std::vector<int16_t>(all, all + 8), (std::vector<int16_t>{-1, -2, 3, 4, 5, 6, -7, -8}));
  ASSERT_TRUE(b->Unlock(r));
  // An offset at the size, zero bytes, more bytes than the size, and a wrapping range longer than
  // the buffer are all refused, as is a null region pointer.
  for (auto [offset, bytes] : {std::pair<uint32_t, uint32_t>{16, 2}, {0, 0}, {0, 17}, {15, 17}}) {
    EXPECT_FALSE(b->Lock(offset, bytes, &r)) << offset << "+" << bytes;
  }
  EXPECT_FALSE(b->Lock(0, 2, nullptr));
}

TEST_F(HeadlessSoundTest, MalformedRequestsFail) {
  P();
  struct Make {
    SoundFormat format;
    uint32_t bytes;
  };
  // Refused: rates outside 4000–48000, 3 channels, 12 bits, sizes that are not whole frames (6
  // bytes at block 4, 3 at block 2), zero bytes and more than kMaxSoundBufferBytes. Each gives a
  // non-empty error.
  const Make bad[] = {{{3999, 1, 16}, 100},  {{48001, 1, 16}, 100}, {{22050, 3, 16}, 96},
                      {{22050, 1, 12}, 100}, {{22050, 2, 16}, 6},   {kMono22, 0},
                      {kMono22, 3},          {{22050, 1, 8}, kMaxSoundBufferBytes + 1}};
  for (const Make& m : bad) {
    std::string error;
    EXPECT_EQ(S().CreateBuffer(m.format, m.bytes, &error), nullptr) << m.format.rate << " " << m.bytes;
    EXPECT_FALSE(error.empty());
  }
  // 48000 Hz stereo 8-bit has a 2-byte frame, so a 2-byte buffer is one frame.
  auto b = S().CreateBuffer({48000, 2, 8}, 2);
  ASSERT_TRUE(b);
  // Buffer volume takes −10000 to 0 and pan −10000 to 10000. A refused master volume of 65536
  // leaves the master at 65535.
  EXPECT_FALSE(b->SetVolume(-10001));
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_TRUE(b->SetVolume(-10000));
  EXPECT_FALSE(b->SetPan(10001));
  EXPECT_FALSE(b->SetPan(-10001));
  EXPECT_FALSE(S().SetMasterVolume(65536));
  EXPECT_EQ(S().MasterVolume(), 65535u);
}

TEST_F(HeadlessSoundTest, OptionsTakeTheDeviceOrItsMasterVolumeAway) {
  const std::vector<int16_t> ones(2205, 1000);
  const std::string wav = PcmWav16(22050, 1, ones);
  {
    // noSound removes the device: every call fails with "no sound device" and nothing is logged.
    CommonOptions o;
    o.noSound = true;
    P(o);
    EXPECT_FALSE(S().Available());
    EXPECT_FALSE(S().HasMasterVolume());
    EXPECT_FALSE(S().SetMasterVolume(100));
    std::string error;
    EXPECT_EQ(S().CreateBuffer(kMono22, 100, &error), nullptr);
    EXPECT_EQ(error, "no sound device");
    EXPECT_FALSE(S().PlayWave(Span(wav), false, &error));
    EXPECT_EQ(error, "no sound device");
    EXPECT_FALSE(S().WavePlaying());
    EXPECT_TRUE(Log().empty());
  }
  {
    // noMixer keeps the device but drops master volume: sound plays at full level and no master
    // line appears.
    CommonOptions o;
    o.noMixer = true;
    P(o);
    EXPECT_TRUE(S().Available());
    EXPECT_FALSE(S().HasMasterVolume());
    EXPECT_FALSE(S().SetMasterVolume(0));
    ASSERT_TRUE(S().PlayWave(Span(wav), false));
    Sleep(10);
    EXPECT_EQ(S().Record()[0], 1000);  // full level
    EXPECT_EQ(Log().size(), 2u);       // buffer, play: no master line
  }
  {
    // A master volume of 0 from the options silences everything that plays.
    CommonOptions o;
    o.masterVolume = 0;
    P(o);
    EXPECT_TRUE(S().HasMasterVolume());
    EXPECT_EQ(S().MasterVolume(), 0u);
    ASSERT_TRUE(S().PlayWave(Span(wav), false));
    Sleep(10);
    const std::vector<int16_t> r = S().Record();
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](int16_t s) { return s == 0; }));
  }
}

TEST_F(HeadlessSoundTest, ABufferThatOutlivesItsDeviceFails) {
  P();
  auto b = S().CreateBuffer(kMono22, 100);
  ASSERT_TRUE(b);
  b->Play(true);
  // The platform is destroyed while the buffer is held and playing; afterwards its calls fail,
  // size() still answers, and releasing it is the last step.
  platform_.reset();
  SoundRegions r;
  EXPECT_FALSE(b->Lock(0, 2, &r));
  EXPECT_FALSE(b->Play(false));
  EXPECT_FALSE(b->Playing());
  uint32_t play = 0;
  EXPECT_FALSE(b->Positions(&play, nullptr));
  EXPECT_EQ(b->size(), 100u);
  b.reset();
}

TEST_F(HeadlessSoundTest, BuffersWorkFromAnotherThreadWhileTimeGoesOn) {
  P();
  // 176400 bytes is 88200 frames, a 4-second ring.
  auto b = S().CreateBuffer(kMono22, 4 * 44100);
  ASSERT_TRUE(b->Play(true));
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread refill([&] {
    for (int i = 0; i < 2000; ++i) {
      uint32_t play = 0, write = 0;
      SoundRegions r;
      // Each pass locks 4410 bytes (100 ms) half the ring ahead of the write cursor. Any failed
      // Positions, Lock or Unlock is counted, and none may fail.
      if (!b->Positions(&play, &write) || !b->Lock((write + 2 * 44100) % (4 * 44100), 4410, &r)) {
        ++failures;
        continue;
      }
      std::memset(r.first, i & 0xFF, r.firstBytes);
      if (r.second) std::memset(r.second, i & 0xFF, r.secondBytes);
      if (!b->Unlock(r)) ++failures;
    }
    done = true;
  });
  int32_t volume = 0;
  // Meanwhile the main thread advances the clock, changes both volumes and reads the record.
  // Master takes the counter's low 16 bits and buffer volume stays in −9999 to 0, so these calls
  // do not fail for range.
  while (!done) {
    Sleep(1);
    S().SetMasterVolume(static_cast<uint32_t>(volume & 0xFFFF));
    b->SetVolume(-(volume++ % 10000));
    S().Record();
  }
  refill.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(b->Playing());
}

TEST_F(HeadlessSoundTest, AToneStreamedThroughAFourSecondRingComesOutSampleExact) {
  P();
  Sleep(37);
  const std::vector<int16_t> tone = Tone(440, 22050, 10 * 22050);
  const testsupport::StreamReport report = testsupport::StreamSound(*platform_, tone);
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.refillsOverPlay, 0);
  EXPECT_GE(report.refills, 7);  // 10 s of sound after the first three
  const std::vector<int16_t> r = S().Record();
  // 37 ms × 22050 / 1000 = 815.85, so the stream is heard from sample 815, with silence before and
  // after it.
  const size_t start = 37 * 22050 / 1000;
  ASSERT_GE(r.size(), start + tone.size());
  for (size_t k = 0; k < start; ++k) ASSERT_EQ(r[k], 0) << k;
  for (size_t k = 0; k < tone.size(); ++k) ASSERT_EQ(r[start + k], tone[k]) << k;
  for (size_t k = start + tone.size(); k < r.size(); ++k) ASSERT_EQ(r[k], 0) << k;
  // Stopped within one poll of the end.
  EXPECT_GE(report.stoppedMs, 37u + 10000);
  EXPECT_LE(report.stoppedMs, 37u + 10000 + 50);
}


TEST_F(HeadlessSoundTest, ThePrimaryFormatNeedsTheExclusiveLevelOfAWindow) {
  P();
  // Window 0 cannot get a level. With no level set, no primary buffer can be made.
  EXPECT_FALSE(S().SetCooperativeLevel(0, SoundLevel::Exclusive));
  EXPECT_EQ(S().CreatePrimaryBuffer(), nullptr);  // no window has a level yet
  ASSERT_TRUE(S().SetCooperativeLevel(7, SoundLevel::Normal));
  std::unique_ptr<PrimarySoundBuffer> primary = S().CreatePrimaryBuffer();
  ASSERT_NE(primary, nullptr);
  // A primary buffer made under the normal level cannot change format; after the exclusive level
  // it can, but a 3-channel format is still refused.
  EXPECT_FALSE(primary->SetFormat(kMono22));
  ASSERT_TRUE(S().SetCooperativeLevel(7, SoundLevel::Exclusive));
  EXPECT_EQ(S().LevelOf(7), SoundLevel::Exclusive);
  EXPECT_FALSE(primary->SetFormat({22050, 3, 16}));
  EXPECT_TRUE(primary->SetFormat({44100, 2, 16}));
  EXPECT_EQ(primary->format(), (SoundFormat{44100, 2, 16}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"0 level 7 normal", "0 level 7 exclusive", "0 primary 44100 2 16"}));
  // Without a device none of it is there.
  CommonOptions quiet;
  quiet.noSound = true;
  // A platform rebuilt with noSound refuses levels and primary buffers.
  P(quiet);
  EXPECT_FALSE(S().Available());
  EXPECT_FALSE(S().SetCooperativeLevel(7, SoundLevel::Normal));
  EXPECT_EQ(S().CreatePrimaryBuffer(), nullptr);
}

TEST_F(HeadlessSoundTest, EveryCallFailsOnDemandAndOnlyOnce) {
  using Call = std::function<bool(HeadlessSound&, SoundBuffer&)>;
  const std::vector<std::pair<SoundCall, Call>> cases = {
      {SoundCall::Open, [](HeadlessSound& s, SoundBuffer&) { return s.Available(); }},
      {SoundCall::CooperativeLevel, [](HeadlessSound& s, SoundBuffer&) { return s.SetCooperativeLevel(3, SoundLevel::Exclusive); }},
      {SoundCall::CreatePrimary, [](HeadlessSound& s, SoundBuffer&) { return s.CreatePrimaryBuffer() != nullptr; }},
      {SoundCall::PrimaryFormat, [](HeadlessSound& s, SoundBuffer&) { return s.CreatePrimaryBuffer()->SetFormat(kMono22); }},
      {SoundCall::CreateBuffer, [](HeadlessSound& s, SoundBuffer&) { return s.CreateBuffer(kMono22, 64) != nullptr; }},
      {SoundCall::Lock, [](HeadlessSound&, SoundBuffer& b) {
         SoundRegions r;
         return b.Lock(0, 4, &r) && b.Unlock(r);
       }},
      {SoundCall::Play, [](HeadlessSound&, SoundBuffer& b) { return b.Play(true); }},
      {SoundCall::Stop, [](HeadlessSound&, SoundBuffer& b) { return b.Stop(); }},
      {SoundCall::SetPosition, [](HeadlessSound&, SoundBuffer& b) { return b.SetPosition(2); }},
      {SoundCall::Positions, [](HeadlessSound&, SoundBuffer& b) { return b.Positions(nullptr, nullptr); }},
      {SoundCall::Playing, [](HeadlessSound&, SoundBuffer& b) { return b.Play(true) && b.Playing(); }},
      {SoundCall::Volume, [](HeadlessSound&, SoundBuffer& b) { return b.SetVolume(-100); }},
      {SoundCall::Pan, [](HeadlessSound&, SoundBuffer& b) { return b.SetPan(100); }},
      {SoundCall::Frequency, [](HeadlessSound&, SoundBuffer& b) { return b.SetFrequency(11025); }},
      {SoundCall::Status, [](HeadlessSound&, SoundBuffer& b) {
         uint32_t f = 0;
         return b.Status(&f);
       }},
      {SoundCall::Restore, [](HeadlessSound&, SoundBuffer& b) { return b.Restore(); }},
      {SoundCall::StartWorker, [](HeadlessSound& s, SoundBuffer&) { return s.StartWorker(50, [] {}) != nullptr; }},
  };
  for (const auto& [kind, call] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    P();
    ASSERT_TRUE(S().SetCooperativeLevel(3, SoundLevel::Exclusive));
    auto b = S().CreateBuffer(kMono22, 64);
    ASSERT_TRUE(b);
    const uint64_t before = S().CallCount(kind);
    // Run once without a fault to learn how far this call moves its counter.
    ASSERT_TRUE(call(S(), *b)) << "works without a fault";
    const uint64_t perCall = S().CallCount(kind) - before;
    ASSERT_GE(perCall, 1u);
    // Arms a failure on the next counted call of this kind. The call after it works again, so each
    // armed fault fires once.
    S().FailCall(kind, S().CallCount(kind) + 1);
    EXPECT_FALSE(call(S(), *b));
    EXPECT_TRUE(call(S(), *b));
  }
}

TEST_F(HeadlessSoundTest, ALostBufferStopsFailsAndComesBackSilent) {
  P();
  const std::vector<int16_t> tone = Tone(441, 22050, 2205);
  // 2205 samples, a 100 ms loop.
  auto b = Buffer(tone);
  ASSERT_TRUE(b->Play(true));
  Sleep(50);
  uint32_t flags = 0;
  ASSERT_TRUE(b->Status(&flags));
  EXPECT_EQ(flags, kSoundStatusPlaying | kSoundStatusLooping);
  S().LoseBuffers();
  ASSERT_TRUE(b->Status(&flags));
  // A lost buffer reports only the lost flag, with playing and looping cleared, and refuses Lock
  // and Play.
  EXPECT_EQ(flags, kSoundStatusLost);
  SoundRegions r;
  EXPECT_FALSE(b->Lock(0, 2, &r));
  EXPECT_FALSE(b->Play(true));
  Sleep(50);
  ASSERT_TRUE(b->Restore());
  ASSERT_TRUE(b->Status(&flags));
  // Restore clears every flag. The buffer then plays from memory that is now all zero.
  EXPECT_EQ(flags, 0u);
  ASSERT_TRUE(b->Play(true));
  Sleep(50);
  const std::vector<int16_t> record = S().Record();
  // 150 ms of clock is 3307 samples. The loss at 50 ms falls inside sample 1102 (50 × 22.05 =
  // 1102.5), so that sample is checked by neither loop.
  ASSERT_EQ(record.size(), 3307u);
  for (size_t k = 0; k < 1102; ++k) ASSERT_EQ(record[k], tone[k]) << k;
  // Silent from the loss on: nothing played while lost, the restored memory is empty.
  for (size_t k = 1103; k < record.size(); ++k) ASSERT_EQ(record[k], 0) << k;
  const std::vector<std::string> log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "50 lost 1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "100 restore 1"), log.end());
}

TEST_F(HeadlessSoundTest, TheFrequencySetsThePace) {
  P();
  auto b = Buffer(std::vector<int16_t>(22050, 1000));
  // 100 Hz is refused. At 11025 Hz a 22050 Hz buffer moves 11025 frames (22050 bytes) in one
  // second.
  EXPECT_FALSE(b->SetFrequency(100));
  ASSERT_TRUE(b->SetFrequency(11025));
  ASSERT_TRUE(b->Play(true));
  Sleep(1000);
  uint32_t play = 0;
  ASSERT_TRUE(b->Positions(&play, nullptr));
  EXPECT_EQ(play, 11025u * 2);
}

TEST_F(HeadlessSoundTest, ABufferRecordHoldsTheFramesItPlayedInOrder) {
  P();
  // Buffer records keep, per buffer id, the bytes each buffer played in order. Ids start at 1 in
  // creation order, and an unknown id gives an empty record.
  S().KeepBufferRecords();
  std::vector<int16_t> ramp(300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 7);
  auto once = Buffer(ramp);
  auto looping = Buffer(ramp);
  ASSERT_TRUE(once->Play(false));
  ASSERT_TRUE(looping->Play(true));
  // 50 ms at 22050 Hz is 1102 frames: the one-shot plays its 300 frames once, while the loop wraps
  // through the ramp.
  Sleep(50);  // 1102 frames
  auto samples = [&](uint32_t id) {
    const std::vector<uint8_t> bytes = S().BufferRecord(id);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  };
  EXPECT_EQ(samples(1), ramp);
  const std::vector<int16_t> loop = samples(2);
  ASSERT_EQ(loop.size(), 1102u);
  for (size_t k = 0; k < loop.size(); ++k) ASSERT_EQ(loop[k], ramp[k % ramp.size()]) << k;
  EXPECT_TRUE(S().BufferRecord(9).empty());
}

TEST_F(HeadlessSoundTest, WorkersTickInTimeOrderWithTheClockAtTheirTime) {
  P();
  std::vector<std::string> ticks;
  // a ticks every 50 ms from 0; b, started at 10 ms, every 30 ms from there.
  auto a = S().StartWorker(50, [&] {
    ticks.push_back("a" + std::to_string(platform_->clock().NowMs()));
    // A tick that sleeps moves the clock but runs no other tick inside it.
    platform_->clock().Sleep(5);
  });
  Sleep(10);
  auto b = S().StartWorker(30, [&] { ticks.push_back("b" + std::to_string(platform_->clock().NowMs())); });
  // A period of 0 is refused.
  EXPECT_EQ(S().StartWorker(0, [] {}), nullptr);
  Sleep(90);
  // b's tick of 70 waits for a's sleep; at 100 a goes first (started first) and b follows when a's sleep ends.
  EXPECT_EQ(ticks, (std::vector<std::string>{"b40", "a50", "b70", "a100", "b105"}));
  // A wait for messages moves the clock as a sleep does.
  ticks.clear();
  // The clock stands at 105, so waiting to 145 runs only b at 130.
  platform_->windows().WaitMessage(platform_->clock().NowMs() + 40);
  EXPECT_EQ(ticks, (std::vector<std::string>{"b130"}));
  a->Stop();
  ticks.clear();
  Sleep(100);
  // With a stopped, only b ticks: 160, 190 and 220 fall in 145–245.
  EXPECT_EQ(ticks, (std::vector<std::string>{"b160", "b190", "b220"}));
  // Releasing the worker stops it too: no tick in the next 100 ms.
  b.reset();
  ticks.clear();
  Sleep(100);
  EXPECT_TRUE(ticks.empty());
}

TEST(ThreadSoundWorker, TicksOnItsOwnThreadUntilStopped) {
  std::atomic<int> ticks{0};
  std::atomic<bool> otherThread{true};
  const std::thread::id self = std::this_thread::get_id();
  // A real thread with a 5 ms period. A tick running on the test thread clears otherThread.
  ThreadSoundWorker worker(5, [&] {
    if (std::this_thread::get_id() == self) otherThread = false;
    ++ticks;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ticks < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.Stop();
  const int stopped = ticks;
  EXPECT_GE(stopped, 3);
  EXPECT_TRUE(otherThread);
  // 30 ms after Stop, six periods, the count must not have moved.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ticks, stopped);
}

}  // namespace
}  // namespace platform::headless
