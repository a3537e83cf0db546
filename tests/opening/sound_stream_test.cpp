// The opening's streamed sound on the headless device: start-up and its
// failures, the working memory, the music's loop, the voices' ends, a new
// sound over an old one, refused formats, and a lost buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "formats/wav.h"
#include "opening/sound_stream.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/sox.h"
#include "tools/soundkit/soundkit.h"

namespace opening {
namespace {

using platform::SoundCall;
using platform::headless::HeadlessPlatform;

// Sample k of a test sound: every value differs within 65,536 samples.
std::vector<int16_t> Numbered(size_t n) {
  std::vector<int16_t> s(n);
  // Multiplying by the odd number 3 is one-to-one modulo 65,536, which keeps the values apart; the
  // cast wraps values past 32,767.
  for (size_t k = 0; k < n; ++k) s[k] = static_cast<int16_t>(k * 3 + 1);
  return s;
}

// A voice of `seconds` as the archive stores them, and its samples as the
// compression manager decodes the whole file at once.
struct Voice {
  std::vector<uint8_t> wav;
  std::vector<int16_t> samples;
};
Voice MakeVoice(double seconds, double hz) {
  soundkit::Track track(static_cast<size_t>(seconds * 22050));
  // A half-scale sine at 22,050 samples a second, encoded as IMA ADPCM by the tool kit.
  for (size_t k = 0; k < track.size(); ++k) track.samples()[k] = static_cast<float>(0.5 * std::sin(k * hz * 6.2831853 / 22050));
  Voice v;
  v.wav = soundkit::ImaWav(track);
  formats::WavInfo info;
  EXPECT_TRUE(formats::WalkWav(v.wav, &info, nullptr));
  platform::AudioCodec codec;
  auto stream = codec.Open(info.format, *codec.SuggestPcm(info.format), nullptr);
  std::vector<uint8_t> pcm(stream->DecodedSize(info.data_size));
  // A single conversion over the whole data with the block-align and end flags, so the short last
  // block is decoded too; produced counts bytes, two per sample.
  const platform::ConvertResult r = stream->Convert(std::span(v.wav).subspan(info.data_start, info.data_size), pcm,
                                                    platform::kConvertBlockAlign | platform::kConvertEnd);
  v.samples.resize(r.produced / 2);
  std::memcpy(v.samples.data(), pcm.data(), v.samples.size() * 2);
  return v;
}

class SoundStreams : public ::testing::Test {
 protected:
  HeadlessPlatform& Start(bool sound = true) {
    // Tears down the previous streams and system first, since they were built on the platform that
    // is about to be replaced.
    TearDown();
    platform::CommonOptions o;
    o.headless = true;
    o.noSound = !sound;
    o.root = ::testing::TempDir() + "oxa-ovt-sound";
    platform_ = std::make_unique<HeadlessPlatform>(o);
    // Both records are kept so that Record() and BufferRecord() have data to return later.
    platform_->headlessSound().KeepRecord();
    platform_->headlessSound().KeepBufferRecords();
    system_ = std::make_unique<SoundSystem>(*platform_);
    return *platform_;
  }
  void TearDown() override {
    // The streams go before the system they were created with; the platform stays until Start
    // replaces it.
    music_.reset();
    voice_.reset();
    system_.reset();
  }
  platform::headless::HeadlessSound& Device() { return platform_->headlessSound(); }
  SoundStream& Music() {
    // Music needs a started system; unlike VoiceStream, it expects Startup to succeed.
    EXPECT_EQ(system_->Startup(1, kMusicFormat), kSoundStarted);
    music_ = std::make_unique<SoundStream>(*system_);
    EXPECT_TRUE(music_->Create(kMusicFormat, kMusicReadBuffer));
    return *music_;
  }
  AdpcmStream& VoiceStream() {
    // Starts the system only if needed and ignores the result, so the no-sound test can still
    // build a voice stream.
    if (!system_->started()) system_->Startup(1, kMusicFormat);
    voice_ = std::make_unique<AdpcmStream>(*system_);
    voice_->SetSourceFormat(VoiceSourceFormat());
    return *voice_;
  }
  // The entry inside a larger file, 100 bytes in.
  static SoundSource Source(const std::vector<uint8_t>& entry) {
    // Padding of 0xEE before and after the entry makes any read outside offset 100 and the entry's
    // length come out as wrong samples.
    std::vector<uint8_t> file(100, 0xEE);
    file.insert(file.end(), entry.begin(), entry.end());
    file.resize(file.size() + 50, 0xEE);
    return {std::make_shared<formats::MemoryFile>(std::move(file)), 100, entry.size()};
  }
  static SoundSource Source(const std::vector<int16_t>& samples, std::optional<formats::WavLoop> loop = {}) {
    return Source(formats::WritePcmWav(samples, 22050, loop));
  }
  void Sleep(uint32_t ms) { platform_->clock().Sleep(ms); }
  // Sleeps in polls of 10 ms until the stream no longer plays: the clock then.
  uint32_t UntilSilent(SoundStream& s, uint32_t limitMs) {
    // limitMs is a clock reading, not a duration; the loop can pass it by up to one 10 ms poll.
    while (s.Status() & platform::kSoundStatusPlaying) {
      if (platform_->clock().NowMs() > limitMs) break;
      Sleep(10);
    }
    return platform_->clock().NowMs();
  }
  std::vector<int16_t> BufferRecord(uint32_t id) {
    const std::vector<uint8_t> bytes = Device().BufferRecord(id);
    // Two bytes make one sample; an odd last byte is dropped.
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }

  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<SoundSystem> system_;
  std::unique_ptr<SoundStream> music_;
  std::unique_ptr<AdpcmStream> voice_;
};

TEST_F(SoundStreams, StartupReportsTheStepThatFailedAndLeavesNothingBehind) {
  // fault names a device call and which occurrence of it fails: the first CooperativeLevel call
  // sets the exclusive level, the second the normal one.
  const struct {
    const char* what;
    std::optional<std::pair<SoundCall, uint64_t>> fault;
    bool refuseReserve;
    bool sound;
    int result;
  } cases[] = {
      {"all well", std::nullopt, false, true, kSoundStarted},
      {"no device", std::nullopt, false, false, kSoundNoDevice},
      {"device refused", std::pair{SoundCall::Open, 1}, false, true, kSoundNoDevice},
      {"exclusive level refused", std::pair{SoundCall::CooperativeLevel, 1}, false, true, kSoundLevelRefused},
      {"no primary buffer", std::pair{SoundCall::CreatePrimary, 1}, false, true, kSoundNoPrimary},
      {"format refused", std::pair{SoundCall::PrimaryFormat, 1}, false, true, kSoundFormatRefused},
      {"normal level refused", std::pair{SoundCall::CooperativeLevel, 2}, false, true, kSoundLevelRefused},
      {"no working memory", std::nullopt, true, true, kSoundNoAddressSpace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new platform and system for each case, so fault counts and records start afresh.
    Start(c.sound);
    if (c.fault) Device().FailCall(c.fault->first, c.fault->second);
    system_->arena.faults.refuseReserve = c.refuseReserve;
    EXPECT_EQ(system_->Startup(5, kMusicFormat), c.result);
    EXPECT_EQ(system_->started(), c.result == kSoundStarted);
    EXPECT_EQ(system_->arena.reserved(), c.result == kSoundStarted);
    // Whichever step fails, the level for the value passed to Startup ends as Normal, and memory
    // stays reserved only when start-up succeeded.
    EXPECT_EQ(Device().LevelOf(5), platform::SoundLevel::Normal);
  }
}

TEST_F(SoundStreams, WorkingMemoryIsCommittedIn64KPiecesOfThreeMegabytes) {
  SoundArena a;
  EXPECT_FALSE(a.Commit(1));  // nothing reserved
  ASSERT_TRUE(a.Reserve());
  // Commits round up to whole 65,536-byte pieces: 1 byte takes one piece, and 524,288 bytes take
  // exactly eight.
  EXPECT_TRUE(a.Commit(1));
  EXPECT_EQ(a.committed(), 65536u);
  EXPECT_TRUE(a.Commit(512 * 1024));
  EXPECT_EQ(a.committed(), 65536u + 524288u);
  // One byte beyond what is still reserved is refused; exactly the remainder is taken.
  EXPECT_FALSE(a.Commit(SoundArena::kReserveBytes - a.committed() + 1));
  EXPECT_TRUE(a.Commit(SoundArena::kReserveBytes - a.committed()));
  EXPECT_FALSE(a.Commit(1));
  // Decommitting a single byte frees a whole piece again, so 65,536 more bytes fit.
  a.Decommit(1);
  EXPECT_TRUE(a.Commit(65536));
  SoundArena b;
  // With refuseCommit 1, one commit after the first is refused, and later commits succeed again.
  b.faults.refuseCommit = 1;
  ASSERT_TRUE(b.Reserve());
  EXPECT_TRUE(b.Commit(1));
  EXPECT_FALSE(b.Commit(1));  // the second is refused
  EXPECT_TRUE(b.Commit(1));
  b.faults.refuseReserve = true;
  EXPECT_FALSE(b.Reserve());
}

TEST_F(SoundStreams, TheMusicsLoopPlaysOnPastItsDataWithTheLoopsBytes) {
  const std::vector<int16_t> music = Numbered(55125);  // 2.5 s, looping from 1 s on
  // The smaller read buffer of 6000 makes refills fall at other places in the file and in the
  // loop.
  for (uint32_t readBuffer : {kMusicReadBuffer, 6000u}) {
    SCOPED_TRACE(readBuffer);
    Start();
    ASSERT_EQ(system_->Startup(1, kMusicFormat), kSoundStarted);
    music_ = std::make_unique<SoundStream>(*system_);
    ASSERT_TRUE(music_->Create(kMusicFormat, readBuffer));
    ASSERT_TRUE(music_->Prepare(Source(music, formats::WavLoop{22050, 55125})));
    ASSERT_TRUE(music_->Play());
    // Nine seconds are 198,450 samples: the first 55,125 play straight, then the 33,075-sample
    // loop from sample 22,050 repeats.
    Sleep(9000);
    EXPECT_TRUE(music_->Status() & platform::kSoundStatusPlaying);
    const std::vector<int16_t> r = Device().Record();
    ASSERT_EQ(r.size(), 9u * 22050);
    for (size_t k = 0; k < r.size(); ++k) {
      // Past the data, sample k comes from the loop: k = 55,125 plays music[22,050], and k =
      // 88,200 plays it again.
      const int16_t want = k < music.size() ? music[k] : music[22050 + (k - music.size()) % 33075];
      ASSERT_EQ(r[k], want) << k;
    }
  }
}

TEST_F(SoundStreams, AVoiceStopsOnceThePlayCursorPassedItsEndAndNeverPlaysBytesNotDecoded) {
  // endInFirstFill says whether Prepare's first fill already reaches the file's end: for 5.3 s it
  // does not, for 1.2 s and 0.02 s it does.
  const struct {
    double seconds;
    bool endInFirstFill;
  } cases[] = {{5.3, false}, {1.2, true}, {0.02, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Start();
    const Voice v = MakeVoice(c.seconds, 330);
    AdpcmStream& s = VoiceStream();
    // The clock stands at 20 ms when playback starts, hence the 20 in the bounds below.
    Sleep(20);
    ASSERT_TRUE(s.Prepare(Source(v.wav)));
    EXPECT_EQ(s.endFlag(), c.endInFirstFill);
    ASSERT_TRUE(s.Play());
    const uint32_t ms = static_cast<uint32_t>(v.samples.size() * 1000 / 22050);
    const uint32_t stopped = UntilSilent(s, 20 + ms + 500);
    // Stopped at the first refill tick after the end was played.
    EXPECT_GE(stopped, 20 + ms);
    EXPECT_LE(stopped, 20 + ms + 60);
    // In buffer record 1 the decoded samples come first, and everything written after them must be
    // silence.
    const std::vector<int16_t> played = BufferRecord(1);
    ASSERT_GE(played.size(), v.samples.size());
    for (size_t k = 0; k < v.samples.size(); ++k) ASSERT_EQ(played[k], v.samples[k]) << k;
    for (size_t k = v.samples.size(); k < played.size(); ++k) ASSERT_EQ(played[k], 0) << k;
    // The same samples as an outside decoder makes of the file.
    if (testsupport::HaveSox()) {
      // SoxSamples decodes the same file with SoX, and its samples must equal what was played.
      const std::optional<std::vector<int16_t>> sox = testsupport::SoxSamples(v.wav, "ovt-voice");
      ASSERT_TRUE(sox.has_value());
      ASSERT_EQ(sox->size(), v.samples.size());
      EXPECT_TRUE(std::equal(sox->begin(), sox->end(), played.begin()));
    }
  }
}

TEST_F(SoundStreams, ANewVoiceStopsTheOldAndKeepsNothingOfIt) {
  Start();
  const Voice longer = MakeVoice(4.0, 300), shorter = MakeVoice(0.5, 500), last = MakeVoice(3.5, 440);
  AdpcmStream& s = VoiceStream();
  ASSERT_TRUE(s.Prepare(Source(longer.wav)));
  ASSERT_TRUE(s.Play());
  // After one second, exactly 22,050 samples of the first voice are expected before the second
  // voice's samples begin.
  Sleep(1000);
  // The second voice, half a second, ends within its first fill...
  ASSERT_TRUE(s.Prepare(Source(shorter.wav)));
  ASSERT_TRUE(s.Play());
  const uint32_t stopped = UntilSilent(s, 3000);
  // The half-second voice, started at 1000 ms, must stop by 1,560 ms: 500 ms of sound plus one
  // refill tick.
  EXPECT_LE(stopped, 1000u + 500 + 60);
  // ...and the voice after it is heard whole: no end of the one before cuts it off.
  Sleep(200);
  const uint32_t started = platform_->clock().NowMs();
  ASSERT_TRUE(s.Prepare(Source(last.wav)));
  EXPECT_FALSE(s.endFlag());
  ASSERT_TRUE(s.Play());
  // A stale end left over from the voice before would cut this one off before 3.5 s had passed.
  EXPECT_GE(UntilSilent(s, 10000), started + 3500);
  const std::vector<int16_t> played = BufferRecord(1);
  ASSERT_GE(played.size(), 22050u + shorter.samples.size());
  for (size_t k = 0; k < 22050; ++k) ASSERT_EQ(played[k], longer.samples[k]) << k;
  for (size_t k = 0; k < shorter.samples.size(); ++k) ASSERT_EQ(played[22050 + k], shorter.samples[k]) << k;
}

TEST_F(SoundStreams, AFileInAnotherFormatIsRefusedAndPlaysNothing) {
  Start();
  AdpcmStream& voice = VoiceStream();
  SoundStream& music = Music();
  const Voice v = MakeVoice(2.0, 300);
  ASSERT_TRUE(voice.Prepare(Source(v.wav)));
  ASSERT_TRUE(voice.Play());
  // PCM for the voice: refused, and the voice before is over.
  EXPECT_FALSE(voice.Prepare(Source(Numbered(22050))));
  EXPECT_FALSE(voice.Play());
  EXPECT_EQ(voice.Status(), 0u);
  // ADPCM, 11 kHz PCM, stereo PCM and a broken file for the music.
  std::vector<int16_t> pair(44100);
  // An IMA ADPCM file, 11,025 Hz PCM and the first 30 bytes of a file must each fail Prepare for
  // the music.
  const std::vector<std::vector<uint8_t>> refused = {
      v.wav, formats::WritePcmWav(Numbered(11025), 11025), std::vector<uint8_t>(v.wav.begin(), v.wav.begin() + 30)};
  for (const auto& wav : refused) {
    EXPECT_FALSE(music.Prepare(Source(wav)));
    EXPECT_FALSE(music.Play());
    EXPECT_EQ(music.Status(), 0u);
  }
  Sleep(500);
  const std::vector<int16_t> r = Device().Record();
  // The output stays all zeros: nothing reached the device from either refused stream.
  for (size_t k = 0; k < r.size(); ++k) ASSERT_EQ(r[k], 0) << k;
}

TEST_F(SoundStreams, WithoutSoundNothingPlaysAndTheStatusIsNought) {
  Start(false);
  // Without a device, start-up fails and neither stream kind gets ready: Prepare and Play fail,
  // Status is 0, and Create fails.
  EXPECT_EQ(system_->Startup(1, kMusicFormat), kSoundNoDevice);
  AdpcmStream& voice = VoiceStream();
  EXPECT_FALSE(voice.Prepare(Source(MakeVoice(1.0, 300).wav)));
  EXPECT_FALSE(voice.Play());
  EXPECT_EQ(voice.Status(), 0u);
  SoundStream music(*system_);
  EXPECT_FALSE(music.Create(kMusicFormat, kMusicReadBuffer));
}

TEST_F(SoundStreams, ALostBufferIsRestoredAtTheNextTickAndPlaysOnFromWhereReadingStood) {
  std::vector<int16_t> music(60000);
  // Sample k holds k, so the cast back to 16 bits below reads its place in the file even past
  // 32,767, where the stored value is negative.
  for (size_t k = 0; k < music.size(); ++k) music[k] = static_cast<int16_t>(k);
  for (bool restoreFails : {false, true}) {
    SCOPED_TRACE(restoreFails);
    Start();
    SoundStream& s = Music();
    ASSERT_TRUE(s.Prepare(Source(music, formats::WavLoop{0, 60000})));
    ASSERT_TRUE(s.Play());
    // The buffers are lost 2,005 ms in; with restoreFails, the next restore call is made to fail.
    Sleep(2005);
    if (restoreFails) Device().FailCall(SoundCall::Restore, Device().CallCount(SoundCall::Restore) + 1);
    Device().LoseBuffers();
    EXPECT_EQ(s.Status(), platform::kSoundStatusLost);
    // Within 50 ms the next tick restores the buffer, and it loops again.
    Sleep(50);
    EXPECT_EQ(s.Status(), platform::kSoundStatusPlaying | platform::kSoundStatusLooping);
    Sleep(3000);
    // After the loss the music goes on: one stretch of consecutive samples,
    // from where the reading stood (ahead of where playback was).
    const std::vector<int16_t> r = Device().Record();
    // lost is sample 44,210 and back is 45,202; the samples between them are silence while the
    // buffer was lost.
    const size_t lost = 2005 * 22050 / 1000, back = 2050 * 22050 / 1000;
    for (size_t k = lost + 1; k < back; ++k) ASSERT_EQ(r[k], 0) << k;
    const size_t first = static_cast<uint16_t>(r[back]);
    // Reading runs ahead of playback, so playing resumes from a later place in the file than
    // sample 44,210.
    EXPECT_GT(first, lost % 60000);
    for (size_t k = back; k < back + 40000; ++k) ASSERT_EQ(r[k], music[(first + k - back) % 60000]) << k;
    // A buffer that cannot be restored is made anew.
    const std::vector<std::string> log = Device().LogLines();
    // Lines naming a buffer: one when it was first made, and a second when a failed restore makes
    // it anew.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find(" buffer ") != std::string::npos; }),
              restoreFails ? 2 : 1);
  }
}

}  // namespace
}  // namespace opening
