// What a content generator writes: pictures that decode to what was drawn,
// and a tables source only when every script fits the engine and the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/contentkit/content_writer.h"
#include "tools/gp8tool/gp8_pack.h"

namespace contentkit {
namespace {

using namespace scriptkit;

// Reads a whole file as bytes. A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentWriter, PicturesDecodeToWhatWasDrawn) {
  drawkit::Image img(13, 5);
  img.FillRect({2, 1, 9, 3}, 77);
  std::array<uint8_t, 1024> palette{};
  // Only one byte of colour 77's four-byte entry is set, so the palette comparison after decoding
  // shows whether the palette bytes came through.
  palette[77 * 4 + 2] = 200;
  const std::string path = ::testing::TempDir() + "/content_writer.gp8";
  ASSERT_TRUE(WritePicture(path, img, palette));
  const std::string bytes = Read(path);
  gp8pack::Picture back;
  std::string error;
  ASSERT_TRUE(gp8pack::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &back, &error)) << error;
  EXPECT_EQ(back.pixels, img.pixels());
  EXPECT_EQ(back.palette, palette);
  // An unwritable path makes WritePicture return false.
  EXPECT_FALSE(WritePicture(::testing::TempDir() + "/no/such/folder/x.gp8", img, palette));
}

TEST(ContentWriter, TablesOnlyWhenEveryScriptFits) {
  Tables t;
  t.generator = "test";
  t.header = "x.h";
  t.nameSpace = "probe";
  // Each pattern is sx, sy, width, height, ox, oy, name, defined.
  t.patterns = {{0, 0, 4, 4, 0, 0, "a", true}, {4, 0, 4, 4, -2, 1, "b", true}};
  t.scripts = {{"loop", {DrawKeyed(1, -8), Wait(2), Restart()}}};
  const std::string path = ::testing::TempDir() + "/content_writer_tables.cpp";
  std::string why;
  ASSERT_TRUE(WriteTables(path, t, &why)) << why;
  const std::string text = Read(path);
  EXPECT_NE(text.find("namespace probe {"), std::string::npos);
  EXPECT_NE(text.find("kPatterns[2]"), std::string::npos);
  EXPECT_NE(text.find("{4, 0, 4, 4, -2, 1},  // 1 b"), std::string::npos);
  // The encoded script is pinned as literal bytes, so any change in how scripts are encoded shows
  // up here.
  EXPECT_NE(text.find("0x20, 0x01, 0xf8, 0x00, 0x80, 0x02, 0x83"), std::string::npos) << text;

  const struct {
    Script script;
    const char* says;
  } broken[] = {
      {{"beyond", {DrawKeyed(2), End()}}, "script beyond draws pattern 2, beyond the table"},
      {{"endless", {DrawKeyed(0)}}, "no end or restart"},
      {{"far", {DrawKeyed(0, 200), End()}}, "far"},
  };
  for (const auto& b : broken) {
    Tables bad = t;
    bad.scripts.push_back(b.script);
    // The earlier good file is removed first, so the exists check proves that a refused table
    // writes nothing.
    std::filesystem::remove(path);
    EXPECT_FALSE(WriteTables(path, bad, &why)) << b.script.name;
    EXPECT_NE(why.find(b.says), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written for " << b.script.name;
  }
}

// Whole frames in a grid, a repeated picture sharing its place; then the
// whole content written only when the art keeps its rules (the numbered sheet
// first, so that a broken rule can be looked at).
TEST(ContentWriter, GridSharesAndSaverContentChecksBeforeWriting) {
  drawkit::SheetPacker full(40, 20), preview(40, 20);
  drawkit::Image a(8, 8), b(8, 8);
  a.FillRect({1, 1, 6, 6}, 10);
  b.FillRect({0, 0, 8, 8}, 11);
  ASSERT_TRUE(full.Add(0, "a", a, 0, 0));
  ASSERT_TRUE(full.Pack());
  Grid grid(preview, 4, 2, 3);
  // Pattern 2 is a different picture and takes the next cell, 8 columns on from pattern 1. Pattern
  // 3 repeats pattern 1's picture, so the grid reuses that cell but keeps pattern 3's own offset.
  for (int p : {1, 2, 3}) ASSERT_TRUE(grid.Place(p, "preview", p == 2 ? b : a, 5, 6)) << preview.error();
  ASSERT_TRUE(preview.Pack()) << preview.error();
  const auto& pp = preview.patterns();
  EXPECT_EQ(pp[1].sx, 4);
  EXPECT_EQ(pp[2].sx, 12);                                  // the next cell
  EXPECT_TRUE(pp[3].sx == pp[1].sx && pp[3].sy == pp[1].sy);  // shared
  EXPECT_EQ(pp[3].ox, 5);

  SaverContent c;
  c.name = "probe";
  c.full = &full;
  c.preview = &preview;
  c.firstPreviewPattern = 1;
  c.patternCount = 4;
  // Each rule gives a name, its pattern ranges, a colour range of 2 up to but not including 236,
  // its boxes and its named frames.
  c.rules = {{"scene sheet", {{0, 1}}, 2, 236, {}, {0}}, {"preview sheet", {{1, 4}}, 2, 236, {}, {}}};
  c.tables = {"test", "x.h", "probe", {}, {{"still", {DrawKeyed(0), End()}}}, {}, saverhost::Engine::B};
  c.labels = true;
  const std::string dir = ::testing::TempDir() + "/saver-content";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string why;
  ASSERT_TRUE(WriteSaverContent(dir, c, &why)) << why;
  for (const char* f :
       {"probe.gp8", "probe_mask.gp8", "probe_preview.gp8", "probe_preview_mask.gp8", "probe_tables.cpp", "probe_labels.gp8"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + f)) << f;
  EXPECT_NE(Read(dir + "/probe_tables.cpp").find("kPatterns[4]"), std::string::npos);

  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  c.check = [](const std::vector<drawkit::PatternEntry>&, const drawkit::Image&, std::string* w) {
    *w = "the scene's own rule";
    return false;
  };
  EXPECT_FALSE(WriteSaverContent(dir, c, &why));
  EXPECT_EQ(why, "the scene's own rule");
  // The labels sheet is written before the checks run, so a refused run still leaves it to look
  // at, but nothing else.
  EXPECT_TRUE(std::filesystem::exists(dir + "/probe_labels.gp8"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/probe.gp8"));
  c.check = nullptr;
  // Colour 10 fills picture a on the full sheet, and the range now ends before 10.
  c.rules[0].endColour = 10;  // colour 10 is now out of range
  EXPECT_FALSE(WriteSaverContent(dir, c, &why));
  EXPECT_NE(why.find("colour 10"), std::string::npos) << why;
}

}  // namespace
}  // namespace contentkit
