// "puzzle.arc" and its bitmaps: the reader, the packer and the BMP reader.
#include <gtest/gtest.h>

#include <functional>

#include "puzzle/bmp.h"
#include "puzzle/puzzle_archive.h"
#include "tools/arctool/puzzle_pack.h"

namespace puzzle {
namespace {

// Copies the characters of s byte for byte, so an expected body compares directly with what
// ReadPuzzleEntry fills into out.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Writes x little endian, low byte first, at offset at: Put32(v, 0, 2) stores 02 00 00 00.
// Indexing is unchecked, so at + 4 must not pass v.size().
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Packs each name with the body "body of " plus that name, so a read can be checked against the
// name asked for. A packer failure shows up as a test failure carrying its error text, and the
// archive is still returned.
std::vector<uint8_t> Pack(const std::vector<std::string>& names) {
  std::vector<arcpack::PuzzlePackEntry> entries;
  for (const std::string& n : names) entries.push_back({n, Bytes("body of " + n)});
  std::vector<uint8_t> archive;
  std::string error;
  EXPECT_TRUE(arcpack::PackPuzzle(entries, &archive, &error)) << error;
  return archive;
}

// Wraps the archive in a formats::MemoryFile view over its bytes and looks the name up; error may
// stay null when only the result matters.
bool Read(const std::vector<uint8_t>& archive, std::string_view name, std::vector<uint8_t>& out,
          std::string* error = nullptr) {
  formats::MemoryFile file(std::span<const uint8_t>(archive.data(), archive.size()));
  return ReadPuzzleEntry(file, name, out, error);
}

TEST(PuzzleArchive, FindsEveryPresentNameAndNothingElse) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> absent;
  };
  // Each case pairs the names packed with names that must miss: prefixes and extensions of present
  // names ("m.bm", "m.bmpx", "cha"), names sorting before the first or after the last entry, names
  // falling between entries, and the empty name.
  const Case cases[] = {
      {{"m.bmp"}, {"a", "z", "m.bm", "m.bmpx"}},
      {{"b", "d"}, {"a", "c", "e"}},
      {{"char.bmp", "puzzle1.bmp", "puzzle2.bmp"}, {"apple", "cha", "puzzle", "puzzle15.bmp", "zzz"}},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, {"0", "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "j"}},
      {{"char.bmp", "puzzle1.bmp", "puzzle2.bmp", "puzzle3.bmp", "puzzle4.bmp", "puzzle5.bmp", "puzzle6.bmp",
        "puzzle7.bmp", "puzzle8.bmp"},
       {"puzzle0.bmp", "puzzle9.bmp", "char.bm", "", "_"}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> archive = Pack(c.names);
    std::vector<uint8_t> out;
    // Every packed name must bring back its own body, and its upper-case form must be found too,
    // so lookups ignore case.
    for (const std::string& name : c.names) {
      ASSERT_TRUE(Read(archive, name, out)) << name;
      EXPECT_EQ(out, Bytes("body of " + name));
      std::string upper = name;
      // The cast to unsigned char keeps bytes above 127 from reaching std::toupper as negative
      // values.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(Read(archive, upper, out)) << upper;
    }
    // Every absent name must fail with "no entry" in the error, not with some other failure.
    for (const std::string& name : c.absent) {
      std::string error;
      EXPECT_FALSE(Read(archive, name, out, &error)) << name;
      EXPECT_NE(error.find("no entry"), std::string::npos) << error;
    }
  }
}

TEST(PuzzleArchive, DirectoryIsTrustedNoFurtherThanTheFile) {
  std::vector<uint8_t> out;
  std::string error;
  // An empty directory holds nothing (entry 0 is not read).
  EXPECT_FALSE(Read({0, 0, 0, 0}, "char.bmp", out, &error));
  EXPECT_NE(error.find("no entry"), std::string::npos);
  // An empty file and a two-byte file cannot hold the four-byte count, so both are refused.
  EXPECT_FALSE(Read({}, "char.bmp", out, &error));
  EXPECT_FALSE(Read({1, 0}, "char.bmp", out, &error));
  // A count that the file cannot hold.
  std::vector<uint8_t> archive = Pack({"a", "b"});
  // A count of 0xFFFFFFFF needs far more directory bytes than a two-entry archive has, so the
  // reader must refuse it with "does not fit" before walking the directory.
  Put32(archive, 0, 0xFFFFFFFFu);
  EXPECT_FALSE(Read(archive, "a", out, &error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
  // Four count bytes plus 24 hold exactly one 24-byte directory entry; a count of 2 needs 4 + 48 =
  // 52 bytes, so this also "does not fit".
  std::vector<uint8_t> exact(4 + 24, 0);
  Put32(exact, 0, 2);
  EXPECT_FALSE(Read(exact, "a", out, &error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

TEST(PuzzleArchive, NamesFillingAllSixteenBytes) {
  // Sixteen characters fill the whole name field, so the match must use all 16 bytes without
  // relying on a zero after them.
  const std::string full = "abcdefghijklmnop";  // no terminator in the directory
  const std::vector<uint8_t> archive = Pack({"a", full, "z"});
  std::vector<uint8_t> out;
  EXPECT_TRUE(Read(archive, full, out));
  // One character more (17) and one fewer (15) must both miss, so a name matches only at its full
  // length and never as a prefix.
  EXPECT_FALSE(Read(archive, full + "q", out));
  EXPECT_FALSE(Read(archive, full.substr(0, 15), out));
}

TEST(PuzzleArchive, DamagedEntriesFailCleanly) {
  // Entry 0 of a one-entry archive: name 0–15, stored size 16–19, offset 20–23; body at 28.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  };
  // File offsets are the entry offsets above plus the 4 count bytes: stored size at 20, body
  // offset at 24, and the body's first four bytes at 28 hold the decoded size the stream must
  // produce. "offset wraps" checks that offset plus stored size overflowing 32 bits is still
  // caught as running off the end.
  const Case cases[] = {
      {"stored size 3", [](auto& a) { Put32(a, 20, 3); }, "below 4"},
      {"stored size 0", [](auto& a) { Put32(a, 20, 0); }, "below 4"},
      {"body past the end", [](auto& a) { Put32(a, 24, static_cast<uint32_t>(a.size()) - 2); }, "end of the file"},
      {"offset wraps", [](auto& a) { Put32(a, 24, 0xFFFFFFF0u); }, "end of the file"},
      {"huge stored size", [](auto& a) { Put32(a, 20, 0xFFFFFFF0u); }, "too large"},
      {"decoded size above 4 MB", [](auto& a) { Put32(a, 28, (4u << 20) + 1); }, "above the limit"},
      {"stream shorter than its size", [](auto& a) { Put32(a, 28, 500); }, "stream ends"},
      {"file cut inside the body", [](auto& a) { a.resize(a.size() - 3); }, "end of the file"},
  };
  for (const Case& c : cases) {
    // A fresh one-entry archive for each case keeps one case's damage from carrying into the next.
    std::vector<uint8_t> archive = Pack({"pic.bmp"});
    c.damage(archive);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(Read(archive, "pic.bmp", out, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // out must stay empty after every failure, so no partly decoded body reaches the caller.
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(PuzzlePacker, SortsIgnoringCaseAndRefusesBadNames) {
  // The names are packed in mixed order and case; the directory must come out sorted on lower-case
  // names while each keeps its own case. '_' is 0x5F and 'c' is 0x63, so "_x" comes first, though
  // 'C' (0x43) would have come before it.
  std::vector<uint8_t> archive = Pack({"puzzle2.bmp", "Char.bmp", "PUZZLE1.BMP", "_x"});
  formats::MemoryFile file(std::span<const uint8_t>(archive.data(), archive.size()));
  std::vector<std::string> order;
  for (uint32_t i = 0; i < 4; ++i) {
    PuzzleArcEntry e;
    ASSERT_TRUE(ReadDirectoryEntry(file, i, e, nullptr));
    order.push_back(e.name);
  }
  // '_' sorts before the letters once they are lower case.
  EXPECT_EQ(order, (std::vector<std::string>{"_x", "Char.bmp", "PUZZLE1.BMP", "puzzle2.bmp"}));

  // Refused sets: two names equal but for case, the empty name, 17 characters (one over the
  // field), either path separator, a space, and bytes above 127. Each must fail with an error
  // message.
  const std::vector<std::vector<std::string>> refused = {
      {"a.bmp", "A.BMP"}, {""}, {"abcdefghijklmnopq"}, {"dir/x"}, {"dir\\x"}, {"a b"}, {"caf\xc3\xa9"}};
  for (const auto& names : refused) {
    std::vector<arcpack::PuzzlePackEntry> entries;
    for (const std::string& n : names) entries.push_back({n, {1, 2, 3}});
    std::string error;
    EXPECT_FALSE(arcpack::PackPuzzle(entries, &archive, &error)) << names.back();
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // 4 << 20 is 4194304, so a body of 4194305 bytes is one byte over the limit the packer accepts.
  EXPECT_FALSE(arcpack::PackPuzzle({{"big", std::vector<uint8_t>((4u << 20) + 1)}}, &archive, &error));
}

// ---------------------------------------------------------------- bitmaps

Bitmap8 Sample(int32_t width, int32_t height) {
  // Colour i has first component i and second 255 - i, and pixel i holds i * 7 (mod 256), so
  // swapped channels, rows or colours show up. Widths passed here must be multiples of 4, as
  // ParseBitmap8 refuses other widths.
  Bitmap8 b;
  b.width = width;
  b.height = height;
  for (int i = 0; i < 256; ++i) b.colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9, 0};
  b.rows.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < b.rows.size(); ++i) b.rows[i] = static_cast<uint8_t>(i * 7);
  return b;
}

TEST(Bitmap8, ReadsWhatItWrites) {
  const Bitmap8 in = Sample(8, 3);
  const std::vector<uint8_t> file = EncodeBitmap8(in);
  Bitmap8 out;
  std::string error;
  // The expected size 8x3 is passed, so the size check is on the success path too.
  ASSERT_TRUE(ParseBitmap8(file, out, &error, platform::Size{8, 3})) << error;
  EXPECT_EQ(out.width, 8);
  EXPECT_EQ(out.height, 3);
  EXPECT_EQ(out.colors, in.colors);
  EXPECT_EQ(out.rows, in.rows);
  // Rows are stored bottom first: the top row is the last one stored.
  EXPECT_EQ(out.At(0, 0), in.rows[16]);
  // With 8 columns and 3 rows the top row starts at (3 - 1) * 8 = 16 in rows, so rows keeps the
  // file's bottom-first order and View().Row(0) points into it.
  EXPECT_EQ(out.View().Row(0), out.rows.data() + 16);
}

TEST(Bitmap8, HonoursALargerInformationHeader) {
  // The encoder writes a 14-byte file header and a 40-byte information header, so the colour table
  // starts at 54; 124 - 40 = 84 filler bytes go in there.
  std::vector<uint8_t> file = EncodeBitmap8(Sample(4, 2));
  // Grow the information header from 40 to 124 bytes.
  file.insert(file.begin() + 54, 84, 0xEE);
  // Offset 14 holds the information header's size and offset 10 the start of the pixels: 14 + 124
  // + 1024, the table being 256 four-byte colours.
  Put32(file, 14, 124);
  Put32(file, 10, 14 + 124 + 1024);
  Bitmap8 out;
  std::string error;
  ASSERT_TRUE(ParseBitmap8(file, out, &error)) << error;
  // Colour 5's first component is 5 only if the table was read after the filler, so the parser
  // must skip by the declared header size, not by 40.
  EXPECT_EQ(out.colors[5].b, 5);
  EXPECT_EQ(out.rows, Sample(4, 2).rows);
}

TEST(Bitmap8, RefusesEverythingElse) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Little-endian 16-bit writer for the bits-per-pixel field at offset 28.
  auto put16 = [](std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
  };
  // Header offsets used: 10 pixel offset, 14 information header size, 18 width, 22 height, 28 bits
  // per pixel, 30 compression, 46 colours used. Pixels at 100 start inside the table, which runs
  // from 54 to 1078.
  const Case cases[] = {
      {"signature", [](auto& f) { f[1] = 'X'; }},
      {"4 bits per pixel", [&](auto& f) { put16(f, 28, 4); }},
      {"24 bits per pixel", [&](auto& f) { put16(f, 28, 24); }},
      {"run-length compressed", [](auto& f) { Put32(f, 30, 1); }},
      {"width 0", [](auto& f) { Put32(f, 18, 0); }},
      {"negative height (top-down rows)", [](auto& f) { Put32(f, 22, static_cast<uint32_t>(-2)); }},
      {"width not a multiple of 4", [](auto& f) { Put32(f, 18, 6); }},
      {"huge width", [](auto& f) { Put32(f, 18, 0x40000000); }},
      {"pixels past the end", [](auto& f) { f.pop_back(); }},
      {"pixel offset past the end", [](auto& f) { Put32(f, 10, 0xFFFFFFF0u); }},
      {"pixels inside the colour table", [](auto& f) { Put32(f, 10, 100); }},
      {"information header too short", [](auto& f) { Put32(f, 14, 12); }},
      {"information header past the end", [](auto& f) { Put32(f, 14, 0xFFFFFF00u); }},
      {"a short colour table", [](auto& f) { Put32(f, 46, 16); }},
      {"cut inside the header", [](auto& f) { f.resize(30); }},
  };
  for (const Case& c : cases) {
    // An 8x2 bitmap is sound before its damage, so each case fails for its own reason alone.
    std::vector<uint8_t> file = EncodeBitmap8(Sample(8, 2));
    c.damage(file);
    Bitmap8 out;
    std::string error;
    EXPECT_FALSE(ParseBitmap8(file, out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A sound bitmap of the wrong size for its use.
  Bitmap8 out;
  std::string error;
  // A 640x4 bitmap passes every format check; only the expected size given by the caller refuses
  // it, and the error names that size.
  EXPECT_FALSE(ParseBitmap8(EncodeBitmap8(Sample(640, 4)), out, &error, platform::Size{640, 480}));
  EXPECT_NE(error.find("expected 640x480"), std::string::npos) << error;
}

}  // namespace
}  // namespace puzzle
