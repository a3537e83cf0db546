#pragma once
// The preview's picture "prev.bmp": 41 frames of 152 × 112 in two columns
// (frames 0–20 down the left, 21–40 down the right) of an 8-bit bitmap,
// shown through a palette whose entries 10–245 are the bitmap's colours
// 0–235 and whose ends are the system's colours.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"

namespace opening {

inline constexpr int kPreviewFrames = 41;
inline constexpr int kPreviewFrameWidth = 152;
inline constexpr int kPreviewFrameHeight = 112;
inline constexpr int kPreviewColumnFrames = 21;
inline constexpr int kPreviewWidth = 2 * kPreviewFrameWidth;                       // 304
inline constexpr int kPreviewHeight = kPreviewColumnFrames * kPreviewFrameHeight;  // 2352
inline constexpr uint32_t kPreviewPeriodMs = 300;
// The bitmap's colour i shows palette entry i + 10.
inline constexpr int kPreviewColourBase = 10;

struct PreviewPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // top row first, palette entries (bitmap colour + 10)
  platform::ColorTable colors{};

  // Frame k (0–40) as a view.
  platform::IndexedView Frame(int k) const;
  // Where frame k lies in the picture.
  static platform::Point FrameOrigin(int k);
};

// Reads "prev.bmp". Refuses (false, with a reason) anything but "BM" with a
// 40-byte information header, 8 bits a pixel, uncompressed, at least
// 304 × 2352 pixels, and all of its bytes present.
bool ReadPreview(std::span<const uint8_t> bytes, PreviewPicture& out, std::string* error);

}  // namespace opening
