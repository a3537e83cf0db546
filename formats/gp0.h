#pragma once
// ".gp0" pictures of the opening archive and the canvases they load into.
//
// A ".gp0" entry is an LZSS stream (formats/lzss.h) without a header; its
// width and height are known to the program for each file. Decoded it holds
// width × height palette indices, rows from the top and not padded, then a
// 1024-byte palette of red, green, blue, flags entries.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/lzss.h"

namespace formats {

inline constexpr size_t kGp0PaletteBytes = 1024;
// Room after a canvas's pixels: the decoded palette lands there before it is
// copied into the canvas's own palette.
inline constexpr size_t kOpeningCanvasSlack = 1032;

// An 8-bit picture in memory: palette indices row by row from the top (the
// width is also the stride), and a palette of red, green, blue, flags entries.
// It is allocated once for its largest size; a smaller size can be set later
// without allocating again.
class OpeningCanvas {
 public:
  OpeningCanvas() = default;
  // Room for width × height pixels (plus the slack), all 0; false when a
  // dimension is not positive or the size does not fit in 32 bits.
  bool Allocate(int32_t width, int32_t height);
  // A new size within the allocated room, its width × height pixels cleared
  // to 0. False (nothing changed) when it does not fit.
  bool Resize(int32_t width, int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  size_t capacity() const { return capacity_; }
  size_t PixelCount() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }
  uint8_t* pixels() { return pixels_.data(); }
  const uint8_t* pixels() const { return pixels_.data(); }
  uint8_t At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // The pixel buffer with its slack (capacity + kOpeningCanvasSlack bytes).
  std::span<uint8_t> Buffer() { return pixels_; }

  std::array<uint8_t, kGp0PaletteBytes> palette{};  // red, green, blue, flags

 private:
  std::vector<uint8_t> pixels_;
  size_t capacity_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Decodes a ".gp0" stream into a canvas a piece at a time, so that a player
// can keep its frames going while a large picture loads.
class Gp0Loader {
 public:
  enum class Status { kMore, kDone, kFailed };

  // Takes the compressed entry (kept by the caller until the load ends) and
  // the canvas, already set to the picture's size. Fails when the entry is
  // larger than the player's staging buffer.
  bool Start(std::span<const uint8_t> compressed, OpeningCanvas* canvas, std::string* error);
  // Decodes at most about `source_bytes` more compressed bytes. kDone once the
  // pixels and the palette are in the canvas (a stream that goes on is not
  // read further); kFailed when the stream ends before width × height + 1024
  // bytes: the canvas's palette is then left as it was.
  Status Step(size_t source_bytes);
  const std::string& error() const { return error_; }
  size_t produced() const { return produced_; }

 private:
  LzssDecoder decoder_;
  std::span<const uint8_t> source_;
  size_t position_ = 0;
  size_t produced_ = 0;
  size_t total_ = 0;
  OpeningCanvas* canvas_ = nullptr;
  std::string error_;
};

// The compressed bytes a player step decodes between frames (about 10000 items).
inline constexpr size_t kGp0StepBytes = 20000;

// A whole load at once.
bool LoadGp0(std::span<const uint8_t> compressed, OpeningCanvas* canvas, std::string* error);

// The decoded length of a stream, stopping after `limit` bytes; for tools
// that check an entry against the size its picture must have.
size_t Gp0DecodedLength(std::span<const uint8_t> compressed, size_t limit);

// The ".gp0" entry for a picture: pixels (width × height, rows from the top)
// then the palette, compressed. Refuses a wrong pixel count and a result
// larger than the player's staging buffer (saying by how much).
bool EncodeGp0(std::span<const uint8_t> pixels, int32_t width, int32_t height,
               std::span<const uint8_t, kGp0PaletteBytes> palette, std::vector<uint8_t>* out, std::string* error);

}  // namespace formats
