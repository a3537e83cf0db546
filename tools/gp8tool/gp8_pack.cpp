/*
 * Converts between a Picture held as top-down, unpadded palette indices and the bytes of a GP8
 * file. Encode lays the rows out bottom-up at the format's padded stride, writes the header fields
 * and the palette, and appends one LZSS stream of all the rows. Decode does the reverse: it checks
 * the header, decodes into a padded canvas, refuses bytes left after the stream, and copies each
 * row out without its padding. WritePicture builds a Picture from plain arguments and hands it to
 * Encode and then WriteFile.
 */
#include "tools/gp8tool/gp8_pack.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "formats/lzss_encoder.h"

namespace gp8pack {

std::vector<uint8_t> Encode(const Picture& picture) {
  const formats::Gp8Header& h = picture.header;
  const uint32_t stride = formats::Gp8Stride(h.width);
  // Zero-filled, and each row copies only width bytes, so the padding stays index 0; for example,
  // a picture 5 wide has a stride of 8, and bytes 5 to 7 of every row are 0.
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * h.height, 0);
  for (uint32_t y = 0; y < h.height; ++y) {
    // Stored row 0 is the bottom row of the picture.
    std::copy_n(picture.pixels.data() + static_cast<size_t>(h.height - 1 - y) * h.width, h.width,
                rows.data() + static_cast<size_t>(y) * stride);
  }
  // The header is written by hand: x, y, width and height as four 16-bit little-endian values, low
  // byte first. Header bytes not set here stay zero.
  std::vector<uint8_t> file(formats::kGp8PixelsOffset);
  // The casts keep a negative x or y as its two's-complement bits, so -1 is stored as FF FF.
  const uint16_t fields[4] = {static_cast<uint16_t>(h.x), static_cast<uint16_t>(h.y), h.width, h.height};
  for (int i = 0; i < 4; ++i) {
    file[2 * i] = static_cast<uint8_t>(fields[i]);
    file[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
  std::copy(picture.palette.begin(), picture.palette.end(), file.begin() + formats::kGp8HeaderBytes);
  // The padded rows are compressed as one stream, and the stream is placed directly after the
  // palette.
  std::vector<uint8_t> stream = formats::lzss::Encode(rows);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

bool Decode(std::span<const uint8_t> file, Picture* picture, std::string* error) {
  formats::Gp8Header h;
  if (!formats::ParseGp8Header(file, &h, error)) return false;
  const uint32_t stride = formats::Gp8Stride(h.width);
  // The canvas keeps its stride as a uint16_t, so a larger stride would be cut short.
  if (stride > 0xFFFF) {
    if (error) *error = "picture " + std::to_string(h.width) + " wide is too wide for a canvas";
    return false;
  }
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h.height);
  formats::Canvas canvas{bits.data(), static_cast<uint16_t>(stride), h.height};
  formats::LzssDecoder decoder;
  // The palette is zeroed before decoding. Because of this, a failure after this line has already
  // changed picture->palette.
  picture->palette.fill(0);
  if (!formats::DecodePicture(decoder, file, canvas, picture->palette, 0, 0, error)) return false;
  // The stream ends with the picture: bytes after it are no part of any picture.
  const std::span<const uint8_t> stream = file.subspan(formats::kGp8PixelsOffset);
  // A second decoder reads the stream again only to find out how many bytes it uses. Its pixels go
  // into `sink` and are thrown away. For example, with a 10-byte stream and used = 8, the error
  // reads "2 bytes follow".
  formats::LzssDecoder counter;
  size_t used = 0;
  std::vector<uint8_t> sink(bits.size());
  counter.Decode(stream, &used, sink);
  if (used < stream.size()) {
    if (error) *error = std::to_string(stream.size() - used) + " bytes follow the end of the pixel stream";
    return false;
  }
  std::memcpy(picture->palette.data(), file.data() + formats::kGp8HeaderBytes, formats::kGp8PaletteBytes);
  // The header and pixels are set only after every check has passed, so on failure they keep their
  // earlier contents.
  picture->header = h;
  picture->pixels.resize(static_cast<size_t>(h.width) * h.height);
  // Each row copies width bytes from the canvas and leaves out the stride padding.
  for (uint32_t y = 0; y < h.height; ++y) {
    std::copy_n(formats::PixelAddress(canvas, 0, y), h.width, picture->pixels.data() + static_cast<size_t>(y) * h.width);
  }
  return true;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The state of the stream after the write is returned, so both a failed open and a failed write
  // give false.
  return static_cast<bool>(out);
}

bool WritePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const std::array<uint8_t, formats::kGp8PaletteBytes>& palette) {
  // An empty picture, a side that does not fit in 16 bits, or a pixel count other than width ×
  // height is refused before anything is written.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || pixels.size() != static_cast<size_t>(width) * height)
    return false;
  Picture p;
  p.header.width = static_cast<uint16_t>(width);
  p.header.height = static_cast<uint16_t>(height);
  p.palette = palette;
  p.pixels = pixels;
  const std::vector<uint8_t> file = Encode(p);
  return WriteFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

}  // namespace gp8pack
