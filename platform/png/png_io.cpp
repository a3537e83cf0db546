/*
 * Writes and reads PNG pictures with libpng, encoding into memory and decoding from memory.
 * WriteRgb and WriteIndexed set row pointers over their pixels and call WriteRows, which builds
 * the palette, runs EncodeRows and writes the finished bytes with WriteOutputFile. Read loads a
 * whole file and hands it to Decode, which reads the header with ReadHeader, checks the row size
 * and reads the rows with ReadBody. Each libpng step that may fail runs inside one of these setjmp
 * functions, and OnError stores the first message in the error string passed to libpng at
 * creation.
 */
#include "platform/png/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/posix/output_file.h"

namespace pngio {
namespace {

// libpng reports errors by a long jump back into the function that called
// setjmp. Such a function holds nothing with a destructor (the jump would
// skip it) and changes no local after setjmp; everything it fills lives in
// its caller and is passed in by pointers that never change.

void OnError(png_structp png, png_const_charp msg) {
  // The error pointer is the caller's string given at create time; only the first message is kept.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error && error->empty()) *error = msg;
  // Does not return: control jumps back to the setjmp in EncodeRows, ReadHeader or ReadBody, which
  // then returns false.
  png_longjmp(png, 1);
}
// Warnings are dropped.
void OnWarning(png_structp, png_const_charp) {}

// Appends each piece of encoded output to the std::string passed to png_set_write_fn.
void AppendData(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}

// A read cursor over bytes in memory; position stays at most size.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Checked before copying, so a short file raises a libpng error instead of reading past the end;
  // position <= size keeps the subtraction from wrapping.
  if (length > source->size - source->position) png_error(png, "the file ends inside the picture");
  std::memcpy(out, source->data + source->position, length);
  source->position += length;
}

struct Structs {
  png_structp png = nullptr;
  png_infop info = nullptr;
};

bool EncodeRows(Structs* const s, std::string* const out, const uint32_t width, const uint32_t height,
                const int colorType, const png_color* const palette, const int paletteSize, png_bytep* const rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, out, AppendData, NoFlush);
  // The picture is 8 bits per sample, not interlaced.
  png_set_IHDR(s->png, s->info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(s->png, s->info, palette, paletteSize);
  png_write_info(s->png, s->info);
  png_write_image(s->png, rows);
  png_write_end(s->png, nullptr);
  return true;
}

// Encodes in memory, then writes the file whole (never a part of it).
bool WriteRows(const std::string& path, uint32_t width, uint32_t height, int colorType, const Image* indexed,
               std::vector<png_bytep>& rows, std::string* error) {
  // err always points at a string, so messages can be written even when the caller passed none.
  std::string local;
  std::string* err = error ? error : &local;
  err->clear();
  if (width == 0 || height == 0) {
    *err = "a PNG picture needs at least one pixel, this one is " + std::to_string(width) + " x " +
           std::to_string(height);
    return false;
  }
  std::vector<png_color> palette;
  if (indexed) {
    for (const Rgb& c : indexed->palette) palette.push_back({c.r, c.g, c.b});
    // An indexed picture with an empty palette still gets one black entry for PLTE.
    if (palette.empty()) palette.push_back({0, 0, 0});
  }
  Structs s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err, OnError, OnWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  std::string encoded;
  // With a failed create, EncodeRows never runs and the message below becomes "out of memory".
  bool ok = s.png && s.info &&
            EncodeRows(&s, &encoded, width, height, colorType, indexed ? palette.data() : nullptr,
                       static_cast<int>(palette.size()), rows.data());
  // Runs on both paths, after any jump has already returned from EncodeRows.
  png_destroy_write_struct(&s.png, &s.info);
  if (!ok) {
    if (err->empty()) *err = "out of memory";
    return false;
  }
  // Only a complete encoding reaches the file.
  return platform::posix::WriteOutputFile(path, encoded, err);
}

struct Layout {
  // The row size libpng reports after its transforms.
  size_t rowBytes = 0;
};

bool ReadHeader(Structs* const s, Source* const source, Image* const out, Layout* const layout) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, source, ReadData);
  // Pictures wider or taller than 16384 pixels raise an error while the header is read.
  png_set_user_limits(s->png, 16384, 16384);
  png_read_info(s->png, s->info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(s->png, s->info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  out->width = w;
  out->height = h;
  out->indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (out->indexed) {
    // Indexed pictures of 1, 2 or 4 bits are unpacked to one byte per pixel.
    if (depth < 8) png_set_packing(s->png);
    png_colorp pal = nullptr;
    int n = 0;
    if (png_get_PLTE(s->png, s->info, &pal, &n) == PNG_INFO_PLTE) {
      for (int i = 0; i < n; ++i) out->palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    }
  } else {
    // Other colour types end as 8-bit RGB: 16-bit samples are cut to 8, grey is widened, low
    // depths expanded and alpha dropped.
    if (depth == 16) png_set_strip_16(s->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s->png);
    if (depth < 8) png_set_expand(s->png);
    png_set_strip_alpha(s->png);
  }
  png_read_update_info(s->png, s->info);
  // Read after png_read_update_info, so it reflects the transforms set above.
  layout->rowBytes = png_get_rowbytes(s->png, s->info);
  return true;
}

bool ReadBody(Structs* const s, png_bytep* const rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  png_read_end(s->png, nullptr);
  return true;
}

}  // namespace

bool WriteRgb(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels, std::string* error) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    // Each pixel is 0xRRGGBB in its low 24 bits, e.g. 0x00FF8000 gives FF, 80, 00; the top byte is
    // ignored.
    bytes[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    bytes[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bytes[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * width * 3;
  return WriteRows(path, width, height, PNG_COLOR_TYPE_RGB, nullptr, rows, error);
}

bool WriteIndexed(const std::string& path, const Image& image, std::string* error) {
  // Also refuses a pixel count that does not match width times height, so the row pointers below
  // stay inside the buffer.
  if (!image.indexed || image.palette.size() > 256 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    if (error) *error = "not an indexed picture of at most 256 colours";
    return false;
  }
  std::vector<png_bytep> rows(image.height);
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width);
  return WriteRows(path, image.width, image.height, PNG_COLOR_TYPE_PALETTE, &image, rows, error);
}

bool Read(const std::string& path, Image& out, std::string* error) {
  out = Image{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Checked here as well so the message can name the path.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    if (error) *error = path + " is not a PNG file";
    return false;
  }
  return Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out, error);
}

bool Decode(std::span<const uint8_t> bytes, Image& out, std::string* error) {
  std::string local;
  std::string* err = error ? error : &local;
  err->clear();
  out = Image{};
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    *err = "not a PNG file";
    return false;
  }
  Source source{bytes.data(), bytes.size(), 0};
  Structs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, err, OnError, OnWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  Layout layout;
  const bool created = s.png && s.info;
  bool ok = created && ReadHeader(&s, &source, &out, &layout);
  // One byte per pixel for indexed, three for RGB: a 100-pixel-wide RGB picture needs 300 bytes a
  // row, and any other row size is refused.
  const size_t expect = out.indexed ? out.width : static_cast<size_t>(out.width) * 3;
  if (ok && layout.rowBytes != expect) {
    *err = "unsupported PNG layout";
    ok = false;
  }
  std::vector<png_bytep> rows;
  if (ok) {
    out.pixels.resize(expect * out.height);
    rows.resize(out.height);
    // The rows point into out.pixels, which is not resized again before ReadBody, so the pointers
    // stay valid.
    for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + y * expect;
    ok = ReadBody(&s, rows.data());
  }
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  if (!ok) {
    // Without a libpng message, the cause is either a failed create or an error that left no text.
    if (err->empty()) *err = created ? "damaged PNG file" : "out of memory";
    // A partly read picture is never returned.
    out = Image{};
    return false;
  }
  return true;
}

}  // namespace pngio
