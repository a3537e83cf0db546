// ".a" animation files: reading, the refusals that keep a player's tables
// safe, writing, and the checks against a sheet and a canvas.
#include <gtest/gtest.h>

#include "formats/anim.h"

namespace formats {
namespace {

// A file laid out by hand: `count` cells, the ten stored offsets, the cells'
// bytes and the scripts.
std::vector<uint8_t> File(uint8_t count, std::array<uint16_t, 10> offsets, std::vector<uint8_t> cells,
                          std::vector<uint8_t> scripts) {
  std::vector<uint8_t> out{count};
  for (uint16_t o : offsets) {
    out.push_back(static_cast<uint8_t>(o));
    out.push_back(static_cast<uint8_t>(o >> 8));
  }
  out.insert(out.end(), cells.begin(), cells.end());
  out.insert(out.end(), scripts.begin(), scripts.end());
  return out;
}

std::vector<uint8_t> OneCell() {
  // spare, sx 16, sy 32, w 16, h 8, dx 1, dy 2, four spare bytes
  return {9, 16, 0, 32, 0, 16, 0, 8, 0, 1, 0, 2, 0, 0xA, 0xB, 0xC, 0xD};
}

TEST(AnimRead, CellsAndTracksFromOffsetDifferences) {
  // Track 0: draw 0, wait 12, restart; track 3: stop; track 9 (the rest): halt.
  const std::vector<uint8_t> scripts = {20, 2, 12, 3, 4, 255};
  for (uint16_t base : {0, 1000}) {  // relative to the scripts or anything else: only differences count
    const auto b = static_cast<uint16_t>(base);
    const std::vector<uint8_t> bytes =
        File(1, {b, uint16_t(b + 4), uint16_t(b + 4), uint16_t(b + 4), uint16_t(b + 5), uint16_t(b + 5),
                 uint16_t(b + 5), uint16_t(b + 5), uint16_t(b + 5), uint16_t(b + 5)},
             OneCell(), scripts);
    AnimFile anim;
    std::string error;
    ASSERT_TRUE(ParseAnim(bytes, &anim, &error)) << error;
    ASSERT_EQ(anim.cells.size(), 1u);
    EXPECT_EQ(anim.cells[0].sx, 16);
    EXPECT_EQ(anim.cells[0].sy, 32);
    EXPECT_EQ(anim.cells[0].width, 16);
    EXPECT_EQ(anim.cells[0].height, 8);
    EXPECT_EQ(anim.cells[0].dx, 1);
    EXPECT_EQ(anim.cells[0].dy, 2);
    EXPECT_EQ(anim.tracks[0], (std::vector<uint8_t>{20, 2, 12, 3}));
    EXPECT_TRUE(anim.tracks[1].empty());
    EXPECT_EQ(anim.tracks[3], (std::vector<uint8_t>{4}));
    EXPECT_EQ(anim.tracks[9], (std::vector<uint8_t>{255}));
    std::vector<uint8_t> again;
    ASSERT_TRUE(WriteAnim(anim, &again, &error)) << error;
    EXPECT_EQ(again, bytes) << "written back byte for byte (base " << base << ")";
  }
}

TEST(AnimRead, RefusesFilesThatWouldOverrunThePlayersTables) {
  std::vector<uint8_t> cells236;
  for (int i = 0; i < 236; ++i) {
    const std::vector<uint8_t> c = OneCell();
    cells236.insert(cells236.end(), c.begin(), c.end());
  }
  const std::vector<uint8_t> long_script(301, 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"shorter than the header", {0, 0, 0}, "shorter than the 21-byte header"},
      {"ends inside the cells", File(2, {}, OneCell(), {}), "ends inside its 2 cells"},
      {"236 cells", File(236, {}, cells236, {}), "236 cells"},
      {"offsets decrease", File(0, {0, 4, 2, 4, 4, 4, 4, 4, 4, 4}, {}, {20, 20, 20, 20}), "starts (offset 2) before"},
      {"offset past the end", File(0, {0, 2, 9, 9, 9, 9, 9, 9, 9, 9}, {}, {20, 20, 20}), "past the end"},
      {"track 0 over 300 bytes", File(0, {0, 301, 301, 301, 301, 301, 301, 301, 301, 301}, {}, long_script),
       "track 0 has 301 bytes"},
      {"track 9 over 300 bytes", File(0, {}, {}, long_script), "track 9 has 301 bytes"},
  };
  for (const Case& c : cases) {
    AnimFile anim;
    std::string error;
    EXPECT_FALSE(ParseAnim(c.bytes, &anim, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  AnimFile exact;
  EXPECT_TRUE(ParseAnim(File(0, {0, 300, 300, 300, 300, 300, 300, 300, 300, 300}, {}, std::vector<uint8_t>(600, 20)),
                        &exact, nullptr))
      << "300 bytes is allowed";
}

TEST(AnimWrite, RefusesWhatTheReaderWould) {
  AnimFile anim;
  anim.cells.resize(236);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(WriteAnim(anim, &out, &error));
  EXPECT_NE(error.find("236 cells"), std::string::npos) << error;
  anim.cells.resize(1);
  anim.tracks[4].assign(301, 20);
  EXPECT_FALSE(WriteAnim(anim, &out, &error));
  EXPECT_NE(error.find("track 4"), std::string::npos) << error;
}

TEST(AnimCheck, FindsCellsAndCommandsAPlayerWouldTripOn) {
  AnimFile anim;
  anim.cells = {
      {0, 0, 0, 16, 16, 0, 0, {}},     // fine
      {0, 120, 0, 16, 16, 0, 0, {}},   // passes the 128-wide sheet
      {0, 0, 0, 16, 16, 8, 0, {}},     // passes the 16-wide canvas
      {0, 0, 0, 6, 16, 0, 0, {}},      // width not a multiple of 4
  };
  anim.tracks[0] = {20, 2, 6, 150, 255};  // all fine
  anim.tracks[1] = {24};                  // cell 4 does not exist
  anim.tracks[2] = {20, 5};               // loop A without its count
  anim.tracks[3] = {0, 12};               // no commands
  const std::vector<AnimProblem> problems = CheckAnim(anim, 128, 64, 16, 16);
  auto has = [&](int track, int position, const char* text) {
    for (const AnimProblem& p : problems) {
      if (p.track == track && p.position == position && p.what.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(-1, 1, "passes the 128 x 64 sheet"));
  EXPECT_TRUE(has(-1, 2, "passes the 16 x 16 canvas"));
  EXPECT_TRUE(has(-1, 3, "not a multiple of 4"));
  EXPECT_TRUE(has(1, 0, "draws cell 4"));
  EXPECT_TRUE(has(2, 1, "lacks its operand"));
  EXPECT_TRUE(has(3, 0, "byte 0"));
  EXPECT_TRUE(has(3, 1, "byte 12"));
  EXPECT_EQ(problems.size(), 7u);
  for (const AnimProblem& p : problems) EXPECT_NE(p.track, 0) << p.what;
}

}  // namespace
}  // namespace formats
