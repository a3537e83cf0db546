// Writing the opening's pictures: ".gp0" files for the archive, PNGs to look at.
#include <vector>

#include "content/opening/opening_art.h"
#include "platform/png/png_io.h"
#include "tools/arctool/arc_pack.h"

namespace opening_art {

// Encodes the image's index bytes with the palette converted by Gp0Palette into a buffer, and
// writes the host file only if encoding succeeded; the && stops at a failed encode, so nothing is
// written and error holds the encoder's message.
bool WriteGp0(const std::string& path, const drawkit::Image& img, const drawkit::Palette& palette, std::string* error) {
  std::vector<uint8_t> bytes;
  return formats::EncodeGp0(img.pixels(), img.width(), img.height(), Gp0Palette(palette), &bytes, error) &&
         arcpack::WriteHostFile(path, bytes, error);
}

// Writes an indexed PNG that carries all 256 palette entries as RGB, so every index the image can
// hold has a colour.
bool WritePng(const std::string& path, const drawkit::Image& img, const drawkit::Palette& palette, std::string* error) {
  pngio::Image png;
  png.width = static_cast<uint32_t>(img.width());
  png.height = static_cast<uint32_t>(img.height());
  png.indexed = true;
  for (int i = 0; i < 256; ++i) png.palette.push_back({palette.Get(i).r, palette.Get(i).g, palette.Get(i).b});
  png.pixels = img.pixels();
  return pngio::WriteIndexed(path, png, error);
}

}  // namespace opening_art
