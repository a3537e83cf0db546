#pragma once
// The band's dissolve: over 32 frames a tile of the heroine picture appears
// in the band (the top rows of the screen) while the rest of the band turns
// into the background, pixel by pixel in the order of an 8 × 8 threshold
// matrix, then the finished band is held for a number of frames.
#include <array>
#include <cstdint>

#include "formats/gp0.h"

namespace opening {

inline constexpr int kDissolveSteps = 32;
inline constexpr int kBandWidth = 640;
inline constexpr int kBandHeight = 288;

// The step at which pixel (r mod 8, c mod 8) of the band switches; every
// value 0–31 occurs twice.
inline constexpr uint8_t kDissolveMatrix[8][8] = {
    {0, 16, 6, 28, 1, 17, 7, 29},  {20, 8, 22, 12, 21, 9, 23, 13}, {4, 30, 2, 18, 5, 31, 3, 19},
    {24, 10, 26, 14, 25, 11, 27, 15}, {1, 17, 7, 29, 0, 16, 6, 28}, {21, 9, 23, 13, 20, 8, 22, 12},
    {5, 31, 3, 19, 4, 30, 2, 18},  {25, 11, 27, 15, 24, 10, 26, 14}};

// The matrix as byte masks, built once: take[s][r][c] is 0xFF where the
// pixel has switched by step s, keep[s][r][c] its complement.
struct DissolveMasks {
  DissolveMasks();
  uint8_t take[kDissolveSteps][8][8];
  uint8_t keep[kDissolveSteps][8][8];
};
const DissolveMasks& Masks();

struct Dissolve {
  int32_t sx = 0, sy = 0, w = 0, h = 0;  // the tile of the heroine picture
  int32_t dx = 0, dy = 0;                // where it shows in the band
  int32_t step = 0;                      // 0–32
  int32_t hold = 0;                      // frames the finished band stays
  bool active = false;

  void Start(int32_t tileX, int32_t tileY, int32_t width, int32_t height, int32_t destX, int32_t destY);
  // One frame: blends the band one step further (before step 32), or counts
  // the hold down (at 32; the last held frame ends the dissolve). The band is
  // to be shown after every call.
  void Step(formats::OpeningCanvas& band, const formats::OpeningCanvas& background,
            const formats::OpeningCanvas& heroine);
  // The tile shows the background from now on, and the band dissolves back
  // to it with a hold of 15.
  void Back(const formats::OpeningCanvas& background, formats::OpeningCanvas& heroine);
};

inline constexpr int32_t kDissolveBackHold = 15;

}  // namespace opening
