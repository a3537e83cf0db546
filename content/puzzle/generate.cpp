// puzzle_content OUTDIR: draws the puzzle saver's bitmaps into OUTDIR:
//   char.bmp                    the figure's frames, 1024 x 256, colours 0–47
//   puzzle1.bmp … puzzle8.bmp   the pictures, 640 x 480, colours 48–235
// and checks that every pixel keeps to its colours. The same sources always
// give the same bytes.
#include <fstream>
#include <iostream>
#include <string>

#include "content/puzzle/puzzle_art.h"
#include "puzzle/bmp.h"

namespace {

int Fail(const std::string& why) {
  std::cerr << "puzzle_content: " << why << "\n";
  return 1;
}

// The colours a sheet may use, and whether the bitmap keeps to them.
bool KeepsTo(const drawkit::Image& img, int first, int last, std::string* why) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int v = img.At(x, y);
      if (v < first || v > last) {
        *why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " + std::to_string(v);
        return false;
      }
    }
  return true;
}

bool WriteBitmap(const std::string& path, const puzzle_art::Art& art) {
  puzzle::Bitmap8 b;
  b.width = art.image.width();
  b.height = art.image.height();
  for (int i = 0; i < 256; ++i) {
    const drawkit::Rgb c = art.palette.Get(i);
    b.colors[i] = {c.b, c.g, c.r, 0};
  }
  // Rows bottom first.
  b.rows.resize(static_cast<size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) b.rows[static_cast<size_t>(b.height - 1 - y) * b.width + x] = art.image.At(x, y);
  const std::vector<uint8_t> bytes = puzzle::EncodeBitmap8(b);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: puzzle_content OUTDIR");
  const std::string dir = argv[1];
  std::string why;

  puzzle_art::Art sheet = puzzle_art::FigureSheet();
  // Colour 0 is the transparent background: black, which nothing else is.
  sheet.palette.Set(0, {0, 0, 0});
  for (int i = 1; i < 48; ++i)
    if (sheet.palette.Get(i) == drawkit::Rgb{0, 0, 0} && i < sheet.palette.nextFree())
      return Fail("figure colour " + std::to_string(i) + " is black, the transparent colour");
  if (!KeepsTo(sheet.image, 0, 47, &why)) return Fail("char.bmp: " + why);
  if (!WriteBitmap(dir + "/char.bmp", sheet)) return Fail("cannot write " + dir + "/char.bmp");

  for (int k = 0; k < puzzle_art::kPictureCount; ++k) {
    const std::string name = "puzzle" + std::to_string(k + 1) + ".bmp";
    const puzzle_art::Art picture = puzzle_art::Picture(k);
    if (!picture.palette.error().empty()) return Fail(name + ": " + picture.palette.error());
    if (!KeepsTo(picture.image, 48, 235, &why)) return Fail(name + ": " + why);
    if (!WriteBitmap(dir + "/" + name, picture)) return Fail("cannot write " + dir + "/" + name);
  }
  return 0;
}
