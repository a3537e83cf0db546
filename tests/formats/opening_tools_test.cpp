// The opening's tools as a user runs them (arctool ovt-*, gp8tool gp0-*,
// animtool, wavtool), the IMA ADPCM encoder, and our decoder compared with an
// outside one (sox).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/bytes.h"
#include "formats/ovt_archive.h"
#include "formats/wav.h"
#include "platform/audio_codec.h"
#include "platform/png/png_io.h"
#include "tests/support/tool_run.h"
#include "tools/arctool/arc_pack.h"
#include "tools/wavtool/ima_encoder.h"

namespace {

using testsupport::Result;
using testsupport::Slurp;
namespace fs = std::filesystem;

std::vector<int16_t> Sine(double hz, double amplitude, size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    // Sample i is taken at i / 22050 s, so `hz` is relative to that fixed rate; amplitude 0.5
    // scales 32767 to a peak of at most 16384 after rounding.
    s[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / 22050.0)));
  }
  return s;
}

// Every sample of an IMA file decoded by the compression manager, block by block as a stream does.
std::vector<int16_t> OurDecode(const std::vector<uint8_t>& wav) {
  // The data chunk is cut into 512-byte blocks, the last one possibly shorter, and each is decoded
  // alone. The sample count therefore follows the block bytes rather than the "fact" chunk, so any
  // padding codes in the last block come out as samples too.
  formats::WavInfo info;
  std::string error;
  EXPECT_TRUE(formats::WalkWav(wav, &info, &error)) << error;
  std::vector<int16_t> out;
  for (uint64_t at = 0; at < info.data_size; at += 512) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(512, info.data_size - at));
    const std::span<const uint8_t> block(wav.data() + info.data_start + at, n);
    // The buffer is sized from the block's byte count, and the resize trims it to the count the
    // decoder reports.
    std::vector<int16_t> samples(platform::ImaBlockSamples(n));
    samples.resize(platform::DecodeImaBlock(block, samples));
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

std::vector<int16_t> RawSamples(const std::string& bytes) {
  // An odd trailing byte is dropped by the division; each pair is read through formats::Load16.
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(formats::Load16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 * i));
  }
  return s;
}

TEST(ImaEncoder, SineSurvivesEncodingWithGoodSignalToNoise) {
  const std::vector<int16_t> sine = Sine(440, 0.5, 22050);
  // Only the first sine.size() samples are compared below, because the decoded output may be
  // longer when the last block is padded.
  const std::vector<int16_t> back = OurDecode(imaenc::EncodeWav(sine));
  ASSERT_GE(back.size(), sine.size());
  double signal = 0, noise = 0;
  for (size_t i = 0; i < sine.size(); ++i) {
    signal += double(sine[i]) * sine[i];
    noise += (double(sine[i]) - back[i]) * (double(sine[i]) - back[i]);
  }
  // 30 dB means the error energy is at most a thousandth of the signal energy.
  EXPECT_GE(10 * std::log10(signal / noise), 30.0);
}

TEST(ImaEncoder, BlocksCarryTheirFirstSampleAndTheLastIsFilledToWholeGroups) {
  // 1017 samples fill one 512-byte block exactly: its 4-byte header holds one sample and its 508
  // data bytes hold 1016 codes. The 10 extra samples then start a second, short block.
  std::vector<int16_t> samples = Sine(300, 0.3, 1017 + 10);
  const std::vector<uint8_t> blocks = imaenc::Encode(samples);
  // A whole block, then a header and two groups: 9 codes would need 5 bytes, whole groups of 8 take 8.
  ASSERT_EQ(blocks.size(), 512u + 4 + 8);
  // The second block's header starts with samples[1017] stored whole, which is why back[1017]
  // below matches it exactly.
  EXPECT_EQ(formats::Load16(blocks.data() + 512), static_cast<uint16_t>(samples[1017]));
  // Header byte 2 is the step index, which has to stay within the decoder's table.
  EXPECT_LE(blocks[512 + 2], platform::kImaMaxIndex);
  const std::vector<uint8_t> wav = imaenc::EncodeWav(samples);
  formats::WavInfo info;
  ASSERT_TRUE(formats::WalkWav(wav, &info, nullptr));
  EXPECT_EQ(info.fact_samples, samples.size()) << "\"fact\" counts the real samples";
  const std::vector<int16_t> back = OurDecode(wav);
  // One header sample plus 16 codes from the two whole groups gives 17 samples past the first
  // block, of which 7 are padding.
  ASSERT_EQ(back.size(), 1017u + 17);
  EXPECT_EQ(back[1017], samples[1017]);
  // An empty input yields no block at all, not even a header.
  EXPECT_TRUE(imaenc::Encode({}).empty());
}

class OpeningTools : public testsupport::ToolRun {
 protected:
  // Writes the bytes with the archive tool's own host-file writer. A failed write is recorded as a
  // test failure, but the path is still returned.
  fs::path File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::string error;
    EXPECT_TRUE(arcpack::WriteHostFile(p.string(), bytes, &error)) << error;
    return p;
  }
  // Relies on a POSIX shell: `command -v` exits with 0 only when sox is on the PATH.
  static bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }
};

TEST_F(OpeningTools, ArchiveOfPictureAnimationAndSoundsListsExtractsAndVerifies) {
  // A picture through gp8tool, an animation through animtool, sounds through wavtool.
  pngio::Image png;
  png.width = 8;
  png.height = 3;
  png.indexed = true;
  // Four palette colours, with the 24 pixels below cycling through indices 0 to 3.
  for (int i = 0; i < 4; ++i) png.palette.push_back({uint8_t(i * 60), uint8_t(i * 20), uint8_t(255 - i * 60)});
  for (int i = 0; i < 24; ++i) png.pixels.push_back(static_cast<uint8_t>(i % 4));
  std::string error;
  ASSERT_TRUE(pngio::WriteIndexed((dir_ / "pic.png").string(), png, &error)) << error;
  ASSERT_EQ(Run("gp8tool", {"gp0-frompng", (dir_ / "pic.png").string(), (dir_ / "pic.gp0").string()}).status, 0);
  Write(dir_ / "petal.txt", "cell 0 0 0 16 16 0 0\ncell 1 16 0 16 16 0 0\ntrack 0\n draw 0\n draw 1\n restart\n");
  ASSERT_EQ(Run("animtool", {"asm", (dir_ / "petal.txt").string(), (dir_ / "petal.a").string()}).status, 0);
  // The loop starts at sample 100, which the listing prints as 0.005 s (100 / 22050 ≈ 0.0045,
  // shown to three decimals). It ends at 22050, the last sample, printed as 1.000 s.
  File("tone.wav", formats::WritePcmWav(Sine(440, 0.5, 22050), 22050, formats::WavLoop{100, 22050}));
  ASSERT_EQ(Run("wavtool", {"encode", (dir_ / "tone.wav").string(), (dir_ / "voice.wav").string()}).status, 0);

  const std::string arc = (dir_ / "ovt.arc").string();
  Result r = Run("arctool", {"ovt-create", arc, (dir_ / "pic.gp0").string(), (dir_ / "petal.a").string(),
                             (dir_ / "tone.wav").string(), (dir_ / "voice.wav").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("arctool", {"ovt-list", arc});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("decodes to 1048 bytes"), std::string::npos) << r.out;  // 8 × 3 + 1024
  EXPECT_NE(r.out.find("2 cells, tracks 3 0 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PCM 22050 Hz 16-bit mono, 1.000 s, loop 0.005-1.000 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("IMA ADPCM 22050 Hz 4-bit mono, 1.000 s"), std::string::npos) << r.out;
  r = Run("arctool", {"ovt-verify", arc});
  EXPECT_EQ(r.status, 0) << r.err;

  const fs::path out = dir_ / "out";
  r = Run("arctool", {"ovt-extract", arc, "-C", out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"pic.gp0", "petal.a", "tone.wav", "voice.wav"}) {
    EXPECT_EQ(Slurp(out / name), Slurp(dir_ / name)) << name;
  }
  // The picture stream carries no size, so gp0-topng is given 8x3 and decodes 8 × 3 + 1024 bytes.
  r = Run("gp8tool", {"gp0-topng", (out / "pic.gp0").string(), "8x3", (dir_ / "back.png").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  pngio::Image back;
  ASSERT_TRUE(pngio::Read((dir_ / "back.png").string(), back, &error)) << error;
  EXPECT_EQ(back.pixels, png.pixels);
  EXPECT_EQ(back.palette[3], png.palette[3]);
  // At 8x4 the tool wants 8 × 4 + 1024 = 1056 bytes, but the stream holds only the 1048 that the
  // 8x3 picture produced.
  r = Run("gp8tool", {"gp0-topng", (out / "pic.gp0").string(), "8x4", (dir_ / "back.png").string()});
  EXPECT_EQ(r.status, 1) << "a size the stream is too short for";
  EXPECT_NE(r.err.find("ends after 1048 of the 1056 bytes"), std::string::npos) << r.err;
}

TEST_F(OpeningTools, DamagedArchivesFailWithAMessage) {
  std::vector<uint8_t> good;
  std::vector<formats::OvtPackEntry> entries = {{"a.a", {1, 2, 3}}, {"b.wav", {4, 5}}};
  ASSERT_TRUE(formats::PackOvtArchive(entries, &good, nullptr));
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> huge = good;
  // The first four bytes hold the entry count; the message below reads these bytes as 2147483647,
  // the low byte first.
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
  // The last entry's size grows by 16: its data then passes the end.
  std::vector<formats::OvtEntry> directory = formats::UnscrambleOvtDirectory(std::span(good).subspan(4, 40), 2);
  // "b.wav" grows from 2 to 18 bytes. Its data starts at 4 + 40 + 3 = 47, after the 3 bytes of
  // "a.a", so it would run to 65 in a 49-byte file.
  directory[1].size += 16;
  std::vector<uint8_t> past = good;
  // The edited directory is scrambled again with the same count and copied back over the original
  // one.
  const std::vector<uint8_t> stored = formats::ScrambleOvtDirectory(directory, 2);
  std::copy(stored.begin(), stored.end(), past.begin() + 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"truncated", truncated, "passes the end"},
      {"count 0x7FFFFFFF", huge, "entry count 2147483647"},
      {"entry past the end", past, "\"b.wav\" (offset 47, size 18) passes the end"},
      {"no count", {1, 0}, "too short"},
  };
  for (const Case& c : cases) {
    const std::string arc = File("bad.arc", c.bytes).string();
    // Each damaged archive must fail the same way under all three subcommands, each giving status
    // 1 and the same message.
    for (std::vector<std::string> args : {std::vector<std::string>{"ovt-list", arc}, {"ovt-verify", arc},
                                          {"ovt-extract", arc, "-C", (dir_ / "x").string()}}) {
      const Result r = Run("arctool", args);
      EXPECT_EQ(r.status, 1) << c.what << " " << args[0];
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << " " << args[0] << ": " << r.err;
    }
  }
  // What the writer refuses.
  const fs::path long_name = File("abcdefghi.wav", {1}), a1 = File("x.a", {1});
  fs::create_directories(dir_ / "sub");
  // "X.A" differs from "x.a" only in case, and the writer still treats the two as the same name.
  const fs::path a2 = dir_ / "sub" / "X.A";
  Write(a2, "y");
  Result r = Run("arctool", {"ovt-create", (dir_ / "n.arc").string(), long_name.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1 to 12 bytes"), std::string::npos) << r.err;
  r = Run("arctool", {"ovt-create", (dir_ / "n.arc").string(), a1.string(), a2.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("same name"), std::string::npos) << r.err;
  // A refused create leaves no archive file behind.
  EXPECT_FALSE(fs::exists(dir_ / "n.arc"));
}

TEST_F(OpeningTools, AnimationTextRoundTripsAndChecks) {
  const std::string text =
      "# every command\n"
      "cell 0 0 0 16 16 0 0\n"
      "cell 1 16 0 16 16 4 8 spare 1 2 3 4 5\n"
      "base 7\n"
      "track 0\n  draw 0\n  wait 12\n  loopa 3\n  draw 1\n  enda\n  loopb 0\n  endb\n  mark\n  restart\n"
      "track 2\n  nop\n  halt\n  stop\n  byte 0\n  byte 12\n  draw 234\n"
      "track 9\n  byte 2\n";
  Write(dir_ / "all.txt", text);
  const std::string a = (dir_ / "all.a").string();
  // The assembled file is disassembled and the text assembled again, and the two binaries must
  // match byte for byte.
  Result r = Run("animtool", {"asm", (dir_ / "all.txt").string(), a});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("animtool", {"dis", a});
  ASSERT_EQ(r.status, 0) << r.err;
  Write(dir_ / "again.txt", r.out);
  ASSERT_EQ(Run("animtool", {"asm", (dir_ / "again.txt").string(), (dir_ / "again.a").string()}).status, 0);
  EXPECT_EQ(Slurp(dir_ / "again.a"), Slurp(a)) << r.out;
  EXPECT_NE(r.out.find("cell 1 16 0 16 16 4 8 spare 1 2 3 4 5"), std::string::npos) << r.out;
  // Track 9 ends on command 2 with no operand after it, and the disassembler keeps it as a raw
  // byte rather than dropping it.
  EXPECT_NE(r.out.find("byte 2"), std::string::npos) << "a command cut off by the script's end: " << r.out;

  // With a 16 × 16 canvas, cell 1 drawn at 4, 8 overruns it, and `draw 234` names a cell the file
  // lacks. Every problem is reported in one run, with status 1.
  r = Run("animtool", {"check", a, "--sheet", "32x16", "--canvas", "16x16"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cell 1: 16 x 16 drawn at 4, 8 passes the 16 x 16 canvas"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("track 2 byte 5: draws cell 234"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("track 9 byte 0: command 2 lacks its operand"), std::string::npos) << r.err;
  // Status 2 marks a usage error here: the canvas is missing. In the next line the sheet has a
  // zero height.
  EXPECT_EQ(Run("animtool", {"check", a, "--sheet", "32x16"}).status, 2);
  EXPECT_EQ(Run("animtool", {"check", a, "--sheet", "32x0", "--canvas", "16x16"}).status, 2);

  // A file with 236 cells, and text the assembler refuses.
  std::vector<uint8_t> cells236(21 + 236 * 17, 0);
  cells236[0] = 236;
  const fs::path bad = File("bad.a", cells236);
  r = Run("animtool", {"dis", bad.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("236 cells"), std::string::npos) << r.err;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"cell 1 0 0 4 4 0 0\n", "line 1: cell 1 is out of order"},
      {"track 0\ndraw 130\n", "line 2: cell 130 cannot be drawn"},
      {"track 0\nwait 256\n", "line 2: wait takes a number from 0 to 255"},
      {"draw 1\n", "line 1: command before the first track"},
      {"track 1\ntrack 0\n", "line 2: tracks come once each"},
      {"track 10\n", "line 1: track takes a number from 0 to 9"},
      {"track 0\njump 3\n", "line 2: unknown command"},
  };
  // Each refused text must fail with status 1 and name the line where the problem lies.
  for (const Case& c : cases) {
    Write(dir_ / "bad.txt", c.text);
    r = Run("animtool", {"asm", (dir_ / "bad.txt").string(), (dir_ / "bad.a").string()});
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << ": " << r.err;
  }
}

TEST_F(OpeningTools, WavToolLoopsAndRefusesLoopsThatCannotPlay) {
  const fs::path tone = File("tone.wav", formats::WritePcmWav(Sine(440, 0.5, 1000), 22050));
  // Loop bounds are sample numbers; 10 to 1000 on a 1000-sample tone is accepted.
  Result r = Run("wavtool", {"loop", tone.string(), (dir_ / "l.wav").string(), "10", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("wavtool", {"info", (dir_ / "l.wav").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("loop       samples 10 to 1000"), std::string::npos) << r.out;
  // 500 to 500 is an empty loop, and 1001 lies past the tone's 1000 samples; both count as loops
  // that cannot play.
  for (std::vector<std::string> bounds : {std::vector<std::string>{"500", "500"}, {"10", "1001"}}) {
    r = Run("wavtool", {"loop", tone.string(), (dir_ / "l.wav").string(), bounds[0], bounds[1]});
    EXPECT_EQ(r.status, 1) << bounds[0] << " " << bounds[1];
    EXPECT_NE(r.err.find("cannot play"), std::string::npos) << r.err;
  }
  // A bound that is not a number is a usage error, status 2, not a refused loop.
  EXPECT_EQ(Run("wavtool", {"loop", tone.string(), (dir_ / "l.wav").string(), "10", "x"}).status, 2);
  // A file whose stored loop starts where it ends.
  const fs::path same = File("same.wav", formats::WritePcmWav(Sine(440, 0.5, 1000), 22050, formats::WavLoop{500, 500}));
  r = Run("wavtool", {"info", same.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("loop from sample 500 to 500 is not played"), std::string::npos) << r.err;
  r = Run("arctool", {"ovt-create", (dir_ / "s.arc").string(), same.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("arctool", {"ovt-verify", (dir_ / "s.arc").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("a loop that cannot play"), std::string::npos) << r.err;
  // The archive is passed to encode as if it were a sound file, and the encoder refuses it.
  r = Run("wavtool", {"encode", (dir_ / "s.arc").string(), (dir_ / "x.wav").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a RIFF WAVE"), std::string::npos) << r.err;
}

TEST_F(OpeningTools, OurDecoderEqualsSoxOnAShortLastBlock) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  // Two whole blocks and a short one; a loud, changing sound exercises the whole step table.
  std::vector<int16_t> samples(1017 * 2 + 123);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The sine's frequency rises with i × i, and the level drops to a tenth for 350 of every 700
    // samples.
    samples[i] = static_cast<int16_t>(30000 * std::sin(i * i * 0.00005) * (i % 700 < 350 ? 1.0 : 0.1));
  }
  const fs::path pcm = File("in.wav", formats::WritePcmWav(samples, 22050));
  const fs::path ima = dir_ / "ima.wav";
  ASSERT_EQ(Run("wavtool", {"encode", pcm.string(), ima.string()}).status, 0);
  const fs::path ours = dir_ / "ours.raw", theirs = dir_ / "sox.raw";
  Result r = Run("wavtool", {"decode", ima.string(), ours.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string command = "sox '" + ima.string() + "' -t raw -e signed -b 16 '" + theirs.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<int16_t> a = RawSamples(Slurp(ours)), b = RawSamples(Slurp(theirs));
  // The short block holds 122 codes after its header sample; rounding up to whole groups gives 16
  // groups of 8, or 128 codes.
  ASSERT_EQ(a.size(), 1017u * 2 + 1 + 16 * 8) << "whole groups of the short block";
  EXPECT_EQ(a, b);
  // The header index of a damaged block above 88 is read as 0 by both.
  std::vector<uint8_t> wav = formats::WriteImaWav(std::vector<uint8_t>(512, 0x37), 1017);
  formats::WavInfo info;
  ASSERT_TRUE(formats::WalkWav(wav, &info, nullptr));
  // Byte 2 of the single block's header is its step index, set here to 100.
  wav[info.data_start + 2] = 100;
  const fs::path damaged = File("damaged.wav", wav);
  ASSERT_EQ(Run("wavtool", {"decode", damaged.string(), ours.string()}).status, 0);
  // sox's stderr is discarded, since the damaged block may make it print warnings.
  const std::string again = "sox '" + damaged.string() + "' -t raw -e signed -b 16 '" + theirs.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(again.c_str()), 0);
  EXPECT_EQ(RawSamples(Slurp(ours)), RawSamples(Slurp(theirs)));
}

// A scene's contract: each kind of problem is named, a script that keeps it passes.
TEST_F(OpeningTools, AnimationCheckHoldsAScriptToItsScenesContract) {
  // Cell 0 is 16 × 16 and cell 1 is 32 × 16. Track 0 marks its cycle and restarts, track 1 stops,
  // and track 2 restarts with no mark.
  const std::string text =
      "cell 0 0 0 16 16 0 0\n"
      "cell 1 16 0 32 16 0 0\n"
      "track 0\n  draw 0\n  mark\n  restart\n"
      "track 1\n  draw 1\n  wait 12\n  stop\n"
      "track 2\n  draw 0\n  nop\n  restart\n";
  Write(dir_ / "c.txt", text);
  const std::string a = (dir_ / "c.a").string();
  ASSERT_EQ(Run("animtool", {"asm", (dir_ / "c.txt").string(), a}).status, 0);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--track-canvas", "0=16x16", "--track-canvas", "1=32x16", "--ends", "1", "--marks", "0", "--cue", "1:1", "--moves", "0,1"}, 0, ""},
      {{"--track-canvas", "1=16x16"}, 1, "track 1 byte 0: cell 1 (32 x 16 at 0, 0) passes the track's 16 x 16 canvas"},
      {{"--track-canvas", "0=16x16", "--ends", "0"}, 1, "track 0: never stops"},
      {{"--track-canvas", "0=16x16", "--marks", "1"}, 1, "track 1: has no end-of-cycle marker"},
      {{"--track-canvas", "0=16x16", "--cue", "0:1"}, 1, "track 0: never draws cell 1"},
      {{"--track-canvas", "0=16x16", "--moves", "2"}, 1, "track 2: has byte 150"},
      {{"--track-canvas", "0=16x16", "--cue", "0:235"}, 2, "--cue needs K:CELL"},
      {{"--track-canvas", "10=16x16"}, 2, "--track-canvas needs K=WxH"},
      {{"--ends", "1,x", "--canvas", "32x16"}, 2, "--ends needs tracks"},
      {{"--ends", "1"}, 2, "--canvas WxH or --track-canvas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The 48 × 16 sheet holds cell 0 at 0 to 16 and cell 1 at 16 to 48, side by side.
    std::vector<std::string> args = {"check", a, "--sheet", "48x16"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run("animtool", args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // In the first case c.err is empty and is always found, so only the status is checked.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}


}  // namespace
