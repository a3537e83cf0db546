#include "platform/png/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace pngio {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

void OnError(png_structp png, png_const_charp msg) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = msg;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

bool WriteRows(const std::string& path, uint32_t width, uint32_t height, int colorType, const Image* indexed,
               const std::vector<png_bytep>& rows, std::string* error) {
  std::string local;
  std::string* err = error ? error : &local;
  File f(fopen(path.c_str(), "wb"));
  if (!f) {
    *err = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    *err = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  if (indexed) {
    for (const Rgb& c : indexed->palette) pal.push_back({c.r, c.g, c.b});
    if (pal.empty()) pal.push_back({0, 0, 0});
    png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgb(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels, std::string* error) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    bytes[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    bytes[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bytes[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * width * 3;
  return WriteRows(path, width, height, PNG_COLOR_TYPE_RGB, nullptr, rows, error);
}

bool WriteIndexed(const std::string& path, const Image& image, std::string* error) {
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

namespace {
// Everything between setjmp and the end lives here, with arguments that are
// never changed, so a longjmp out of libpng clobbers nothing.
bool ReadOpened(FILE* const file, Image& out, std::string* const err) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, err, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *err = "out of memory";
    return false;
  }
  // Locals touched after setjmp live in the Image, which is not a register.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (err->empty()) *err = "damaged PNG file";
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  out = Image{};
  out.width = w;
  out.height = h;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    out.indexed = true;
    if (depth < 8) png_set_packing(png);
    png_colorp pal = nullptr;
    int n = 0;
    if (png_get_PLTE(png, info, &pal, &n) == PNG_INFO_PLTE) {
      for (int i = 0; i < n; ++i) out.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    }
  } else {
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (depth < 8) png_set_expand(png);
    png_set_strip_alpha(png);
  }
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  size_t expect = out.indexed ? w : static_cast<size_t>(w) * 3;
  if (rowBytes != expect) {
    png_destroy_read_struct(&png, &info, nullptr);
    *err = "unsupported PNG layout";
    return false;
  }
  out.pixels.resize(expect * h);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.pixels.data() + y * expect;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

bool Read(const std::string& path, Image& out, std::string* error) {
  std::string local;
  std::string* err = error ? error : &local;
  File f(fopen(path.c_str(), "rb"));
  if (!f) {
    *err = "cannot open " + path;
    return false;
  }
  png_byte sig[8];
  if (fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    *err = path + " is not a PNG file";
    return false;
  }
  return ReadOpened(f.get(), out, err);
}

}  // namespace pngio
