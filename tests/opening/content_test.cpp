// The opening's generated archive, bin/ovt.arc, as the player will read it:
// pictures of the sizes it loads them at, one palette, petal scripts that
// stay in their cells, the preview, the music's loop and the voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "formats/anim.h"
#include "formats/bytes.h"
#include "formats/gp0.h"
#include "formats/ovt_archive.h"
#include "formats/wav.h"
#include "opening/director_tables.h"
#include "platform/audio_codec.h"
#include "puzzle/bmp.h"
#include "tests/opening/voice_samples.h"
#include "tests/support/sox.h"
#include "tests/support/tool_run.h"
#include "tools/arctool/arc_pack.h"

namespace {

namespace fs = std::filesystem;

class OpeningContent : public testsupport::ToolRun {
 protected:
  // Opens the built archive once for the whole suite; every test reads its entries through the
  // shared archive_, which TearDownTestSuite deletes.
  static void SetUpTestSuite() {
    std::string error;
    std::unique_ptr<formats::RandomAccessFile> file = arcpack::OpenHostFile(testsupport::Built("ovt.arc"), &error);
    ASSERT_NE(file, nullptr) << error;
    archive_ = new formats::OvtArchive(std::move(file));
  }
  static void TearDownTestSuite() {
    delete archive_;
    archive_ = nullptr;
  }
  // Looks an entry up by name and reads it whole. A missing entry or a failed read records a
  // failure without stopping the test, and the caller gets an empty vector.
  static std::vector<uint8_t> Entry(const std::string& name) {
    std::vector<uint8_t> bytes;
    const formats::OvtEntry* e = archive_->SeekEntry(name);
    EXPECT_NE(e, nullptr) << name;
    if (e) {
      EXPECT_TRUE(archive_->Read(*e, bytes)) << name;
    }
    return bytes;
  }
  // The largest absolute sample, or 0 for no samples. Widening to int first lets -32768 count as
  // 32768.
  static int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
  }
  static formats::OvtArchive* archive_;
};

formats::OvtArchive* OpeningContent::archive_ = nullptr;

// A heroine's voice lasts 35–80 % of her speech block: 213 + 5 × hold frames of 42 ms.
const std::map<std::string, int> kHolds = {{"doliva", 60}, {"neza", 50},     {"pulka", 30},  {"yubo", 44},
                                           {"casuri", 20}, {"sevra", 12},    {"quenda_2", 20}, {"sorvik", 38},
                                           {"besoli", 44}, {"wenu", 15},     {"eo", 40},     {"tazeli", 20},
                                           {"kuvo_1", 5}};

// The tool's listing and verification must both succeed. The listing must name a sample of each
// kind of entry, and the archive must hold exactly 82 entries.
TEST_F(OpeningContent, ArchiveListsAndVerifiesWithTheTool) {
  ASSERT_TRUE(archive_->Ready()) << archive_->OpenError();
  const testsupport::Result r = Run("arctool", {"ovt-list", testsupport::Built("ovt.arc")});
  const testsupport::Result verify = Run("arctool", {"ovt-verify", testsupport::Built("ovt.arc")});
  EXPECT_EQ(verify.status, 0) << verify.err;
  EXPECT_EQ(r.status, 0) << r.err;
  // kuvo_.wav is the closing words, the one voice not in kHolds.
  for (const char* name : {"opbg.gp0", "sakura.gp0", "sakura01.a", "sakura26.a", "prev.bmp", "op3.wav", "kuvo_.wav"}) {
    EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
  }
  EXPECT_EQ(archive_->Entries().size(), 82u);
}

// The heroines' sheets fit the player's staging buffer and decode to their sizes.
TEST_F(OpeningContent, SheetsFitTheStagingBufferAndHaveTheirSizes) {
  // Each sheet's size in pixels. The decoded length checked below is one byte per pixel plus 1024
  // more; for casuri that is 2520 × 720 + 1024 = 1,815,424.
  const struct {
    const char* name;
    int width, height;
  } sheets[] = {{"dolineza.gp0", 4064, 3168}, {"pulka.gp0", 2816, 1472},   {"yubo.gp0", 2800, 1920},
                {"casuri.gp0", 2520, 720},    {"casusev.gp0", 3072, 2888}, {"sevra.gp0", 3080, 376},
                {"quensorv.gp0", 3488, 2072}, {"besoli.gp0", 2432, 1504},  {"wenu.gp0", 3680, 1440},
                {"eotazeli.gp0", 3976, 2560}, {"kuvo.gp0", 3840, 2496}};
  for (const auto& s : sheets) {
    const std::vector<uint8_t> stream = Entry(s.name);
    // A compressed stream larger than kOvtStagingBytes is rejected even if it decodes to the right
    // size.
    EXPECT_LE(stream.size(), formats::kOvtStagingBytes) << s.name;
    EXPECT_EQ(formats::Gp0DecodedLength(stream, SIZE_MAX), size_t(s.width) * s.height + 1024) << s.name;
  }
}

// Each heroine's script as its scenes run it, checked by the tool: the canvas
// each track draws on, the tracks the director waits to stop, the walks it
// asks to stop at a marker, the cells it waits for or reacts to, and the
// tracks whose cells move a figure.
TEST_F(OpeningContent, HeroineScriptsKeepTheirScenesContract) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } scripts[] = {
      {"doliva.a", {"--sheet", "4064x3168", "--track-canvas", "0=152x352", "--track-canvas", "1=152x352", "--track-canvas", "2=240x352",
                    "--track-canvas", "3=160x352", "--track-canvas", "4=128x352", "--track-canvas", "5=160x352", "--track-canvas", "6=128x352",
                    "--track-canvas", "7=224x352", "--track-canvas", "8=184x352", "--ends", "1,2,3,4,6,7", "--marks", "0,5",
                    "--cue", "3:30", "--cue", "5:74", "--moves", "0,1,5"}},
      {"doliva2.a", {"--sheet", "4064x3168", "--track-canvas", "6=160x352", "--track-canvas", "0=208x352", "--track-canvas", "1=208x352",
                     "--track-canvas", "2=184x352", "--track-canvas", "3=104x352", "--track-canvas", "7=104x352", "--track-canvas", "4=224x352",
                     "--track-canvas", "5=224x352", "--ends", "0,2,3,4", "--cue", "2:37", "--cue", "3:57", "--moves", "1,5"}},
      {"pulka.a", {"--sheet", "2816x1472", "--canvas", "176x368", "--ends", "1,2,3,4", "--marks", "0", "--moves", "0,1,4,5"}},
      {"yubo.a", {"--sheet", "2800x1920", "--canvas", "280x384", "--ends", "0,1,2,3", "--cue", "1:11", "--cue", "3:37", "--moves", "0,4"}},
      {"casuri.a", {"--sheet", "2520x720", "--canvas", "168x360", "--ends", "1,2", "--marks", "0", "--cue", "2:15", "--moves", "0,1"}},
      {"casusev.a", {"--sheet", "3072x2888", "--track-canvas", "0=168x360", "--track-canvas", "1=168x360", "--track-canvas", "2=168x360",
                     "--track-canvas", "3=280x376", "--track-canvas", "4=280x376", "--track-canvas", "5=280x376", "--track-canvas", "6=280x376",
                     "--track-canvas", "9=280x376", "--track-canvas", "7=384x216", "--track-canvas", "8=384x216", "--ends", "0,1,4,5,6,7,8",
                     "--marks", "3", "--cue", "7:78", "--cue", "6:52", "--cue", "5:38", "--moves", "1,2,3,4"}},
      {"sevra.a", {"--sheet", "3080x376", "--canvas", "280x376", "--ends", "0", "--moves", "0,1"}},
      {"quensorv.a", {"--sheet", "3488x2072", "--track-canvas", "0=152x344", "--track-canvas", "1=152x344", "--track-canvas", "2=152x344",
                      "--track-canvas", "6=144x352", "--track-canvas", "7=144x352", "--track-canvas", "8=144x352", "--track-canvas", "9=144x352",
                      "--track-canvas", "3=280x344", "--track-canvas", "4=280x344", "--track-canvas", "5=280x344", "--ends", "1,2,3,4,7,9",
                      "--marks", "0,6", "--moves", "0,1,5,6,7"}},
      {"quensor2.a", {"--sheet", "3488x2072", "--track-canvas", "2=152x344", "--track-canvas", "3=144x352", "--track-canvas", "0=144x352",
                      "--track-canvas", "1=144x352", "--ends", "0", "--moves", "0,1"}},
      {"besoli.a", {"--sheet", "2432x1504", "--canvas", "152x376", "--ends", "0,1,2", "--moves", "0,2,3"}},
      {"wenu.a", {"--sheet", "3680x1440", "--canvas", "368x360", "--ends", "0,1,2", "--moves", "0,3"}},
      {"eotaze.a", {"--sheet", "3976x2560", "--track-canvas", "0=144x352", "--track-canvas", "1=144x352", "--track-canvas", "2=144x352",
                    "--track-canvas", "3=144x368", "--track-canvas", "4=144x368", "--track-canvas", "5=280x368", "--track-canvas", "6=456x368",
                    "--track-canvas", "7=184x368", "--track-canvas", "8=184x368", "--ends", "1,4,5,6,7", "--marks", "0,3", "--cue", "7:73",
                    "--moves", "0,3,4,8"}},
      {"eotaze2.a", {"--sheet", "3976x2560", "--track-canvas", "4=144x352", "--track-canvas", "0=104x368", "--track-canvas", "1=104x368",
                     "--track-canvas", "5=104x368", "--track-canvas", "2=296x368", "--track-canvas", "3=296x368", "--ends", "1,2", "--moves", "3"}},
      {"kuvo.a", {"--sheet", "3840x2496", "--track-canvas", "0=248x288", "--track-canvas", "1=248x288", "--track-canvas", "2=248x288",
                  "--track-canvas", "5=248x288", "--track-canvas", "4=640x480", "--ends", "1,2,4", "--marks", "0", "--cue", "4:47",
                  "--moves", "0"}},
  };
  // animtool reads a host file, so each entry is first written into the test's directory dir_
  // under its own name.
  for (const auto& sc : scripts) {
    SCOPED_TRACE(sc.name);
    const std::vector<uint8_t> bytes = Entry(sc.name);
    const fs::path file = dir_ / sc.name;
    std::string error;
    ASSERT_TRUE(arcpack::WriteHostFile(file.string(), bytes, &error)) << error;
    std::vector<std::string> args = {"check", file.string()};
    args.insert(args.end(), sc.args.begin(), sc.args.end());
    const testsupport::Result r = Run("animtool", args);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // Pulka's track 7 is started again in every step: its first command shows her.
  formats::AnimFile pulka;
  // Parsed a second time to inspect the bytes of one track directly.
  ASSERT_TRUE(formats::ParseAnim(Entry("pulka.a"), &pulka, nullptr));
  ASSERT_FALSE(pulka.tracks[7].empty());
  EXPECT_GE(pulka.tracks[7][0], formats::kAnimFirstDraw);
  EXPECT_NE(pulka.tracks[7][0], formats::kAnimNop);
}

// Every picture must decode to its size, carry the first picture's palette, and use only its own
// colour range besides 0. The background takes 1–95 and the petals 96–103, so the two never share
// an index.
TEST_F(OpeningContent, PicturesHaveTheirSizesOnePaletteAndTheirOwnColours) {
  struct Picture {
    const char* name;
    int width, height;
    int first, end;  // colours used, besides 0
  } pictures[] = {{"opbg.gp0", 640, 480, 1, 96},       {"sakura.gp0", 192, 192, 96, 104},   {"doliimg.gp0", 864, 840, 1, 256},
                  {"nezaimg.gp0", 864, 840, 1, 256},    {"pulkaimg.gp0", 864, 840, 1, 256},  {"yuboimg.gp0", 864, 840, 1, 256},
                  {"casurimg.gp0", 864, 840, 1, 256},   {"sevraimg.gp0", 864, 840, 1, 256},  {"quenimg.gp0", 864, 840, 1, 256},
                  {"sorviimg.gp0", 864, 840, 1, 256},   {"besolimg.gp0", 864, 840, 1, 256},  {"wenuimg.gp0", 864, 840, 1, 256},
                  {"eoimg.gp0", 864, 840, 1, 256},      {"tazelimg.gp0", 864, 840, 1, 256},  {"kuvoimg.gp0", 864, 840, 1, 256}};
  // Filled from the first picture loaded; every later picture is compared with it.
  std::array<uint8_t, formats::kGp0PaletteBytes> palette{};
  bool first = true;
  for (const Picture& p : pictures) {
    const std::vector<uint8_t> stream = Entry(p.name);
    EXPECT_LE(stream.size(), formats::kOvtStagingBytes) << p.name;
    EXPECT_EQ(formats::Gp0DecodedLength(stream, SIZE_MAX), size_t(p.width) * p.height + 1024) << p.name;
    formats::OpeningCanvas canvas;
    ASSERT_TRUE(canvas.Allocate(p.width, p.height));
    std::string error;
    ASSERT_TRUE(formats::LoadGp0(stream, &canvas, &error)) << p.name << ": " << error;
    if (first) palette = canvas.palette;
    EXPECT_EQ(canvas.palette, palette) << p.name << ": every picture carries the same palette";
    first = false;
    for (size_t i = 0; i < canvas.PixelCount(); ++i) {
      const uint8_t v = canvas.pixels()[i];
      // Only the first stray colour of a picture is reported; break ends the scan so a bad picture
      // does not flood the log.
      if (v != 0 && (v < p.first || v >= p.end)) {
        ADD_FAILURE() << p.name << ": colour " << int(v) << " at pixel " << i;
        break;
      }
    }
    // sakura.gp0 is exempt because its petals need colour 0 around them, as the petal test checks.
    if (std::string(p.name) != "sakura.gp0") {
      // The background and the band's pictures are copied opaque: a hole would show black.
      EXPECT_EQ(std::count(canvas.pixels(), canvas.pixels() + canvas.PixelCount(), 0), 0) << p.name << " has holes";
    }
  }
  // Bytes 0–2 of palette entry 0, the entry used by colour 0.
  EXPECT_EQ(palette[0] | palette[1] | palette[2], 0) << "colour 0 is black";
  // Entries are four bytes each, so i = 3, 7, … 1023 is the last byte of each of the 256 entries.
  for (int i = 3; i < 1024; i += 4) EXPECT_EQ(palette[i], 0) << "flags of entry " << i / 4;
}

// Every petal script sakura01.a to sakura26.a must use only track 0, draw 16 × 16 cells of the
// petal sheet at no offset, and end by restarting.
TEST_F(OpeningContent, PetalScriptsTurnOnePetalInsideItsCellsAndLoop) {
  formats::OpeningCanvas sheet;
  ASSERT_TRUE(sheet.Allocate(192, 192));
  ASSERT_TRUE(formats::LoadGp0(Entry("sakura.gp0"), &sheet, nullptr));
  // %02d gives sakura01.a to sakura26.a; ten characters and the terminator fit in name[16].
  for (int k = 1; k <= 26; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "sakura%02d.a", k);
    formats::AnimFile anim;
    std::string error;
    ASSERT_TRUE(formats::ParseAnim(Entry(name), &anim, &error)) << name << ": " << error;
    // CheckAnim returns its findings, so an empty result means the script passed.
    EXPECT_TRUE(formats::CheckAnim(anim, 192, 192, 16, 16).empty()) << name;
    const std::vector<uint8_t>& track = anim.tracks[0];
    ASSERT_FALSE(track.empty()) << name;
    EXPECT_EQ(track.back(), formats::kAnimRestart) << name << ": the petal turns for ever";
    int draws = 0;
    for (size_t p = 0; p < track.size(); ++p) {
      // A command with an operand is followed by its operand byte, which is skipped so it is not
      // mistaken for a draw.
      if (formats::AnimHasOperand(track[p])) {
        ++p;
        continue;
      }
      // Bytes below kAnimFirstDraw are other commands; from kAnimFirstDraw on, byte −
      // kAnimFirstDraw is the cell to draw.
      if (track[p] < formats::kAnimFirstDraw) continue;
      ++draws;
      const formats::AnimCell& c = anim.cells[track[p] - formats::kAnimFirstDraw];
      EXPECT_EQ(c.dx, 0);
      EXPECT_EQ(c.dy, 0);
      EXPECT_EQ(c.width, 16);
      // Colour 0 around the petal: the cell's corners are transparent, its middle shows petal.
      EXPECT_EQ(sheet.At(c.sx, c.sy), 0) << name;
      EXPECT_EQ(sheet.At(c.sx + 15, c.sy + 15), 0) << name;
      int opaque = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) opaque += sheet.At(c.sx + x, c.sy + y) != 0;
      }
      // More than 3 of the 256 pixels must be non-zero, so a cell pointing at empty sheet fails.
      EXPECT_GT(opaque, 3) << name << ": cell at " << c.sx << ", " << c.sy;
    }
    // At least eight drawn cells per loop, so the petal is seen to turn.
    EXPECT_GE(draws, 8) << name;
    // Tracks 1 to kAnimTracks − 1 must all be empty.
    for (size_t t = 1; t < formats::kAnimTracks; ++t) EXPECT_TRUE(anim.tracks[t].empty()) << name;
  }
}

TEST_F(OpeningContent, PreviewHas41FramesOfBackgroundAndFallingPetals) {
  puzzle::Bitmap8 bmp;
  std::string error;
  // The bitmap must be 304 × 2352: two columns of 152-pixel frames, each column 2352 / 112 = 21
  // frames high.
  ASSERT_TRUE(puzzle::ParseBitmap8(Entry("prev.bmp"), bmp, &error, platform::Size{304, 2352})) << error;
  for (uint8_t v : bmp.rows) ASSERT_LT(v, 236) << "the preview keeps to colours 0-235";
  auto frame = [&](int k) {
    // Frames 0–20 fill the left column top to bottom, and frames 21–40 the right. For k = 25, left
    // = 152 and top = (25 − 21) × 112 = 448. The right column's last slot is never read.
    const int left = k <= 20 ? 0 : 152, top = (k <= 20 ? k : k - 21) * 112;
    std::vector<uint8_t> f;
    for (int y = 0; y < 112; ++y) {
      for (int x = 0; x < 152; ++x) f.push_back(bmp.At(left + x, top + y));
    }
    return f;
  };
  int petal_pixels = 0;
  for (int k = 0; k < 41; ++k) {
    const std::vector<uint8_t> f = frame(k);
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), 0) << "frame " << k << " is filled";
    // Taken modulo 41, so the last frame is compared with frame 0 and the loop back must also
    // move.
    EXPECT_NE(f, frame((k + 1) % 41)) << "frames " << k << " and " << (k + 1) % 41 << " differ: petals fall";
    // Colours 96–103 are the petal colours that sakura.gp0 uses.
    petal_pixels += static_cast<int>(std::count_if(f.begin(), f.end(), [](uint8_t v) { return v >= 96 && v < 104; }));
  }
  // More than 820 petal pixels in total, averaging over 20 a frame.
  EXPECT_GT(petal_pixels, 41 * 20) << "petals show in the frames";
}

TEST_F(OpeningContent, MusicLoopsFromAfterTheIntroWithoutAClick) {
  const std::vector<uint8_t> wav = Entry("op3.wav");
  formats::WavInfo info;
  std::string error;
  ASSERT_TRUE(formats::WalkWav(wav, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, formats::kWavPcm);
  EXPECT_EQ(info.format.channels, 1);
  EXPECT_EQ(info.format.rate, 22050u);
  EXPECT_EQ(info.format.bits, 16);
  // Frames over 22050, e.g. 1,764,000 frames give 80 s.
  const double seconds = info.Frames() / 22050.0;
  EXPECT_GE(seconds, 60);
  EXPECT_LE(seconds, 100);
  const std::vector<int16_t> s = ovttest::PcmSamples(wav, info);
  // 32768 × 10^(−3/20) ≈ 23197.97, truncated to 23197. The floor below is 3276.
  EXPECT_LE(Peak(s), int(32768 * std::pow(10, -3.0 / 20))) << "peaks at most -3 dBFS";
  EXPECT_GT(Peak(s), 32768 / 10) << "not silence";
  ASSERT_TRUE(info.loop.has_value());
  const size_t start = info.loop->start, end = info.loop->end;
  // The loop starts after more than one second (22050 samples) and no later than 220,500 samples,
  // ten seconds in.
  EXPECT_GT(start, 22050u) << "a short intro first";
  EXPECT_LE(start, 10u * 22050);
  // end is the index of the last sample.
  EXPECT_EQ(end + 1, s.size()) << "the loop runs to the end";
  EXPECT_EQ(s[end], s[start]) << "the sample after the loop's end repeats its first";
  // A click shows as a jump in the signal's curvature: at the join it must be
  // no larger than the music's own from one sample to the next.
  std::vector<int> curvature;
  for (size_t i = 1; i + 1 < s.size(); ++i) curvature.push_back(std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));
  // Partially sorts so that the element at index size × 999 / 1000 is the 99.9th percentile. For
  // 2,000,000 values that is index 1,998,000.
  std::nth_element(curvature.begin(), curvature.begin() + curvature.size() * 999 / 1000, curvature.end());
  const int typical = curvature[curvature.size() * 999 / 1000];
  // The curvature at end − 1, taking s[start] as its next sample; s[start] equals s[end] by the
  // check above.
  const int join = std::abs(s[start] - 2 * s[end - 1] + s[end - 2]);
  // The curvature at start, taking s[end − 1] as its previous sample.
  const int after = std::abs(s[start + 1] - 2 * s[start] + s[end - 1]);
  EXPECT_LE(std::max(join, after), typical) << "loop join " << join << ", " << after << " against " << typical;
  // The curvature at start − 1, where the intro's last samples lead into the loop's first.
  const int intro = std::abs(s[start] - 2 * s[start - 1] + s[start - 2]);
  EXPECT_LE(intro, typical) << "from the intro into the loop";
}

TEST_F(OpeningContent, VoicesHaveTheVoiceFormatAndFitTheirSpeechBlocks) {
  std::map<std::string, int> holds = kHolds;
  // −1 marks the closing words, which get a flat limit of under 3 s instead of a speech block.
  holds["kuvo_"] = -1;
  for (const auto& [name, hold] : holds) {
    const std::vector<uint8_t> wav = Entry(name + ".wav");
    formats::WavInfo info;
    std::string error;
    ASSERT_TRUE(formats::WalkWav(wav, &info, &error)) << name << ": " << error;
    const formats::WavFormat& f = info.format;
    EXPECT_EQ(f.tag, formats::kWavImaAdpcm) << name;
    EXPECT_EQ(f.channels, 1) << name;
    EXPECT_EQ(f.rate, 22050u) << name;
    // 22050 × 512 / 1017 = 11100.88, stored truncated.
    EXPECT_EQ(f.bytes_per_second, 11100u) << name;
    EXPECT_EQ(f.block_align, 512) << name;
    EXPECT_EQ(f.bits, 4) << name;
    EXPECT_EQ(f.extra_size, 2) << name;
    // For mono IMA ADPCM, a 512-byte block holds a 4-byte header sample plus 508 bytes of two
    // samples each: (512 − 4) × 2 + 1 = 1017.
    EXPECT_EQ(f.samples_per_block, 1017) << name;
    ASSERT_TRUE(info.fact_samples.has_value()) << name;
    // The fact chunk's sample count gives the voice's length, not the data size.
    const double seconds = *info.fact_samples / 22050.0;
    if (hold < 0) {
      EXPECT_LT(seconds, 3.0) << name << ": the closing words";
    } else {
      // For doliva (hold 60): (213 + 300) × 0.042 = 21.546 s, so 7.54 s to 17.24 s. For kuvo_1
      // (hold 5): 238 × 0.042 = 9.996 s, so 3.50 s to 8.00 s.
      const double block = (213 + 5 * hold) * 0.042;
      EXPECT_GE(seconds, 0.35 * block) << name;
      EXPECT_LE(seconds, 0.80 * block) << name;
    }
    const std::vector<int16_t> s = ovttest::DecodedSamples(wav, info);
    EXPECT_LE(Peak(s), int(32768 * std::pow(10, -3.0 / 20))) << name;
    // At least 32768 / 4 = 8192, so a voice is clearly heard.
    EXPECT_GT(Peak(s), 32768 / 4) << name;
  }
}

// Every voice, kuvo_ included, must decode to exactly the samples the sox tool produces. The test
// is skipped where sox is absent.
TEST_F(OpeningContent, OurDecoderEqualsSoxOnEveryVoice) {
  if (!testsupport::HaveSox()) GTEST_SKIP() << "sox is not installed";
  std::map<std::string, int> holds = kHolds;
  holds["kuvo_"] = -1;
  for (const auto& [name, hold] : holds) {
    const std::vector<uint8_t> wav = Entry(name + ".wav");
    formats::WavInfo info;
    ASSERT_TRUE(formats::WalkWav(wav, &info, nullptr)) << name;
    const std::optional<std::vector<int16_t>> theirs = testsupport::SoxSamples(wav, name);
    ASSERT_TRUE(theirs.has_value()) << name;
    const std::vector<int16_t> ours = ovttest::DecodedSamples(wav, info);
    // Sizes are compared first so that a length mismatch stops the voice with a clear message.
    ASSERT_EQ(ours.size(), theirs->size()) << name;
    EXPECT_TRUE(ours == *theirs) << name << ": the decoders differ";
  }
}

// The walk and run cycles the director moves by a distance for each cell: the
// foot she stands on keeps its place on the ground. From one cell to the next
// (the last followed by the first) the soles on the ground row, moved by the
// next cell's distance, land where a sole was, within a pixel; where her
// weight passes to the other foot, or she is in the air, none is near. A third
// of the steps at least are on one foot, so a cycle that slides everywhere
// cannot pass as all changes of foot.
struct WalkCycle {
  // The sheet entry and its size, needed to allocate the canvas before loading.
  const char* sheet;
  int width, height;
  const char* script;
  int track;
  // Runs of cells, first to last inclusive, each with the distance the director moves the figure
  // for them.
  std::initializer_list<opening::director::CellMove> listed;
  // The distance for every cell not in listed. A negative value moves the other way.
  int others;
};

// The cell's lowest row with a pixel, or -1.
int LowestRow(const formats::OpeningCanvas& sheet, const formats::AnimCell& c) {
  // Scans rows from the bottom up, so the first row with any non-zero pixel is the lowest.
  for (int y = c.height - 1; y >= 0; --y)
    for (int x = 0; x < c.width; ++x)
      if (sheet.At(c.sx + x, c.sy + y) != 0) return y;
  return -1;
}

// The middles of the runs of pixels on row y of the cell.
std::vector<double> Soles(const formats::OpeningCanvas& sheet, const formats::AnimCell& c, int y) {
  // Each run of non-zero pixels yields its middle. A run over columns 3–6 stops with end = 7 and
  // gives (3 + 6) / 2 = 4.5.
  std::vector<double> soles;
  for (int x = 0; x < c.width;) {
    if (sheet.At(c.sx + x, c.sy + y) == 0) {
      ++x;
      continue;
    }
    int end = x;
    while (end < c.width && sheet.At(c.sx + end, c.sy + y) != 0) ++end;
    soles.push_back((x + end - 1) / 2.0);
    x = end;
  }
  return soles;
}

TEST_F(OpeningContent, WalkCyclesKeepThePlantedFootInPlace) {
  using opening::director::kDolivaWalk;
  const WalkCycle cycles[] = {
      {"dolineza.gp0", 4064, 3168, "doliva.a", 0, kDolivaWalk, 0},
      {"dolineza.gp0", 4064, 3168, "doliva2.a", 1, {}, 54},
      {"dolineza.gp0", 4064, 3168, "doliva2.a", 5, {}, 60},
      {"yubo.gp0", 2800, 1920, "yubo.a", 4, {}, -50},
      {"sevra.gp0", 3080, 376, "sevra.a", 1, {}, 18},
      {"quensorv.gp0", 3488, 2072, "quensorv.a", 5, {}, 72},
      {"quensorv.gp0", 3488, 2072, "quensor2.a", 1, {}, 23},
      {"eotazeli.gp0", 3976, 2560, "eotaze2.a", 3, {}, -64},
      {"pulka.gp0", 2816, 1472, "pulka.a", 0, {}, 18},
      {"pulka.gp0", 2816, 1472, "pulka.a", 5, {}, 20},
      {"casuri.gp0", 2520, 720, "casuri.a", 0, {}, -24},
      {"casusev.gp0", 3072, 2888, "casusev.a", 2, {}, -20},
      {"casusev.gp0", 3072, 2888, "casusev.a", 3, {}, 16},
      {"quensorv.gp0", 3488, 2072, "quensorv.a", 0, {}, 20},
      {"quensorv.gp0", 3488, 2072, "quensorv.a", 6, {}, 20},
      {"besoli.gp0", 2432, 1504, "besoli.a", 3, {}, -20},
      {"eotazeli.gp0", 3976, 2560, "eotaze.a", 0, {}, -19},
      {"eotazeli.gp0", 3976, 2560, "eotaze.a", 3, {}, -24},
      {"eotazeli.gp0", 3976, 2560, "eotaze.a", 8, {}, -20},
      {"kuvo.gp0", 3840, 2496, "kuvo.a", 0, {}, 20},
  };
  // The name of the sheet now in the canvas. Cycles sharing a sheet sit next to each other in the
  // table, so each sheet is loaded once per run of cycles.
  std::string loaded;
  formats::OpeningCanvas sheet;
  for (const WalkCycle& w : cycles) {
    SCOPED_TRACE(std::string(w.script) + " track " + std::to_string(w.track));
    if (loaded != w.sheet) {
      ASSERT_TRUE(sheet.Allocate(w.width, w.height));
      ASSERT_TRUE(formats::LoadGp0(Entry(w.sheet), &sheet, nullptr));
      loaded = w.sheet;
    }
    formats::AnimFile anim;
    ASSERT_TRUE(formats::ParseAnim(Entry(w.script), &anim, nullptr));
    const std::vector<uint8_t>& track = anim.tracks[static_cast<size_t>(w.track)];
    ASSERT_FALSE(track.empty());
    ASSERT_EQ(track.back(), formats::kAnimRestart) << "a walk cycle loops";
    std::vector<int> cells;
    // The drawn cells in order, skipping operand bytes as in the petal test.
    for (size_t p = 0; p < track.size(); ++p) {
      if (formats::AnimHasOperand(track[p])) ++p;
      else if (track[p] >= formats::kAnimFirstDraw) cells.push_back(track[p] - formats::kAnimFirstDraw);
    }
    // At least six cells, so a third of them planted means at least two steps.
    ASSERT_GE(cells.size(), 6u);
    // The distance for a cell: the first listed range containing it, else others.
    auto distance = [&](int cell) {
      for (const opening::director::CellMove& m : w.listed)
        if (cell >= m.first && cell <= m.last) return m.by;
      return w.others;
    };
    // The ground: the lowest row any cell of the cycle reaches.
    int ground = -1;
    for (int cell : cells) ground = std::max(ground, LowestRow(sheet, anim.cells[static_cast<size_t>(cell)]));
    int planted = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
      // The modulo pairs the last cell with the first, checking the loop's own join.
      const int here = cells[k], next = cells[(k + 1) % cells.size()];
      const std::vector<double> from = Soles(sheet, anim.cells[static_cast<size_t>(here)], ground);
      const std::vector<double> to = Soles(sheet, anim.cells[static_cast<size_t>(next)], ground);
      double gap = 1e9;
      for (double a : from)
        for (double b : to) gap = std::min(gap, std::abs(b + distance(next) - a));
      // A gap over 1 and up to 8 pixels is a slide. More than 8 is taken as a change of foot or a
      // step in the air. A cell with no sole on the ground row leaves the gap at 1e9.
      EXPECT_TRUE(gap <= 1 || gap > 8) << "cell " << here << " to " << next << ": the foot slides " << gap << " px";
      planted += gap <= 1;
    }
    // For 12 cells, at least 4 must be planted.
    EXPECT_GE(planted * 3, static_cast<int>(cells.size()));
  }
}

}  // namespace
