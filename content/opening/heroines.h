#pragma once
// The thirteen heroines of the opening: their looks in the shared palette,
// the cells of their sheets (poses drawn with the drawing kit's figure at
// about three times its size), the ten tracks of each of their fourteen
// scripts, and the pictures shown in the band while each one speaks.
//
// Scripts are laid out as the director reads them: the tracks it waits on
// end with a stop, the walks it asks to stop end each cycle at a marker,
// walk-offs and speaking loop until it moves on, and the cells whose travel
// it adds to a figure's place are drawn with the feet stepping that far.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/opening/opening_art.h"
#include "tools/drawkit/animal.h"
#include "tools/drawkit/puppet.h"

namespace opening_art {

inline constexpr int kHeroines = 13;
enum Heroine { kDoliva, kNeza, kPulka, kYubo, kCasuri, kSevra, kQuenda, kSorvik, kBesoli, kWenu, kEo, kTazeli, kKuvo };

// The pictures shown in the band: 864 × 840, six panels of 432 × 280.
inline constexpr int kPictureWidth = 864, kPictureHeight = 840;
inline constexpr int kPanelWidth = 432, kPanelHeight = 280;

struct HeroineLook {
  const char* name;
  drawkit::PuppetStyle style;
};
// The looks and the palette of their ramps (colours 104–255, the same in
// every picture of the opening).
struct HeroineColours {
  drawkit::Palette palette{kFigureFirst, 256};
  std::array<HeroineLook, kHeroines> looks;
  drawkit::AnimalStyle dog;
  uint8_t white = 0;  // the band pictures' frames
};
const HeroineColours& TheHeroineColours();

// One cell: a picture of a figure canvas's size drawn at (0, 0) of it, or
// (for the finale) a piece drawn at its own place in the background.
struct CellArt {
  int w = 0, h = 0;
  int dx = 0, dy = 0;
  std::function<drawkit::Image()> draw;
};

// A script: cells by number and the tracks' bytes.
struct ScriptArt {
  std::string name;  // "doliva.a"
  std::map<int, CellArt> cells;
  std::array<std::vector<uint8_t>, formats::kAnimTracks> tracks;
};

// A sheet with the scripts that cut their cells out of it.
struct SheetArt {
  std::string name;  // "dolineza.gp0"
  int width = 0, height = 0;
  std::vector<ScriptArt> scripts;
};

// The sheets in the order of the scenes, with their scripts.
std::vector<SheetArt> HeroineSheets(const OpeningPalette& p);

// A heroine's picture and its name ("doliimg.gp0").
struct PictureArt {
  std::string name;
  Heroine heroine;
};
std::vector<PictureArt> HeroinePictures();
drawkit::Image HeroinePicture(const OpeningPalette& p, Heroine h);

// Doliva walking (phase 0–7 of her walk), as on her sheet: a 152 × 352
// canvas facing right, her soles on row 350.
drawkit::Image WalkingDoliva(int phase);

// A sheet drawn and its scripts' cell tables filled in: identical cells share
// one rectangle; cells are packed in rows. False (with a reason) when they do
// not fit.
struct PackedSheet {
  drawkit::Image sheet;
  std::vector<std::pair<std::string, formats::AnimFile>> scripts;
};
bool PackSheet(const SheetArt& art, PackedSheet* out, std::string* error);

}  // namespace opening_art
