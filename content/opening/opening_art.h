#pragma once
// The opening's pictures that do not depend on the heroines: the shared
// palette, the spring background, the petal sheet with its animation
// scripts, and the preview.
//
// Every picture of the opening carries the same 256-colour palette, so that
// whatever palette is in force shows every picture, figure and petal right:
//   0          black, the transparent colour
//   1–95       the background
//   96–103     the petals
//   104–255    the heroines (the preview shows only colours up to 235)
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/anim.h"
#include "formats/gp0.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"

namespace opening_art {

inline constexpr int kBackgroundFirst = 1;
inline constexpr int kBackgroundEnd = 96;
inline constexpr int kPetalFirst = 96;
inline constexpr int kPetalEnd = 104;
inline constexpr int kFigureFirst = 104;
inline constexpr int kPreviewColours = 236;  // the preview keeps to colours 0–235

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kPetalCell = 16;
inline constexpr int kPetalSheet = 192;  // 12 × 12 cells
inline constexpr int kPetalScripts = 26;
inline constexpr int kPreviewWidth = 152, kPreviewHeight = 112, kPreviewFrames = 41;

struct Ramps {
  drawkit::Ramp sky, cloud, far_hill, near_hill, grass, blossom, bark, path, dandelion, petal;
};

// The shared palette and the ramps of the background and the petals.
struct OpeningPalette {
  drawkit::Palette palette{kBackgroundFirst, kBackgroundEnd};
  Ramps ramps;
  std::string error;  // set when a ramp did not fit
};
OpeningPalette MakePalette();
// The palette as ".gp0" pictures store it: red, green, blue, flags 0.
std::array<uint8_t, formats::kGp0PaletteBytes> Gp0Palette(const drawkit::Palette& palette);
// A picture written as a ".gp0" file with the palette, or as an indexed PNG
// to look at; false with the reason in `error`.
bool WriteGp0(const std::string& path, const drawkit::Image& img, const drawkit::Palette& palette, std::string* error);
bool WritePng(const std::string& path, const drawkit::Image& img, const drawkit::Palette& palette, std::string* error);

// "opbg.gp0": 640 × 480, a spring meadow under cherry trees; the band of
// rows 0–287 holds sky and blossom crowns, the figures walk on the path with
// their feet near row 448.
drawkit::Image Background(const OpeningPalette& p);

// "sakura.gp0": 12 × 12 cells of 16 × 16, six petals of their own shape and
// colour, each turning through 24 cells (two rows of the sheet).
inline constexpr int kPetalKinds = 6;
inline constexpr int kPetalTurn = 24;
drawkit::Image PetalSheet(const OpeningPalette& p);
// "sakura01.a" … "sakura26.a" (k = 1–26): track 0 turns or flutters one
// petal through its cells at (0, 0) of a 16 × 16 canvas and loops.
formats::AnimFile PetalScript(int k);

// "prev.bmp": the 41 frames of the control panel's preview (152 × 112 each,
// frames 0–20 in the left column, 21–40 in the right), the background
// scaled down with petals falling; the file's bytes.
std::vector<uint8_t> Preview(const OpeningPalette& p, const drawkit::Image& background, const drawkit::Image& petals);

}  // namespace opening_art
