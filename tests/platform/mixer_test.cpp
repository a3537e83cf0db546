// The mixer: samples pass through unchanged at the output rate and full
// gain, other rates are interpolated linearly, gains and pan follow their
// decibels, voices are summed and clamped, and moving on without mixing ends
// where mixing would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/sound_mixer.h"

namespace platform {
namespace {

// Formats are {rate, channels, bits}. Most tests use 22050 Hz, the rate of the mixer's output, so
// a source voice in the same format steps one frame per output frame.
constexpr SoundFormat kMono22{22050, 1, 16};
constexpr SoundFormat kStereo22{22050, 2, 16};

// Add sizes a voice's data by its third argument in bytes, so the assert checks that there are two
// bytes for each 16-bit sample before the samples are copied in the host's byte order.
void Put16(Mixer::Voice& v, const std::vector<int16_t>& s) {
  ASSERT_EQ(v.data.size(), s.size() * 2);
  std::memcpy(v.data.data(), s.data(), v.data.size());
}

// The output is filled with 12345 beforehand, so a frame the mixer leaves unwritten shows up as a
// mismatch and cannot pass as silence. Its size is frames times the output's channel count.
std::vector<int16_t> MixFrames(Mixer& m, size_t frames, std::vector<Mixer::Ended>* ended = nullptr) {
  std::vector<int16_t> out(frames * m.output().channels, 12345);
  m.Mix(out.data(), frames, ended);
  return out;
}

TEST(Mixer, PassesSamplesThroughAtTheOutputRateAndFullGain) {
  const std::vector<int16_t> source = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  for (SoundFormat out : {kMono22, kStereo22}) {
    Mixer m(out);
    // 16 bytes are the eight mono 16-bit frames of source.
    Mixer::Voice& v = m.Add(1, kMono22, 16);
    Put16(v, source);
    v.playing = true;
    std::vector<Mixer::Ended> ended;
    const std::vector<int16_t> got = MixFrames(m, 10, &ended);
    // Frames past the eighth must be silence, and a mono voice appears unchanged on every channel
    // of a stereo output.
    for (size_t k = 0; k < 10; ++k) {
      const int16_t want = k < source.size() ? source[k] : 0;
      for (int c = 0; c < out.channels; ++c) EXPECT_EQ(got[k * out.channels + c], want) << k;
    }
    // Ended frames count from the start of this Mix call: the voice ran out at output frame 8, the
    // first after its data.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].frames, 8u);
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.position, 0u);  // rewound
  }
  // A stereo voice into a stereo output keeps its channels.
  Mixer m(kStereo22);
  // 8 bytes are two stereo frames; looping over four output frames plays them twice with left and
  // right kept apart.
  Mixer::Voice& v = m.Add(1, kStereo22, 8);
  Put16(v, {100, -200, 300, -400});
  v.playing = true;
  v.looping = true;
  EXPECT_EQ(MixFrames(m, 4), (std::vector<int16_t>{100, -200, 300, -400, 100, -200, 300, -400}));
}

TEST(Mixer, InterpolatesOtherRatesLinearly) {
  Mixer m(kMono22);
  // At 11025 Hz into 22050 the voice advances half a source frame per output frame, so each source
  // frame gives two outputs, the second midway to the next: 0, 500, 1000, 0, -1000, 1000, 3000.
  // The last frame has no successor, so it is held once more (3000), and the voice ends at frame
  // 8.
  Mixer::Voice& up = m.Add(1, {11025, 1, 16}, 8);
  Put16(up, {0, 1000, -1000, 3000});
  up.playing = true;
  std::vector<Mixer::Ended> ended;
  // Half-way values between frames; the last frame is held, then the voice ends.
  EXPECT_EQ(MixFrames(m, 10, &ended), (std::vector<int16_t>{0, 500, 1000, 0, -1000, 1000, 3000, 3000, 0, 0}));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].frames, 8u);

  Mixer loop(kMono22);
  // Looping, the frame after 1000 interpolates back toward the first frame, giving 500 before 0
  // again.
  Mixer::Voice& v = loop.Add(1, {11025, 1, 16}, 4);
  Put16(v, {0, 1000});
  v.playing = true;
  v.looping = true;  // between the last frame and the first
  EXPECT_EQ(MixFrames(loop, 6), (std::vector<int16_t>{0, 500, 1000, 500, 0, 500}));

  Mixer down(kMono22);
  // At 44100 Hz the step is two source frames, so positions land exactly on frames 0, 2 and 4
  // (values 1, 3, 5) with no blending. The fourth output is past the six frames and is silent.
  Mixer::Voice& d = down.Add(1, {44100, 1, 16}, 12);
  Put16(d, {1, 2, 3, 4, 5, 6});
  d.playing = true;
  EXPECT_EQ(MixFrames(down, 4), (std::vector<int16_t>{1, 3, 5, 0}));
}

TEST(Mixer, AppliesVolumePanMasterAndSampleFormats) {
  // Each case is one source frame, looped so that the single mixed frame is its scaled value,
  // compared per output channel within one unit.
  struct Case {
    const char* what;
    SoundFormat source;
    std::vector<uint8_t> frame;
    int32_t volume, pan;
    float master;
    SoundFormat out;
    std::vector<double> want;  // per output channel
  };
  // s16 builds a little-endian 16-bit sample from its low byte then its high byte; s16s does the
  // same for a left and right pair.
  const auto s16 = [](int16_t l) { return std::vector<uint8_t>{static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8)}; };
  const auto s16s = [](int16_t l, int16_t r) {
    return std::vector<uint8_t>{static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(r),
                                static_cast<uint8_t>(r >> 8)};
  };
  // The expected values follow: volume -600 gives 20000 × 10^(-6/20) = 20000 × 0.501187. Pan 1000
  // leaves right whole and scales left by 10^(-10/20) = 0.316228. Master 32768/65535 gives about
  // 10000.15. Stereo into mono averages (1000+3000)/2 = 2000. 8-bit samples map as (byte-128)×256:
  // 0xFF to 32512, 0x00 to -32768, 0x81 to 256.
  const Case cases[] = {
      {"-6 dB", kMono22, s16(20000), -600, 0, 1.0f, kMono22, {20000 * 0.501187}},
      {"silent", kMono22, s16(20000), -10000, 0, 1.0f, kMono22, {0}},
      {"pan right 10 dB", kMono22, s16(20000), 0, 1000, 1.0f, kStereo22, {20000 * 0.316228, 20000}},
      {"pan full left", kMono22, s16(20000), 0, -10000, 1.0f, kStereo22, {20000, 0}},
      {"master half", kMono22, s16(20000), 0, 0, 32768.0f / 65535, kStereo22, {10000.15, 10000.15}},
      {"stereo heard mono", kStereo22, s16s(1000, 3000), 0, 0, 1.0f, kMono22, {2000}},
      {"8-bit top", {22050, 1, 8}, {0xFF}, 0, 0, 1.0f, kMono22, {32512}},
      {"8-bit bottom", {22050, 1, 8}, {0x00}, 0, 0, 1.0f, kMono22, {-32768}},
      {"8-bit silence", {22050, 2, 8}, {0x80, 0x81}, 0, 0, 1.0f, kStereo22, {0, 256}},
  };
  // A fresh mixer per case keeps master gain and voices from carrying over; the case's frame
  // replaces the data Add sized to it.
  for (const Case& c : cases) {
    Mixer m(c.out);
    m.SetMasterGain(c.master);
    Mixer::Voice& v = m.Add(7, c.source, static_cast<uint32_t>(c.frame.size()));
    v.data = c.frame;
    v.volume = c.volume;
    v.pan = c.pan;
    v.playing = true;
    v.looping = true;
    const std::vector<int16_t> got = MixFrames(m, 1);
    for (size_t ch = 0; ch < c.want.size(); ++ch) EXPECT_NEAR(got[ch], c.want[ch], 1.0) << c.what << " " << ch;
  }
}

TEST(Mixer, SumsVoicesAndClamps) {
  Mixer m(kMono22);
  // Both voices sum: 30000+30000 clamps to 32767, -60000 to -32768, and 1000+1000 gives 2000.
  for (uint32_t id : {1u, 2u}) {
    Mixer::Voice& v = m.Add(id, kMono22, 6);
    Put16(v, {30000, -30000, 1000});
    v.playing = true;
  }
  Mixer::Voice* stopped = &m.Add(3, kMono22, 6);
  Put16(*stopped, {5, 5, 5});  // not playing: not heard
  EXPECT_EQ(MixFrames(m, 3), (std::vector<int16_t>{32767, -32768, 2000}));
}

TEST(Mixer, MovingOnWithoutMixingEndsWhereMixingWould) {
  for (uint32_t rate : {4000u, 8000u, 11025u, 22050u, 44100u, 48000u}) {
    for (bool looping : {false, true}) {
      Mixer mixed(kMono22), skipped(kMono22);
      for (Mixer* m : {&mixed, &skipped}) {
        // 2×3001 bytes hold 3001 frames. Position is 32.32 fixed point in source frames, so 17<<32
        // starts at frame 17.
        Mixer::Voice& v = m->Add(1, {rate, 1, 16}, 2 * 3001);
        v.position = uint64_t{17} << 32;
        v.playing = true;
        v.looping = looping;
      }
      std::vector<Mixer::Ended> e1, e2;
      uint64_t done = 0;
      // Chunks total 1+333+4×4096 = 16718 frames. Each Mix reports ended frames relative to its
      // own start, so done is added to make them comparable with Skip's count.
      for (size_t chunk : {1u, 333u, 4096u, 4096u, 4096u, 4096u}) {
        std::vector<Mixer::Ended> here;
        MixFrames(mixed, chunk, &here);
        for (Mixer::Ended e : here) e1.push_back({e.id, e.frames + done});
        done += chunk;
      }
      skipped.Skip(done, &e2);
      const Mixer::Voice& a = *mixed.Find(1);
      const Mixer::Voice& b = *skipped.Find(1);
      EXPECT_EQ(a.position, b.position) << rate << (looping ? " loop" : " once");
      EXPECT_EQ(a.mixed, b.mixed) << rate;
      // Even at 4000 Hz the 2984 remaining frames last about 2984 × 22050/4000 ≈ 16449 output
      // frames, fewer than 16718, so every non-looping voice has ended.
      EXPECT_EQ(a.playing, looping) << rate;  // longer than any once-voice here
      EXPECT_EQ(b.playing, looping) << rate;
      ASSERT_EQ(e1.size(), looping ? 0u : 1u) << rate;
      ASSERT_EQ(e2.size(), e1.size()) << rate;
      if (!looping) {
        EXPECT_EQ(e1[0].frames, e2[0].frames) << rate;
        // The voice fills every output frame until its position reaches the end.
        const uint64_t step = (uint64_t{rate} << 32) / 22050;
        EXPECT_EQ(e1[0].frames, ((uint64_t{3001} << 32) - (uint64_t{17} << 32) + step - 1) / step) << rate;
      }
    }
  }
}

}  // namespace
}  // namespace platform
