// gp8tool: turn GP8 pictures into indexed PNG files and back, and describe them.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "formats/gp0.h"
#include "platform/png/png_io.h"
#include "tools/arctool/arc_pack.h"
#include "tools/arctool/tool_cli.h"
#include "tools/gp8tool/gp8_pack.h"

namespace {

using toolcli::kOk;

const char kUsageText[] =
    "usage: gp8tool COMMAND ARGS\n"
    "\n"
    "Converts GP8 pictures (256 colours, compressed rows) to and from indexed PNG.\n"
    "\n"
    "commands:\n"
    "  info PICTURE.gp8                 position, size, stream and colours of a picture\n"
    "  topng PICTURE.gp8 OUT.png        the picture as an indexed PNG with its 256-colour palette\n"
    "  frompng IN.png OUT.gp8 [--x N] [--y N]\n"
    "                                   an indexed PNG of at most 256 colours, palette kept;\n"
    "                                   --x and --y set the position stored in the header\n"
    "                                   (-32768..32767, default 0)\n"
    "  gp0-frompng IN.png OUT.gp0       an opening picture (\".gp0\": no header, pixels then\n"
    "                                   a palette of red, green, blue, flags) from an\n"
    "                                   indexed PNG; fails when it would not fit the\n"
    "                                   player's buffer of 2,700,000 bytes\n"
    "  gp0-topng IN.gp0 WxH OUT.png     an opening picture of the given size as an\n"
    "                                   indexed PNG (the file does not know its size)\n";

const toolcli::Cli kCli{"gp8tool", kUsageText};

// Reads and decodes a whole file. file_size may be null. The path is added to decode errors only;
// a read failure returns ReadHostFile's message unchanged.
bool Load(const std::string& path, gp8pack::Picture* picture, size_t* file_size, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!arcpack::ReadHostFile(path, &bytes, error)) return false;
  if (file_size) *file_size = bytes.size();
  if (!gp8pack::Decode(bytes, picture, error)) {
    *error = path + ": damaged picture: " + *error;
    return false;
  }
  return true;
}

int Info(const std::string& path) {
  gp8pack::Picture picture;
  size_t file_size = 0;
  std::string error;
  if (!Load(path, &picture, &file_size, &error)) return kCli.Fail(error);
  const formats::Gp8Header& h = picture.header;
  // `raw` is the length of the decompressed padded rows; it is set against the bytes after the
  // pixel offset. For example, a picture 5 x 2 has a stride of 8, so raw is 16.
  const size_t raw = static_cast<size_t>(formats::Gp8Stride(h.width)) * h.height;
  // A std::set holds each distinct index once in sorted order, so rbegin is the highest index
  // used. The set is empty only when the picture has no pixels.
  std::set<uint8_t> used(picture.pixels.begin(), picture.pixels.end());
  std::cout << "position   " << h.x << ", " << h.y << "\n"
            << "size       " << h.width << " x " << h.height << " (rows of " << formats::Gp8Stride(h.width)
            << " bytes)\n"
            << "pixels     " << raw << " bytes from " << file_size - formats::kGp8PixelsOffset
            << " compressed\n"
            << "colours    " << used.size() << " of the palette's 256 used";
  if (!used.empty()) std::cout << " (highest index " << int(*used.rbegin()) << ")";
  std::cout << "\n";
  return kOk;
}

int ToPng(const std::string& in, const std::string& out) {
  gp8pack::Picture picture;
  std::string error;
  if (!Load(in, &picture, nullptr, &error)) return kCli.Fail(error);
  // A GP8 header may give a zero width or height, but a PNG cannot have one, so such a picture is
  // refused here and not left to the PNG writer.
  if (picture.header.width == 0 || picture.header.height == 0) {
    return kCli.Fail(in + ": the picture is " + std::to_string(picture.header.width) + " x " +
                     std::to_string(picture.header.height) + " pixels; a PNG picture needs at least one");
  }
  pngio::Image image;
  image.width = picture.header.width;
  image.height = picture.header.height;
  image.indexed = true;
  // GP8 entries are stored as blue, green, red, spare, so bytes +2, +1 and +0 become PNG red,
  // green and blue. The spare byte is dropped. All 256 entries are written, whether the pixels use
  // them or not.
  for (size_t i = 0; i < 256; ++i) {
    image.palette.push_back({picture.palette[i * 4 + 2], picture.palette[i * 4 + 1], picture.palette[i * 4]});
  }
  image.pixels = std::move(picture.pixels);
  if (!pngio::WriteIndexed(out, image, &error)) return kCli.Fail(out + ": " + error);
  return kOk;
}

// The first pixel of an indexed picture that names a colour its palette does
// not have; empty when there is none.
std::string PixelOutsideThePalette(const pngio::Image& image) {
  // The flat index i is split as x = i % width and y = i / width; with width 10, i = 23 gives 3,
  // 2. Valid indices run from 0 to size - 1, so an index equal to the palette size is already
  // outside.
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    if (image.pixels[i] >= image.palette.size()) {
      return "the pixel at " + std::to_string(i % image.width) + ", " + std::to_string(i / image.width) +
             " is colour " + std::to_string(image.pixels[i]) + ", but the palette has " +
             std::to_string(image.palette.size()) + " colours";
    }
  }
  return {};
}

bool ParsePosition(const std::string& text, int16_t* value) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be the number: from_chars does not accept leading spaces or a '+', and the
  // end check refuses trailing text such as "12px". *value is left unchanged when parsing fails.
  if (ec != std::errc() || end != text.data() + text.size() || v < -32768 || v > 32767) return false;
  *value = static_cast<int16_t>(v);
  return true;
}

int FromPng(const std::string& in, const std::string& out, int16_t x, int16_t y) {
  pngio::Image image;
  std::string error;
  if (!pngio::Read(in, image, &error)) return kCli.Fail(in + ": " + error);
  if (!image.indexed || image.palette.size() > 256) {
    return kCli.Fail(in + ": not an indexed (palette) PNG of at most 256 colours; convert it to one first");
  }
  // A width of 65532 pads to a stride of 65532, but 65533 would pad to 65536. That would fail the
  // stride limit of 0xFFFF in gp8pack::Decode, so 0xFFFC is the widest picture that can be read
  // back.
  if (image.width == 0 || image.height == 0 || image.width > 0xFFFC || image.height > 0xFFFF) {
    return kCli.Fail(in + ": a picture must be 1 to 65532 pixels wide and 1 to 65535 high, this one is " +
                std::to_string(image.width) + " x " + std::to_string(image.height));
  }
  // This check comes before encoding, so every pixel in the file names an entry the PNG palette
  // defines.
  if (std::string problem = PixelOutsideThePalette(image); !problem.empty()) return kCli.Fail(in + ": " + problem);
  gp8pack::Picture picture;
  picture.header = {x, y, static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height)};
  // Entries are reversed to blue, green, red. A PNG palette with fewer than 256 colours leaves the
  // remaining GP8 entries zero, and each spare byte stays 0.
  for (size_t i = 0; i < image.palette.size(); ++i) {
    picture.palette[i * 4] = image.palette[i].b;
    picture.palette[i * 4 + 1] = image.palette[i].g;
    picture.palette[i * 4 + 2] = image.palette[i].r;
  }
  picture.pixels = std::move(image.pixels);
  if (!arcpack::WriteHostFile(out, gp8pack::Encode(picture), &error)) return kCli.Fail(error);
  return kOk;
}

int Gp0FromPng(const std::string& in, const std::string& out) {
  pngio::Image image;
  std::string error;
  if (!pngio::Read(in, image, &error)) return kCli.Fail(in + ": " + error);
  if (!image.indexed || image.palette.size() > 256) {
    return kCli.Fail(in + ": not an indexed (palette) PNG of at most 256 colours; convert it to one first");
  }
  if (std::string problem = PixelOutsideThePalette(image); !problem.empty()) return kCli.Fail(in + ": " + problem);
  if (image.width > 32768 || image.height > 32768) return kCli.Fail(in + ": a picture is at most 32768 x 32768");
  // GP0 keeps red, green, blue, flags in that order. The flags byte and any entries the PNG does
  // not fill stay 0.
  std::array<uint8_t, formats::kGp0PaletteBytes> palette{};
  for (size_t i = 0; i < image.palette.size(); ++i) {
    palette[i * 4] = image.palette[i].r;
    palette[i * 4 + 1] = image.palette[i].g;
    palette[i * 4 + 2] = image.palette[i].b;
  }
  std::vector<uint8_t> bytes;
  // EncodeGp0 gives its own reason for a failure, such as a picture too large for the buffer the
  // usage text names. The input path is added to that reason.
  if (!formats::EncodeGp0(image.pixels, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), palette,
                          &bytes, &error)) {
    return kCli.Fail(in + ": " + error);
  }
  if (!arcpack::WriteHostFile(out, bytes, &error)) return kCli.Fail(error);
  return kOk;
}

int Gp0ToPng(const std::string& in, const std::string& size, const std::string& out) {
  int w = 0, h = 0;
  if (!toolcli::ParseSize(size, 32768, &w, &h)) return kCli.Usage("gp0-topng: the size is WxH, each 1 to 32768");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!arcpack::ReadHostFile(in, &bytes, &error)) return kCli.Fail(error);
  formats::OpeningCanvas canvas;
  // Allocate can refuse a size even after ParseSize has accepted it; this is reported as a
  // failure, not a usage error.
  if (!canvas.Allocate(w, h)) return kCli.Fail("cannot hold a picture of " + size);
  if (!formats::LoadGp0(bytes, &canvas, &error)) return kCli.Fail(in + ": " + error);
  // The count is capped one byte past the expected length, which is enough to tell whether the
  // stream is longer. For 100x100 that is 10000 pixels plus the palette. A longer stream only
  // produces a warning, and the PNG is still written.
  const size_t decoded = formats::Gp0DecodedLength(bytes, canvas.PixelCount() + formats::kGp0PaletteBytes + 1);
  if (decoded > canvas.PixelCount() + formats::kGp0PaletteBytes) {
    std::cerr << "gp8tool: " << in << ": warning: the stream goes on past a " << size << " picture\n";
  }
  pngio::Image image;
  image.width = static_cast<uint32_t>(w);
  image.height = static_cast<uint32_t>(h);
  image.indexed = true;
  for (size_t i = 0; i < 256; ++i) {
    // GP0 entries are already in red, green, blue order, so they are copied as they are and the
    // fourth byte is dropped.
    image.palette.push_back({canvas.palette[i * 4], canvas.palette[i * 4 + 1], canvas.palette[i * 4 + 2]});
  }
  image.pixels.assign(canvas.pixels(), canvas.pixels() + canvas.PixelCount());
  if (!pngio::WriteIndexed(out, image, &error)) return kCli.Fail(out + ": " + error);
  return kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
  // Start may finish the run on its own, for example for help or missing arguments, and supplies
  // the exit status to return.
  if (int status = 0; !kCli.Start(argc, argv, &command, &args, &status)) return status;
  if (command == "info") {
    if (args.size() != 1) return kCli.Usage("info takes one picture");
    return Info(args[0]);
  }
  if (command == "topng") {
    if (args.size() != 2) return kCli.Usage("topng takes a picture and a PNG file to write");
    return ToPng(args[0], args[1]);
  }
  if (command == "frompng") {
    std::vector<std::string> files;
    int16_t x = 0, y = 0;
    // Options may stand anywhere among the file names. A lone "-" does not start an option,
    // because of the size check, so it is taken as a file name.
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--x" || args[i] == "--y") {
        if (i + 1 == args.size() || !ParsePosition(args[i + 1], args[i] == "--x" ? &x : &y)) {
          return kCli.Usage("frompng: " + args[i] + " needs a number from -32768 to 32767");
        }
        // Skips the value that was just parsed, so it is not also taken as a file name.
        ++i;
      } else if (args[i].size() > 1 && args[i][0] == '-') {
        return kCli.Usage("frompng: unknown option \"" + args[i] + "\"");
      } else {
        files.push_back(args[i]);
      }
    }
    if (files.size() != 2) return kCli.Usage("frompng takes a PNG file and a picture to write");
    return FromPng(files[0], files[1], x, y);
  }
  if (command == "gp0-frompng") {
    if (args.size() != 2) return kCli.Usage("gp0-frompng takes a PNG file and a picture to write");
    return Gp0FromPng(args[0], args[1]);
  }
  if (command == "gp0-topng") {
    if (args.size() != 3) return kCli.Usage("gp0-topng takes a picture, its size WxH and a PNG file to write");
    return Gp0ToPng(args[0], args[1], args[2]);
  }
  return kCli.Usage("unknown command \"" + command + "\"");
}

}  // namespace

// Every command's status passes through Finish before the program exits.
int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }
