#pragma once
// A scene saver's compiled-in sheets, decoded for comparing what its scene
// draws with the frames it was given (the scene itself runs in the shared
// fixture of scene_fixture.h).
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>

#include "saverhost/scene.h"
#include "tests/support/scene_fixture.h"

namespace testsupport {

// The sprite and mask sheets of the full screen and of the preview.
struct SaverSheets {
  SaverSheets(std::span<const saverhost::Pattern> patterns, uint32_t picture, uint32_t mask, uint32_t previewPicture,
              uint32_t previewMask)
      : patterns(patterns),
        sprites(LoadPicture(picture)),
        masks(LoadPicture(mask)),
        previewSprites(LoadPicture(previewPicture)),
        previewMasks(LoadPicture(previewMask)) {}
  std::span<const saverhost::Pattern> patterns;
  gp8pack::Picture sprites, masks, previewSprites, previewMasks;
  // Pixel (x, y) of pattern n's frame in the full-screen sheet.
  uint8_t Frame(int n, int x, int y) const {
    const saverhost::Pattern& p = patterns[n];
    return sprites.pixels[static_cast<size_t>(p.sy + y) * sprites.header.width + p.sx + x];
  }
};

// Whether the canvas holds pattern n's pixels with its position at (x, y)
// (clipped to the canvas; at least one pixel shown).
inline bool Shows(const formats::Canvas& canvas, const SaverSheets& sheets, int n, int x, int y) {
  const saverhost::Pattern& p = sheets.patterns[n];
  int shown = 0;
  for (int fy = 0; fy < p.height; ++fy)
    for (int fx = 0; fx < p.width; ++fx) {
      const int cx = x + p.ox + fx, cy = y + p.oy + fy;
      const uint8_t v = sheets.Frame(n, fx, fy);
      if (!v || cx < 0 || cy < 0 || cx >= canvas.stride || cy >= canvas.height) continue;
      if (*formats::PixelAddress(canvas, cx, cy) != v) return false;
      ++shown;
    }
  return shown > 0;
}

// A preview started: its colours shown at once (the GP8 palette given), and
// over `ticks` ticks nothing drawn outside the rectangle, whose picture moves.
inline void ExpectPreviewInItsCorner(saverhost::Scene& scene, const std::array<uint8_t, 1024>& palette, int left, int top, int right,
                                     int bottom, int ticks) {
  EXPECT_FALSE(scene.display().IsPaletteFading());
  const auto& current = scene.display().palette().current;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(current[i].red, palette[i * 4 + 2]) << i;
    EXPECT_EQ(current[i].green, palette[i * 4 + 1]) << i;
    EXPECT_EQ(current[i].blue, palette[i * 4]) << i;
  }
  std::set<uint64_t> pictures;  // hashes of what the corner shows
  const formats::Canvas& back = scene.backBuffer();
  for (int tick = 1; tick <= ticks; ++tick) {
    scene.Tick();
    uint64_t hash = 14695981039346656037u;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) hash = (hash ^ *formats::PixelAddress(back, x, y)) * 1099511628211u;
    pictures.insert(hash);
    if (tick % 8 != 0 && tick != ticks) continue;  // the rest of the canvas now and then
    for (int y = 0; y < back.height; ++y)
      for (int x = 0; x < back.stride; ++x) {
        if (x >= left && x < right && y >= top && y < bottom) continue;
        ASSERT_EQ(*formats::PixelAddress(back, x, y), 1) << "drawn outside the preview's place at " << x << "," << y;
      }
  }
  EXPECT_GT(pictures.size(), 10u) << "the preview moves";
}

}  // namespace testsupport
