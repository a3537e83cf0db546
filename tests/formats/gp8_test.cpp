#include <gtest/gtest.h>

#include <random>

#include "formats/gp8.h"
#include "tools/gp8tool/gp8_pack.h"
#include "formats/lzss_items.h"

namespace saverhost {
namespace {

// A picture file around a hand-written stream: header, a palette whose entry
// i is {i, i+1, i+2, 0x55}, then the stream.
std::vector<uint8_t> PictureFile(uint16_t width, uint16_t height, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> file(formats::kGp8PixelsOffset, 0);
  file[4] = static_cast<uint8_t>(width);
  file[5] = static_cast<uint8_t>(width >> 8);
  file[6] = static_cast<uint8_t>(height);
  file[7] = static_cast<uint8_t>(height >> 8);
  for (int i = 0; i < 256; ++i) {
    file[8 + 4 * i] = static_cast<uint8_t>(i);
    file[9 + 4 * i] = static_cast<uint8_t>(i + 1);
    file[10 + 4 * i] = static_cast<uint8_t>(i + 2);
    file[11 + 4 * i] = 0x55;
  }
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

std::vector<uint8_t> Literals(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> stream;
  formats::lzss::ItemWriter writer(&stream);
  for (uint8_t b : bytes) writer.Literal(b);
  return stream;
}

// A canvas with a guard band after its pixels; every byte starts as 0xEE.
class CanvasFixture : public testing::Test {
 protected:
  void MakeCanvas(uint16_t stride, uint16_t height) {
    memory_.assign(static_cast<size_t>(stride) * height + 16, 0xEE);
    canvas_ = {memory_.data(), stride, height};
    palette_.fill(0x77);
  }
  bool Decode(const std::vector<uint8_t>& file, int x, int y) {
    return formats::DecodePicture(decoder_, file, canvas_, palette_, x, y, &error_);
  }
  uint8_t At(uint32_t x, uint32_t y) const { return *formats::PixelAddress(canvas_, x, y); }
  bool Untouched() const {
    return std::all_of(memory_.begin(), memory_.end(), [](uint8_t b) { return b == 0xEE; });
  }

  formats::LzssDecoder decoder_;
  std::vector<uint8_t> memory_;
  formats::Canvas canvas_;
  std::array<uint8_t, formats::kGp8PaletteBytes> palette_;
  std::string error_;
};

// Width 5 is stored as rows of 8: stream byte 8 × r + c, row r counted from the bottom.
std::vector<uint8_t> Width5Rows() {
  std::vector<uint8_t> rows;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 8; ++c) rows.push_back(static_cast<uint8_t>(16 * r + c + 1));
  }
  return rows;
}

TEST_F(CanvasFixture, PadBytesLandInTheColumnsPastTheWidth) {
  MakeCanvas(8, 3);
  ASSERT_TRUE(Decode(PictureFile(5, 3, Literals(Width5Rows())), 0, 0)) << error_;
  // The canvas is bottom-up like the stream, so its memory is the stream.
  EXPECT_EQ(std::vector<uint8_t>(memory_.begin(), memory_.begin() + 24), Width5Rows());
  EXPECT_EQ(At(5, 2), 6);   // bottom row, first pad column
  EXPECT_EQ(At(7, 0), 40);  // top row, last pad column
  EXPECT_EQ(memory_[24], 0xEE);
}

TEST_F(CanvasFixture, PlacesThePictureAtXAndY) {
  MakeCanvas(16, 6);
  ASSERT_TRUE(Decode(PictureFile(5, 3, Literals(Width5Rows())), 4, 2)) << error_;
  for (uint32_t y = 0; y < 6; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
      const bool inside = x >= 4 && x < 12 && y >= 2 && y < 5;
      // Picture row 0 (top) is the last stream row.
      const uint8_t expected = inside ? static_cast<uint8_t>(16 * (4 - y) + (x - 4) + 1) : 0xEE;
      EXPECT_EQ(At(x, y), expected);
    }
  }
}

TEST_F(CanvasFixture, HandsOutBlueGreenRedAndKeepsTheFourthByte) {
  MakeCanvas(4, 1);
  ASSERT_TRUE(Decode(PictureFile(4, 1, Literals({1, 2, 3, 4})), 0, 0)) << error_;
  for (int i : {0, 1, 128, 255}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(palette_[4 * i], static_cast<uint8_t>(i));
    EXPECT_EQ(palette_[4 * i + 1], static_cast<uint8_t>(i + 1));
    EXPECT_EQ(palette_[4 * i + 2], static_cast<uint8_t>(i + 2));
    EXPECT_EQ(palette_[4 * i + 3], 0x77);
  }
}

TEST_F(CanvasFixture, StopsExactlyAtTheLastPixelEvenInsideAMatch) {
  MakeCanvas(8, 1);
  std::vector<uint8_t> stream;
  formats::lzss::ItemWriter writer(&stream);
  writer.Literal('a');
  writer.Match(4078, 18);  // 18 more, only 7 wanted
  stream.push_back(0x00);  // what follows is never read
  ASSERT_TRUE(Decode(PictureFile(5, 1, stream), 0, 0)) << error_;
  EXPECT_EQ(std::vector<uint8_t>(memory_.begin(), memory_.begin() + 8), std::vector<uint8_t>(8, 'a'));
  EXPECT_EQ(memory_[8], 0xEE);
}

TEST_F(CanvasFixture, MatchesRunOnIntoTheNextRowUp) {
  MakeCanvas(12, 3);
  std::vector<uint8_t> stream;
  formats::lzss::ItemWriter writer(&stream);
  writer.Literal(9);
  writer.Match(4078, 6);  // the rest of the bottom row and 3 bytes of the next row up
  writer.Match(4078, 5);  // the last byte of that row and the top row: 4 × 3 in all
  ASSERT_TRUE(Decode(PictureFile(4, 3, stream), 8, 0)) << error_;
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t x = 0; x < 12; ++x) EXPECT_EQ(At(x, y), x >= 8 ? 9 : 0xEE) << x << "," << y;
  }
}

TEST_F(CanvasFixture, RefusesPicturesThatAreDamagedOrDoNotFit) {
  const std::vector<uint8_t> good = PictureFile(5, 3, Literals(Width5Rows()));
  std::vector<uint8_t> short_header(good.begin(), good.begin() + formats::kGp8PixelsOffset - 1);
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  struct Case {
    const char* what;
    const std::vector<uint8_t>* file;
    uint16_t stride, height;
    int x, y;
    const char* message;
  } cases[] = {
      {"header and palette cut short", &short_header, 8, 3, 0, 0, "shorter than"},
      {"one column too far right", &good, 8, 3, 1, 0, "does not fit"},
      {"one row too low", &good, 8, 3, 0, 1, "does not fit"},
      {"canvas too narrow", &good, 4, 3, 0, 0, "does not fit"},
      {"negative x", &good, 16, 6, -1, 0, "does not fit"},
      {"negative y", &good, 16, 6, 0, -4, "does not fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCanvas(c.stride, c.height);
    EXPECT_FALSE(Decode(*c.file, c.x, c.y));
    EXPECT_NE(error_.find(c.message), std::string::npos) << error_;
    EXPECT_TRUE(Untouched());
  }
  MakeCanvas(8, 3);
  EXPECT_FALSE(Decode(cut, 0, 0));
  EXPECT_NE(error_.find("ends after 23 of 24"), std::string::npos) << error_;
  EXPECT_EQ(palette_[0], 0x77);  // the palette is handed out only with a whole picture
}

TEST_F(CanvasFixture, RowsLongerThanTheRingDecodeAtAnOffset) {
  // Rows of more than 4096 bytes each, placed inside a wider canvas.
  std::mt19937 rng(9);
  gp8pack::Picture picture;
  picture.header = {0, 0, 4999, 5};
  picture.pixels.resize(4999 * 5);
  for (uint8_t& p : picture.pixels) p = static_cast<uint8_t>(rng() % 7 == 0 ? rng() : 3);
  MakeCanvas(5012, 9);
  ASSERT_TRUE(Decode(gp8pack::Encode(picture), 8, 3)) << error_;
  for (uint32_t y = 0; y < 9; ++y) {
    for (uint32_t x = 0; x < 5012; ++x) {
      uint8_t expected = 0xEE;
      if (y >= 3 && y < 8 && x >= 8 && x < 8 + 5000) {
        expected = x < 8 + 4999 ? picture.pixels[(y - 3) * 4999 + (x - 8)] : 0;  // then one pad byte
      }
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(Gp8Pack, PicturesRoundTripThroughTheEncoder) {
  std::mt19937 rng(3);
  for (uint16_t width : {1, 4, 5, 37, 640}) {
    gp8pack::Picture picture;
    picture.header = {-3, 7, width, 23};
    for (uint8_t& b : picture.palette) b = static_cast<uint8_t>(rng());
    picture.pixels.resize(static_cast<size_t>(width) * 23);
    for (uint8_t& p : picture.pixels) p = static_cast<uint8_t>(rng() % 5 == 0 ? rng() : 0);
    std::vector<uint8_t> file = gp8pack::Encode(picture);

    gp8pack::Picture back;
    std::string error;
    SCOPED_TRACE(width);
    ASSERT_TRUE(gp8pack::Decode(file, &back, &error)) << error;
    EXPECT_EQ(back.header.x, -3);
    EXPECT_EQ(back.header.y, 7);
    EXPECT_EQ(back.header.width, width);
    EXPECT_EQ(back.pixels, picture.pixels);
    EXPECT_EQ(back.palette, picture.palette);
  }
}

}  // namespace
}  // namespace saverhost
