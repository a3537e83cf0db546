/*
 * Runs the band dissolve one frame per Step call. Start records the tile, its place in the band
 * and resets the step. Each Step then blends the band a step toward the background beside the tile
 * and toward the heroine picture inside it, and after 32 steps counts the hold down. Back copies
 * background pixels over the tile in the heroine picture and restarts the steps with a hold of 15,
 * so later Steps blend the tile back. The threshold masks are built once by Masks and shared by
 * every Dissolve.
 */
#include "opening/dissolve.h"

#include <algorithm>
#include <cstring>

#include "opening/animator.h"

namespace opening {
namespace {

// old = (new AND take) OR (old AND keep), four pixels at a time; the masks
// are given for the same columns as the pixels.
void Blend(uint8_t* old, const uint8_t* fresh, const uint8_t* take, const uint8_t* keep, size_t n) {
  // Four bytes are handled per pass through memcpy, which needs no alignment; the tail loop
  // handles the last n mod 4 bytes. Because take and keep are complements, each byte becomes
  // either the fresh pixel or the old one.
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t o, f, t, k;
    std::memcpy(&o, old + i, 4);
    std::memcpy(&f, fresh + i, 4);
    std::memcpy(&t, take + i, 4);
    std::memcpy(&k, keep + i, 4);
    o = (f & t) | (o & k);
    std::memcpy(old + i, &o, 4);
  }
  for (; i < n; ++i) old[i] = static_cast<uint8_t>((fresh[i] & take[i]) | (old[i] & keep[i]));
}

}  // namespace

DissolveMasks::DissolveMasks() {
  for (int s = 0; s < kDissolveSteps; ++s)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        // A pixel has switched by step s when its matrix value is at most s. Value 16, for
        // example, gives 0x00 through step 15 and 0xFF from step 16.
        take[s][r][c] = kDissolveMatrix[r][c] <= s ? 0xFF : 0x00;
        keep[s][r][c] = static_cast<uint8_t>(~take[s][r][c]);
      }
}

const DissolveMasks& Masks() {
  static const DissolveMasks masks;
  return masks;
}

void Dissolve::Start(int32_t tileX, int32_t tileY, int32_t width, int32_t height, int32_t destX, int32_t destY) {
  sx = tileX;
  sy = tileY;
  w = width;
  h = height;
  dx = destX;
  dy = destY;
  step = 0;
  active = true;
}

void Dissolve::Step(formats::OpeningCanvas& band, const formats::OpeningCanvas& background,
                    const formats::OpeningCanvas& heroine) {
  if (!active) return;
  if (step >= kDissolveSteps) {
    if (hold != 0) {
      --hold;
    } else {
      active = false;
    }
    return;
  }
  const DissolveMasks& masks = Masks();
  const int64_t bandW = std::min(band.width(), kBandWidth);
  // The masks of the eight row patterns, repeated along a whole row.
  static thread_local uint8_t take[8][kBandWidth + 8], keep[8][kBandWidth + 8];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < kBandWidth + 8; ++c) {
      // Indexing by c & 7 lines mask column c up with band column c, so take[r] + s0 is correct
      // for a slice that starts at s0.
      take[r][c] = masks.take[step][r][c & 7];
      keep[r][c] = masks.keep[step][r][c & 7];
    }
  // The strip beside the tile turns into the background.
  const int64_t stripFrom = dx != 0 ? 0 : int64_t{w}, stripTo = dx != 0 ? int64_t{kBandWidth} - w : kBandWidth;
  const int64_t s0 = std::max<int64_t>(stripFrom, 0), s1 = std::min({stripTo, bandW, int64_t{background.width()}});
  const int64_t stripRows = std::min<int64_t>({h, band.height(), background.height()});
  for (int64_t r = 0; s0 < s1 && r < stripRows; ++r) {
    uint8_t* row = band.pixels() + r * band.width();
    const uint8_t* from = background.pixels() + r * background.width();
    Blend(row + s0, from + s0, take[r & 7] + s0, keep[r & 7] + s0, static_cast<size_t>(s1 - s0));
  }
  // The tile turns into the heroine picture's pixels.
  const int64_t offset = int64_t{sx} - dx;  // heroine column = band column + offset
  // Columns are clamped to the tile, the band and the heroine picture, and rows start at 0 or -sy,
  // so heroine columns and rows stay at 0 or more.
  const int64_t t0 = std::max<int64_t>({dx, 0, -offset});
  const int64_t t1 = std::min<int64_t>({int64_t{dx} + w, bandW, int64_t{heroine.width()} - offset});
  const int64_t tileRows = std::min<int64_t>({h, band.height(), int64_t{heroine.height()} - sy});
  for (int64_t r = std::max<int64_t>(0, -int64_t{sy}); t0 < t1 && r < tileRows; ++r) {
    uint8_t* row = band.pixels() + r * band.width();
    const uint8_t* from = heroine.pixels() + (sy + r) * heroine.width() + (t0 + offset);
    Blend(row + t0, from, take[r & 7] + t0, keep[r & 7] + t0, static_cast<size_t>(t1 - t0));
  }
  ++step;
}

void Dissolve::Back(const formats::OpeningCanvas& background, formats::OpeningCanvas& heroine) {
  // The tile's place in the band is copied from the background into the heroine picture. Because
  // of this, the next 32 Steps blend the tile toward background pixels.
  CopyRect(background, dx, dy, w, h, heroine, sx, sy);
  step = 0;
  hold = kDissolveBackHold;
  active = true;
}

}  // namespace opening
