// kindness_content OUTDIR [--labels]: draws the kindness saver's pictures and
// writes them with the pattern tables and the scripts:
//   kindness.gp8, kindness_mask.gp8   sprite and mask sheet, 1760 x 1976
//   kindness_preview.gp8              the preview's frames, 880 x 200
//   kindness_tables.cpp               pattern tables and scripts
// With --labels, also kindness_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/kindness/art.h"
#include "content/kindness/kindness_content.h"
#include "content/kindness/scripts.h"
#include "content/generator_files.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using content::WritePicture;
using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;
namespace art = kindness::art;

// The sheet: the cars in a grid of six columns by eleven rows, less the four
// cells under the kerb piece; the crossing and the kerb at their places; the
// figures in the band right of the grid and in the strip under it.
bool BuildSheet(SheetPacker& sheet) {
  using namespace kindness;
  if (!sheet.Place(kFrameCrossing, "crossing", art::Crossing(), kCrossingSheetX, kCrossingSheetY, 0, 0)) return false;
  std::vector<std::pair<int, int>> cells;
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 6; ++c) {
      const bool underKerb = (c == 3 || c == 4) && r < 2;
      if (!underKerb) cells.push_back({c * kCarWidth, r * kCarHeight});
    }
  size_t next = 0;
  for (int kind = 0; kind < kCarKinds; ++kind)
    for (int left = 0; left < 2; ++left)
      for (int f = 0; f < 2; ++f) {
        const Image car = left ? art::Car(kind, f).MirrorX() : art::Car(kind, f);
        auto [x, y] = cells[next++];
        if (!sheet.Place(CarPattern(kind, left, f), "car", car, x, y, 0, 0)) return false;
      }
  std::vector<std::pair<int, int>> spots;
  for (int y = 0; y + kFigureHeight <= kCrossingSheetY; y += kFigureHeight)
    for (int x = kCrossingSheetX; x + kFigureWidth <= kSheetWidth; x += kFigureWidth) spots.push_back({x, y});
  for (int y = kCrossingSheetY + kCrossingHeight; y + kFigureHeight <= kSheetHeight; y += kFigureHeight)
    for (int x = kCrossingSheetX; x + kFigureWidth <= kSheetWidth; x += kFigureWidth) spots.push_back({x, y});
  for (int x = 0; x + kFigureWidth <= kCrossingSheetX; x += kFigureWidth) spots.push_back({x, 11 * kCarHeight});
  next = 0;
  for (int f = 0; f < kPatternCount; ++f) {
    if (!art::IsFigureFrame(f)) continue;
    if (next >= spots.size()) return false;
    auto [x, y] = spots[next++];
    if (!sheet.Place(f, f == kFrameLowering ? "lowering" : "figure", art::Figure(f), x, y, 0, 0)) return false;
  }
  return sheet.Pack();
}

// Art rules the scene relies on; a broken rule stops the build.
bool CheckArt(const std::vector<PatternEntry>& table, const Image& sheet, std::string* why) {
  using namespace kindness;
  auto fail = [&](const std::string& s) {
    *why = s;
    return false;
  };
  // Index 1 is the road; only the crossing and the kerb piece may hold it.
  const PatternEntry& x = table[kFrameCrossing];
  for (int y = 0; y < sheet.height(); ++y)
    for (int xx = 0; xx < sheet.width(); ++xx) {
      const uint8_t v = sheet.At(xx, y);
      const bool street = (xx >= x.sx && xx < x.sx + x.width && y >= x.sy && y < x.sy + x.height) ||
                          (xx >= kKerbSheetX && xx < kKerbSheetX + kKerbWidth && y >= kKerbSheetY && y < kKerbSheetY + kKerbHeight);
      if (v != 0 && !street && (v < kFirstArtColour || v >= kEndArtColour)) return fail("colour " + std::to_string(v) + " outside the art's range");
    }
  // The bowing companion keeps inside what the kerb piece covers.
  const PatternEntry& low = table[kFrameLowering];
  if (low.width != kLoweringWidth) return fail("the bowing companion is not 142 wide");
  for (int y = 0; y < low.height; ++y)
    for (int xx = 0; xx < low.width; ++xx)
      if (sheet.At(low.sx + xx, low.sy + y) && (xx >= kLoweringKeepWidth || y >= kLoweringKeepHeight))
        return fail("the bowing companion reaches past the kerb piece at (" + std::to_string(xx) + ", " + std::to_string(y) + ")");
  // Cars stay above the far side's figures: their wheels end over row 138
  // (only their shadow on the road lies lower).
  const uint8_t shadow = art::TheColours().car.shadow;
  for (int kind = 0; kind < kCarKinds; ++kind) {
    const PatternEntry& car = table[CarPattern(kind, 0, 0)];
    for (int y = 138; y < car.height; ++y)
      for (int xx = 0; xx < car.width; ++xx)
        if (const uint8_t v = sheet.At(car.sx + xx, car.sy + y); v && v != shadow)
          return fail("car " + std::to_string(kind) + " reaches below row 138");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kindness_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto& colours = art::TheColours();
  if (!colours.palette.error().empty()) return content::Fail("kindness_content", colours.palette.error());
  const auto palette = colours.palette.ToGp8();

  SheetPacker full(kindness::kSheetWidth, kindness::kSheetHeight);
  if (!BuildSheet(full)) return content::Fail("kindness_content", full.error().empty() ? "no room for the figures" : full.error());
  std::string missing;
  if (!full.Complete(kindness::kPatternCount, &missing)) return content::Fail("kindness_content", missing);
  // The kerb piece is not a pattern: the scene copies it from its place.
  Image sheet = full.sheet();
  sheet.Put(art::Kerb(), kindness::kKerbSheetX, kindness::kKerbSheetY);

  SheetPacker preview(kindness::kPreviewSheetWidth, kindness::kPreviewSheetHeight);
  for (int i = 0; i < kindness::kPreviewPatternCount; ++i)
    if (!preview.Place(i, "preview", art::PreviewFrame(i), i * kindness::kPreviewFrameWidth, 0, 0, 0)) return content::Fail("kindness_content", preview.error());
  if (!preview.Pack()) return content::Fail("kindness_content", preview.error());

  if (labels) {
    Image labelled = sheet;
    for (int p = 0; p < kindness::kPatternCount; ++p)
      drawkit::StampText(labelled, full.patterns()[p].sx, full.patterns()[p].sy, std::to_string(p), 250, 2);
    if (!WritePicture(dir + "/kindness_labels.gp8", labelled, palette)) return content::Fail("kindness_content", "cannot write into " + dir);
  }
  std::string why;
  if (!CheckArt(full.patterns(), sheet, &why)) return content::Fail("kindness_content", why);

  const auto config = kindness::SceneConfig();
  std::vector<scriptkit::Script> scripts = kindness::MakeScripts(), cars = kindness::MakeCarScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size()), carBytes(cars.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], config, saverhost::Engine::A, &bytes[i], &why)) return content::Fail("kindness_content", why);
  for (size_t i = 0; i < cars.size(); ++i)
    if (!scriptkit::Emit(cars[i], config, saverhost::Engine::A, &carBytes[i], &why)) return content::Fail("kindness_content", why);

  std::ostringstream tables;
  tables << "// Generated by kindness_content; do not edit.\n#include \"content/kindness/kindness_content.h\"\n\nnamespace kindness {\n\n";
  if (!drawkit::WritePatternTable(tables, full.patterns(), "saverhost::Pattern", "kPatterns", &why) ||
      !drawkit::WritePatternTable(tables, preview.patterns(), "saverhost::Pattern", "kPreviewPatterns", &why))
    return content::Fail("kindness_content", why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n";
  scriptkit::WriteScriptTable(tables, cars, carBytes, "kCarScripts");
  tables << "\n}  // namespace kindness\n";

  if (!WritePicture(dir + "/kindness.gp8", sheet, palette) || !WritePicture(dir + "/kindness_mask.gp8", drawkit::MaskOf(sheet), palette) ||
      !WritePicture(dir + "/kindness_preview.gp8", preview.sheet(), palette) ||
      !gp8pack::WriteFile(dir + "/kindness_tables.cpp", tables.str()))
    return content::Fail("kindness_content", "cannot write into " + dir);
  return 0;
}
