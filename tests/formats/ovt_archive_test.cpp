// The opening archive: directory scrambling, lookups, damaged directories and
// the writer; ".gp0" pictures loaded whole and in steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "formats/gp0.h"
#include "formats/ovt_archive.h"

namespace formats {
namespace {

// One directory entry for HandMade to lay out. The optional fields let a test write a size or an
// offset into the directory that disagrees with the data that actually follows, which is how the
// damaged archives below are built.
struct RawEntry {
  std::string name;  // stored exactly as given (up to 12 bytes)
  std::vector<uint8_t> data;
  std::optional<uint32_t> size, offset;  // when set, claimed instead of the real ones
};

// An archive laid out here with the scrambling written out from its
// definition (byte j of an entry holds plain byte (7j + 3) mod 20, key × 37 +
// 91 after every byte), so that the reader is checked against the format
// rather than against the writer.
std::vector<uint8_t> HandMade(const std::vector<RawEntry>& entries, std::optional<uint32_t> count = {}) {
  // The header count and the number of records written can differ. With an explicit count, the
  // header claims that many entries, but the loop still writes only entries.size() records, as in
  // the "huge count" case.
  const uint32_t n = count.value_or(static_cast<uint32_t>(entries.size()));
  // Header and directory are sized up front, so each entry's default offset is out.size() at its
  // turn. With two entries the first lands at 44 and the second at 44 plus the first entry's
  // length.
  std::vector<uint8_t> out(4 + 20 * entries.size());
  // The count is stored little-endian in the first four bytes.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(n >> (8 * i));
  // The key is seeded from the claimed count, not from entries.size(), so a false count also
  // changes how every record unscrambles.
  uint8_t key = static_cast<uint8_t>(n);
  for (size_t e = 0; e < entries.size(); ++e) {
    // Plain record layout: bytes 0 to 11 hold the name zero-padded, 12 to 15 the size and 16 to 19
    // the offset, both little-endian.
    uint8_t plain[20] = {};
    std::copy(entries[e].name.begin(), entries[e].name.end(), plain);
    const uint32_t size = entries[e].size.value_or(static_cast<uint32_t>(entries[e].data.size()));
    const uint32_t offset = entries[e].offset.value_or(static_cast<uint32_t>(out.size()));
    for (int i = 0; i < 4; ++i) {
      plain[12 + i] = static_cast<uint8_t>(size >> (8 * i));
      plain[16 + i] = static_cast<uint8_t>(offset >> (8 * i));
    }
    // Stored byte j takes plain byte (7j+3) mod 20, so j = 0, 1, 2 take plain bytes 3, 10, 17.
    // Because 7 and 20 share no factor, every plain byte is used exactly once. The key is never
    // reset, so it carries on from one record into the next.
    for (int j = 0; j < 20; ++j) {
      out[4 + 20 * e + j] = plain[(7 * j + 3) % 20] ^ key;
      key = static_cast<uint8_t>(key * 37 + 91);
    }
    // Data is appended in entry order, which is what makes the default offsets line up.
    out.insert(out.end(), entries[e].data.begin(), entries[e].data.end());
  }
  return out;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

OvtArchive Open(std::vector<uint8_t> bytes) { return OvtArchive(std::make_unique<MemoryFile>(std::move(bytes))); }

// A failed lookup and a failed read both yield "<missing>", so a test sees the same text either
// way.
std::string Text(OvtArchive& archive, std::string_view name) {
  const OvtEntry* e = archive.SeekEntry(name);
  std::vector<uint8_t> data;
  if (!e || !archive.Read(*e, data)) return "<missing>";
  return {data.begin(), data.end()};
}

// Each key is the previous one times 37 plus 91, mod 256: 1 gives 128, and 128 gives 4827 minus 18
// × 256 = 219. An odd increment with a multiplier of 1 mod 4 gives the full period of 256.
TEST(OvtScrambling, KeyRunsThroughAllValuesFromTheCountsLowByte) {
  const uint8_t expected[] = {1, 128, 219, 2, 165, 52, 223, 150};
  uint8_t key = 1;
  for (uint8_t want : expected) {
    EXPECT_EQ(key, want);
    key = OvtNextKey(key);
  }
  std::set<uint8_t> seen;
  key = 1;
  for (int i = 0; i < 256; ++i) {
    seen.insert(key);
    key = OvtNextKey(key);
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(key, 1) << "the key repeats after 256 steps";
}

// Worked example with count 1, so the key starts at 1. Stored[0] is plain[3], which is 'g' (0x67)
// XOR 1 = 0x66. Stored[1] is plain[10], a zero pad byte, XOR 128 = 0x80. Stored[2] is plain[17],
// the offset's second byte 0, XOR 219 = 0xdb.
TEST(OvtScrambling, KnownEntryIsStoredAsExpected) {
  OvtEntry e;
  std::string_view name = "opbg.gp0";
  std::copy(name.begin(), name.end(), e.name.begin());
  e.size = 4660;
  e.offset = 24;
  const std::vector<uint8_t> stored = ScrambleOvtDirectory(std::span(&e, 1), 1);
  const std::vector<uint8_t> expected = {0x66, 0x80, 0xdb, 0x2c, 0xa5, 0x34, 0xb8, 0xa2, 0x09, 0xd8,
                                         0xb1, 0x85, 0x1d, 0xdc, 0x57, 0xfe, 0x11, 0xb2, 0x6b, 0xca};
  EXPECT_EQ(stored, expected);
  // Unscrambling needs the same count the directory was scrambled with, because the count seeds
  // the key.
  const std::vector<OvtEntry> back = UnscrambleOvtDirectory(stored, 1);
  EXPECT_EQ(back[0].Name(), "opbg.gp0");
  EXPECT_EQ(back[0].size, 4660u);
  EXPECT_EQ(back[0].offset, 24u);
}

// "abcdefgh.wav" fills all 12 name bytes with no terminator. "DUP.A" lowers to the same name as
// the earlier "dup.a", and the lookups require the first match in directory order to win.
TEST(OvtArchiveLookup, FindsByLowerCaseNameInDirectoryOrder) {
  OvtArchive archive = Open(HandMade({
      {"OPBG.GP0", Bytes("capitals"), {}, {}},
      {"abcdefgh.wav", Bytes("twelve"), {}, {}},
      {"dup.a", Bytes("first"), {}, {}},
      {"abcdefgh.wa", Bytes("eleven"), {}, {}},
      {"DUP.A", Bytes("second"), {}, {}},
  }));
  ASSERT_TRUE(archive.Ready()) << archive.OpenError();
  EXPECT_EQ(archive.Entries()[0].Name(), "opbg.gp0") << "capitals are lowered when read";
  EXPECT_EQ(Text(archive, "opbg.gp0"), "capitals");
  EXPECT_EQ(Text(archive, "abcdefgh.wav"), "twelve");
  EXPECT_EQ(Text(archive, "abcdefgh.wa"), "eleven") << "a shorter name is not a prefix match";
  EXPECT_EQ(Text(archive, "dup.a"), "first");
  EXPECT_EQ(Text(archive, "missing.a"), "<missing>");
  EXPECT_EQ(Text(archive, "opbg.gp0"), "capitals") << "a failed lookup changes nothing";
  EXPECT_EQ(Text(archive, std::string("abcdefgh.wavX", 13)), "twelve") << "requests end after 12 bytes";
  EXPECT_EQ(Text(archive, std::string("dup.a\0xyz", 9)), "first") << "requests end at a zero byte";
}

// A zero count leaves a 4-byte file with no records.
TEST(OvtArchiveLookup, EmptyArchiveOpensAndFindsNothing) {
  OvtArchive archive = Open(HandMade({}));
  ASSERT_TRUE(archive.Ready()) << archive.OpenError();
  EXPECT_EQ(archive.SeekEntry("opbg.gp0"), nullptr);
}

TEST(OvtArchiveOpen, DamagedDirectoriesFailNamingTheProblem) {
  std::vector<uint8_t> good = HandMade({{"a.wav", Bytes("0123456789"), {}, {}}});
  // The cut directory keeps the 4-byte header and only 16 of the entry's 20 record bytes.
  std::vector<uint8_t> cut_directory(good.begin(), good.begin() + 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"no count", {1, 0}, "too short"},
      {"directory cut off", cut_directory, "entry count 1"},
      {"huge count", HandMade({{"a.wav", Bytes("x"), {}, {}}}, 0x7FFFFFFF), "entry count 2147483647"},
      {"data past the end", HandMade({{"a.wav", Bytes("abc"), 4, {}}}), "passes the end"},
      {"offset past the end", HandMade({{"a.wav", Bytes("abc"), {}, 1000}}), "passes the end"},
      {"sum wraps in 32 bits", HandMade({{"a.wav", Bytes("abc"), 0x20, 0xFFFFFFF0u}}), "passes the end"},
  };
  // Every case must fail, carry a message naming the fault and leave no entries behind, so a
  // half-read directory is never exposed.
  for (const Case& c : cases) {
    OvtArchive archive = Open(c.bytes);
    EXPECT_FALSE(archive.Ready()) << c.what;
    EXPECT_NE(archive.OpenError().find(c.message), std::string::npos) << c.what << ": " << archive.OpenError();
    EXPECT_TRUE(archive.Entries().empty()) << c.what;
  }
}

// The entry holds 10 bytes but the room is 4, and the error must quote the entry's size.
TEST(OvtArchiveRead, RefusesAnEntryLargerThanTheRoom) {
  OvtArchive archive = Open(HandMade({{"a.a", Bytes("0123456789"), {}, {}}}));
  ASSERT_TRUE(archive.Ready());
  uint8_t room[4];
  std::string error;
  EXPECT_FALSE(archive.Read(*archive.SeekEntry("a.a"), room, &error));
  EXPECT_NE(error.find("10 bytes"), std::string::npos) << error;
}

// The writer is checked only through the reader. The mixed-case name must be found lower-cased,
// and the empty entry must read back as empty text rather than as missing.
TEST(OvtArchiveWriter, PacksWhatTheReaderFinds) {
  std::vector<OvtPackEntry> entries = {{"opbg.gp0", Bytes("background")},
                                       {"Sakura01.a", Bytes("petal")},
                                       {"abcdefgh.wav", Bytes("")},
                                       {"op3.wav", Bytes("music")}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(PackOvtArchive(entries, &bytes, &error)) << error;
  OvtArchive archive = Open(bytes);
  ASSERT_TRUE(archive.Ready()) << archive.OpenError();
  ASSERT_EQ(archive.Entries().size(), 4u);
  EXPECT_EQ(Text(archive, "opbg.gp0"), "background");
  EXPECT_EQ(Text(archive, "sakura01.a"), "petal");
  EXPECT_EQ(Text(archive, "abcdefgh.wav"), "");
  EXPECT_EQ(Text(archive, "op3.wav"), "music");
  // With four entries the directory ends at 4 + 4 × 20 = 84, where the first entry's data starts.
  EXPECT_EQ(archive.Entries()[0].offset, 4u + 4 * 20) << "data follows the directory in the given order";
}

TEST(OvtArchiveWriter, RefusesWhatThePlayerCouldNotUse) {
  // Five bytes over the staging limit, so the message must report the excess as "5 more than".
  const std::vector<uint8_t> big(kOvtStagingBytes + 5, 0);
  struct Case {
    const char* what;
    std::vector<OvtPackEntry> entries;
    const char* message;
  } cases[] = {
      {"13-byte name", {{"abcdefghi.wav", {}}}, "1 to 12 bytes"},
      {"empty name", {{"", {}}}, "1 to 12 bytes"},
      {"path", {{"a/b.a", {}}}, "slashes"},
      {"same name once lowered", {{"a.wav", {}}, {"A.WAV", {}}}, "same name"},
      {"picture over the staging buffer", {{"big.gp0", big}}, "5 more than"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(PackOvtArchive(c.entries, &bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  std::vector<uint8_t> bytes;
  // The error pointer is null here, and a non-picture of the same size must still pack.
  EXPECT_TRUE(PackOvtArchive(std::vector<OvtPackEntry>{{"big.wav", big}}, &bytes, nullptr))
      << "only pictures go through the staging buffer";
}

// ---------------------------------------------------------------- .gp0

struct Picture {
  // Pixels are row-major with width as the stride. The tests treat the palette as 1024 bytes.
  int32_t width, height;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, kGp0PaletteBytes> palette;
};

// The pattern depends on x, y and their product, mod 251, so a wrong stride or a swapped row shows
// up. The palette bytes differ from the pixel pattern.
Picture Sample(int32_t width, int32_t height) {
  Picture p{width, height, {}, {}};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(static_cast<uint8_t>((x * 7 + y * 13 + x * y) % 251));
  }
  for (size_t i = 0; i < p.palette.size(); ++i) p.palette[i] = static_cast<uint8_t>(i * 5 + 3);
  return p;
}

std::vector<uint8_t> Encoded(const Picture& p) {
  std::vector<uint8_t> out;
  std::string error;
  // EXPECT rather than ASSERT, so a failed encode returns whatever was produced and the calling
  // test goes on to fail on the content.
  EXPECT_TRUE(EncodeGp0(p.pixels, p.width, p.height, p.palette, &out, &error)) << error;
  return out;
}

// A stream of literals only (flag byte 0xFF before every eight).
std::vector<uint8_t> Literals(const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < plain.size(); ++i) {
    // One all-literal flag byte per eight plain bytes: 9 plain bytes become FF, b0 to b7, FF, b8.
    // A final flag also covers a partial group.
    if (i % 8 == 0) out.push_back(0xFF);
    out.push_back(plain[i]);
  }
  return out;
}

TEST(Gp0, LoadsPixelsTopDownAndThePalette) {
  const Picture p = Sample(37, 23);
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(37, 23));
  std::string error;
  ASSERT_TRUE(LoadGp0(Encoded(p), &canvas, &error)) << error;
  EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), canvas.pixels()));
  EXPECT_EQ(canvas.palette, p.palette);
  // Index 2 × 37 + 5 = 79. The odd width of 37 rules out any row padding.
  EXPECT_EQ(canvas.At(5, 2), p.pixels[2 * 37 + 5]) << "rows from the top, width is the stride";
}

TEST(Gp0, LoadingInStepsGivesTheSamePicture) {
  // That is 200 × 150 pixels plus 1024 palette bytes, 31024 bytes in all. A budget of 100 per step
  // needs many steps, and the 100000 cap stops a loader that never reports done.
  const Picture p = Sample(200, 150);
  const std::vector<uint8_t> stream = Encoded(p);
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(200, 150));
  Gp0Loader loader;
  ASSERT_TRUE(loader.Start(stream, &canvas, nullptr));
  int steps = 0;
  Gp0Loader::Status status;
  while ((status = loader.Step(100)) == Gp0Loader::Status::kMore && steps < 100000) ++steps;
  ASSERT_EQ(status, Gp0Loader::Status::kDone) << loader.error();
  EXPECT_GT(steps, 10) << "a small step budget must take many steps";
  EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), canvas.pixels()));
  EXPECT_EQ(canvas.palette, p.palette);
}

TEST(Gp0, ShortStreamFailsAndKeepsTheOldPalette) {
  const Picture p = Sample(16, 16);
  std::vector<uint8_t> plain = p.pixels;
  plain.insert(plain.end(), p.palette.begin(), p.palette.end() - 1);  // one byte short
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(16, 16));
  canvas.palette.fill(0x42);
  std::string error;
  EXPECT_FALSE(LoadGp0(Literals(plain), &canvas, &error));
  // 16 × 16 = 256 pixels plus 1023 palette bytes makes 1279, against the 1280 expected. Both
  // palette ends staying 0x42 shows no partial palette was copied.
  EXPECT_NE(error.find("1279 of the 1280 bytes"), std::string::npos) << error;
  EXPECT_EQ(canvas.palette[0], 0x42);
  EXPECT_EQ(canvas.palette[1023], 0x42);
}

TEST(Gp0, LongStreamStopsAtTheCanvasEnd) {
  const Picture p = Sample(8, 4);
  std::vector<uint8_t> plain = p.pixels;
  plain.insert(plain.end(), p.palette.begin(), p.palette.end());
  plain.insert(plain.end(), 40, 0x55);  // more than the slack after the pixels
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(8, 4));
  std::string error;
  ASSERT_TRUE(LoadGp0(Literals(plain), &canvas, &error)) << error;
  EXPECT_EQ(canvas.palette, p.palette);
  const std::span<uint8_t> buffer = canvas.Buffer();
  // Pixels take 32 bytes and the palette 1024, so from offset 1056 on nothing may hold the
  // trailing 0x55 bytes.
  EXPECT_EQ(std::count(buffer.begin() + 32 + 1024, buffer.end(), 0x55), 0) << "nothing written after the palette";
}

TEST(Gp0, RefusesAnEntryLargerThanTheStagingBuffer) {
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(4, 4));
  // One byte over the staging limit, so the error must state an excess of 1.
  const std::vector<uint8_t> stream(kOvtStagingBytes + 1, 0xFF);
  std::string error;
  EXPECT_FALSE(LoadGp0(stream, &canvas, &error));
  EXPECT_NE(error.find("1 more than"), std::string::npos) << error;
}

TEST(Gp0, WriterRefusesAPictureThatWouldNotFitTheStagingBuffer) {
  // Noise does not compress: 1700 x 1500 pixels take about 2.87 MB as a stream.
  Picture p{1700, 1500, std::vector<uint8_t>(1700 * 1500), {}};
  uint32_t x = 12345;
  // A 32-bit linear congruential generator. Only its top byte is kept because the low bits of such
  // a generator repeat quickly.
  for (uint8_t& v : p.pixels) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(EncodeGp0(p.pixels, p.width, p.height, p.palette, &out, &error));
  // The message quotes the staging limit of 2700000 bytes. On refusal the output must stay empty.
  EXPECT_NE(error.find(" more than the player's buffer of 2700000"), std::string::npos) << error;
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(EncodeGp0(p.pixels, 1700, 1499, p.palette, &out, &error)) << "the pixels must fill the picture";
}

TEST(Gp0, DecodedLengthCountsTheWholeStreamUpToTheLimit) {
  const Picture p = Sample(30, 20);
  const std::vector<uint8_t> stream = Encoded(p);
  // 30 × 20 + 1024 = 1624 bytes in full. A limit of 100 stops the count at 100.
  EXPECT_EQ(Gp0DecodedLength(stream, SIZE_MAX), 30u * 20 + 1024);
  EXPECT_EQ(Gp0DecodedLength(stream, 100), 100u);
}

TEST(OpeningCanvasSize, ResizesWithinItsRoomAndClears) {
  OpeningCanvas canvas;
  ASSERT_TRUE(canvas.Allocate(10, 10));
  std::fill_n(canvas.pixels(), 100, 7);
  // 20 × 5 = 100 pixels fits the 100 allocated by Allocate(10, 10), and the pixels come back
  // zeroed. 11 × 10 = 110 does not fit.
  ASSERT_TRUE(canvas.Resize(20, 5));
  EXPECT_EQ(canvas.width(), 20);
  EXPECT_EQ(std::count(canvas.pixels(), canvas.pixels() + 100, 0), 100);
  EXPECT_FALSE(canvas.Resize(11, 10));
  EXPECT_EQ(canvas.width(), 20) << "a refused size changes nothing";
  EXPECT_FALSE(canvas.Allocate(0, 5));
  // 70000 × 70000 = 4.9 billion, beyond the roughly 4.29 billion a 32-bit count holds.
  EXPECT_FALSE(canvas.Allocate(70000, 70000)) << "more pixels than 32 bits count";
}

}  // namespace
}  // namespace formats
