#pragma once
// The rules every saver's generated sheets keep, checked when the build draws
// them, so that a broken frame stops the build instead of showing on screen:
// every pattern lies on its sheet, the mask (where the saver has one) is 1
// exactly where the sprite sheet is not 0, the art keeps to its palette
// range, every frame stays inside the box its actor's code expects, and the
// frames the scene names are there. A saver adds its own rules after these.
#include <string>
#include <vector>

#include "tools/drawkit/image.h"
#include "tools/drawkit/sheet.h"

namespace drawkit {

struct NominalBox {
  int first = 0, last = 0;  // patterns first .. last
  Box box;                  // relative to the actor's position
};

struct PatternRange {
  int first = 0, end = 0;  // patterns first .. end - 1
};

struct ArtRules {
  std::string sheetName;              // for messages: "scene sheet", "preview sheet"
  std::vector<PatternRange> patterns;  // the patterns on this sheet
  int firstColour = 2;                // sprite pixels are 0 or in first .. end - 1
  int endColour = 236;
  std::vector<NominalBox> boxes;
  std::vector<int> named;             // frames the scene names: defined, on the sheet, not empty
};

// True when the sheet, its mask (null for a sheet without one) and the
// patterns keep the rules; otherwise false with the first broken rule in `why`.
bool CheckArt(const ArtRules& rules, const std::vector<PatternEntry>& patterns, const Image& sheet, const Image* mask,
              std::string* why);

}  // namespace drawkit
