// fishing_content OUTDIR [--labels]: draws the fishing saver's pictures and
// writes them with the pattern tables and the scripts:
//   fishing.gp8, fishing_mask.gp8           sprite and mask sheet, 2160 x 2064
//   fishing_preview.gp8                     the preview's frames, 780 x 300
//   fishing_preview_back.gp8                the preview's background, 152 x 112
//   fishing_tables.cpp                      pattern tables and scripts
// With --labels, also fishing_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/fishing/art.h"
#include "content/fishing/fishing_content.h"
#include "content/fishing/scripts.h"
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
namespace art = fishing::art;

// The full-screen sheet: her drawings in a grid of 360 x 264 cells, the
// boat's six frames in a row under them, everything else packed round them.
bool BuildSheet(SheetPacker& sheet) {
  int cell = 0;
  for (int f = 0; f < fishing::kPatternCount; ++f) {
    if (!art::IsHeroineFrame(f)) continue;
    const int drawing = art::HeroineDrawing(f);
    if (drawing != f) {
      if (!sheet.Share(f, "girl", drawing, 0, 0)) return false;
      continue;
    }
    const int perRow = fishing::kSheetWidth / fishing::kHeroineWidth;
    if (!sheet.Place(f, "girl", art::Heroine(f), (cell % perRow) * fishing::kHeroineWidth, (cell / perRow) * fishing::kHeroineHeight, 0, 0))
      return false;
    ++cell;
  }
  const int boatsY = (cell + 5) / 6 * fishing::kHeroineHeight;
  int b = 0;
  for (int f : {78, 79, 88, 89, 90, 91})
    if (!sheet.Place(f, "boat", art::Boat(f), b++ * fishing::kBoatWidth, boatsY, 0, 0)) return false;
  // Under the boats: the balloon's frames with the gulls under them, the
  // water round the heavy boat, and the loads, each at its place.
  const int bandY = boatsY + fishing::kBoatHeight;
  int x = 0;
  for (int f = fishing::kFirstThrower; f < fishing::kFirstThrower + 6; ++f, x += fishing::kThrowerWidth)
    if (!sheet.Place(f, "balloon", art::Thrower(f), x, bandY, 0, 0)) return false;
  const int birdsPerRow = x / fishing::kBirdWidth;
  for (int i = 0; i < fishing::kBirdFrames; ++i) {
    const int row = i / birdsPerRow, col = i % birdsPerRow;
    const int bx = row < 2 ? col * fishing::kBirdWidth : x, by = row < 2 ? bandY + fishing::kThrowerHeight + row * fishing::kBirdHeight : bandY;
    if (!sheet.Place(fishing::kFirstBirdA + i, "gull", art::Bird(i), bx, by, 0, 0) ||
        !sheet.Share(fishing::kFirstBirdB + i, "gull", fishing::kFirstBirdA + i, 0, 0))
      return false;
  }
  x += fishing::kBirdWidth;
  int y = bandY;
  for (int f : std::initializer_list<int>{fishing::kFrameOverlayBelow, fishing::kFrameOverlayLeft, fishing::kFrameOverlayHull}) {
    const Image img = art::Overlay(f);
    if (!sheet.Place(f, "water", img, x, y, 0, 0)) return false;
    y += img.height();
  }
  x += fishing::kOverlayWidth;
  for (int i = 0; i < fishing::kLoadFrames; ++i)
    if (!sheet.Place(fishing::kFirstLoad + i, "load", art::Load(i), x + (i / 2) * fishing::kLoadWidth, bandY + (i % 2) * fishing::kLoadHeight, 0, 0))
      return false;
  auto add = [&](int f, const std::string& name, const Image& img) { return sheet.Add(f, name, img, 0, 0, false); };
  for (int k = 0; k < fishing::kCatchKinds; ++k)
    if (!add(fishing::kCatchPattern[k], "catch", art::Catch(k))) return false;
  for (int k = 0; k < fishing::kTossedKinds; ++k)
    if (!add(fishing::kFirstTossed + k, "tossed", art::Tossed(k)) || !add(fishing::kFirstHandedOut + k, "handed out", art::HandedOut(k)) ||
        !add(fishing::kFirstHandedOutB + k, "handed out", art::HandedOut(10 + k)))
      return false;
  for (int f : std::initializer_list<int>{fishing::kFrameSeated, fishing::kFrameSeated + 1})
    if (!add(f, "companion", art::Seated(f))) return false;
  for (int f : std::initializer_list<int>{fishing::kFrameFloat, fishing::kFrameFloat + 1})
    if (!add(f, "float", art::Float(f))) return false;
  return sheet.Pack();
}

bool BuildPreview(SheetPacker& sheet) {
  for (int i = 0; i < 9; ++i)
    if (!sheet.Place(i, "preview", art::PreviewFrame(i), (i % 5) * fishing::kPreviewWidth, (i / 5) * fishing::kPreviewHeight, 0, 0))
      return false;
  return sheet.Share(9, "preview", 8, 0, 0) &&
         sheet.Place(10, "lighthouse", art::PreviewLight(0), 5 * fishing::kPreviewWidth, 0, 0, 0) &&
         sheet.Place(11, "lighthouse", art::PreviewLight(1), 5 * fishing::kPreviewWidth, fishing::kPreviewLightHeight, 0, 0) &&
         sheet.Pack();
}

// Art rules the scene relies on; a broken rule stops the build.
bool CheckArt(const std::vector<PatternEntry>& table, const Image& sheet, const Image& preview, std::string* why) {
  auto fail = [&](const std::string& s) {
    *why = s;
    return false;
  };
  auto at = [&](int f, int x, int y) -> uint8_t {
    const PatternEntry& p = table[f];
    return x >= 0 && y >= 0 && x < p.width && y < p.height ? sheet.At(p.sx + x, p.sy + y) : 0;
  };
  const auto& c = art::TheColours();
  // The line ends where the scene hangs the catch, and at the float.
  auto lineNear = [&](int f, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (at(f, x + dx, y + dy) == c.line) return true;
    return false;
  };
  for (const fishing::CatchPlace& p : fishing::kCatchPath)
    if (!lineNear(p.frame, p.x, p.y))
      return fail("frame " + std::to_string(p.frame) + " has no line at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
  for (int f : std::initializer_list<int>{fishing::kFrameSecondCastEnd, fishing::kFrameHold, 80, 81, 82})
    if (!lineNear(f, fishing::kFloatFromHeroineX + fishing::kFloatWidth / 2, fishing::kFloatFromHeroineY + 3))
      return fail("frame " + std::to_string(f) + " has no line at the float");
  // Her raised hand is where the scene shows what she hands out.
  const drawkit::Vec2 hand = art::HandOutPoint();
  if (std::abs(hand.x - fishing::kHandOutFromHeroineX) > 2 || std::abs(hand.y - fishing::kHandOutFromHeroineY) > 2)
    return fail("her raised hand is at (" + std::to_string(hand.x) + ", " + std::to_string(hand.y) + "), not at the hand-out point");
  // Sizes the scene counts on.
  for (int k = 0; k < fishing::kTossedKinds; ++k)
    if (table[fishing::kFirstTossed + k].height != fishing::kTossedHeight[k]) return fail("tossed thing " + std::to_string(k) + " has the wrong height");
  for (int k = 0; k < fishing::kCatchKinds; ++k) {
    const PatternEntry& p = table[fishing::kCatchPattern[k]];
    if (p.width > fishing::kCatchMaxWidth || p.height > fishing::kCatchMaxHeight || p.width <= fishing::kCatchOffset[k])
      return fail("catch " + std::to_string(k) + " does not fit its offset or the largest catch");
  }
  for (uint8_t v : sheet.pixels())
    if (v != 0 && (v < fishing::kFirstArtColour || v >= fishing::kEndArtColour)) return fail("colour " + std::to_string(v) + " outside the art's range");
  // The lighthouse is copied opaque into the preview's clean layer.
  for (int y = 0; y < fishing::kPreviewLightHeight * 2; ++y)
    for (int x = 0; x < fishing::kPreviewLightWidth; ++x)
      if (!preview.At(5 * fishing::kPreviewWidth + x, y)) return fail("the lighthouse frames have a hole");
  return true;
}

// The handing-out loop must have item boundaries where the scene shows and takes the thing.
bool CheckHandOut(const std::vector<uint8_t>& bytes, std::string* why) {
  std::vector<int> ends;
  const auto config = fishing::SceneConfig();
  for (size_t i = 0; i < bytes.size();) {
    i += static_cast<size_t>(saverhost::ItemLength(bytes[i], config, saverhost::Engine::A));
    ends.push_back(static_cast<int>(i));
  }
  for (int p : {fishing::kHandOutShowPosition, fishing::kHandOutHidePosition})
    if (std::find(ends.begin(), ends.end(), p) == ends.end()) {
      *why = "the handing-out loop has no step that ends at position " + std::to_string(p);
      return false;
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: fishing_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto palette = art::TheColours().palette.ToGp8();
  if (!art::TheColours().palette.error().empty()) return content::Fail("fishing_content", art::TheColours().palette.error());

  SheetPacker full(fishing::kSheetWidth, fishing::kSheetHeight);
  if (!BuildSheet(full)) return content::Fail("fishing_content", full.error());
  std::string missing;
  if (!full.Complete(fishing::kPatternCount, &missing)) return content::Fail("fishing_content", missing);
  SheetPacker preview(fishing::kPreviewSheetWidth, fishing::kPreviewSheetHeight);
  if (!BuildPreview(preview)) return content::Fail("fishing_content", preview.error());
  if (!preview.Complete(fishing::kPreviewPatternCount, &missing)) return content::Fail("fishing_content", missing);

  // Written before the checks, so that a broken rule can be looked at.
  if (labels) {
    Image sheet = full.sheet();
    for (int p = 0; p < fishing::kPatternCount; ++p)
      drawkit::StampText(sheet, full.patterns()[p].sx, full.patterns()[p].sy, std::to_string(p), 250, 2);
    if (!WritePicture(dir + "/fishing_labels.gp8", sheet, palette)) return content::Fail("fishing_content", "cannot write into " + dir);
  }
  std::string why;
  if (!CheckArt(full.patterns(), full.sheet(), preview.sheet(), &why)) return content::Fail("fishing_content", why);

  // Scripts, checked against the engine they run on.
  const auto config = fishing::SceneConfig();
  std::vector<scriptkit::Script> scripts = fishing::MakeScripts(), stills = fishing::MakeStills();
  std::vector<std::vector<uint8_t>> bytes(scripts.size()), stillBytes(stills.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], config, saverhost::Engine::A, &bytes[i], &why)) return content::Fail("fishing_content", why);
  for (size_t i = 0; i < stills.size(); ++i)
    if (!stills[i].items.empty() && !scriptkit::Emit(stills[i], config, saverhost::Engine::A, &stillBytes[i], &why)) return content::Fail("fishing_content", why);
  if (!CheckHandOut(bytes[static_cast<int>(fishing::ScriptId::HandOut)], &why)) return content::Fail("fishing_content", why);

  std::ostringstream tables;
  tables << "// Generated by fishing_content; do not edit.\n#include \"content/fishing/fishing_content.h\"\n\nnamespace fishing {\n\n";
  if (!drawkit::WritePatternTable(tables, full.patterns(), "saverhost::Pattern", "kPatterns", &why) ||
      !drawkit::WritePatternTable(tables, preview.patterns(), "saverhost::Pattern", "kPreviewPatterns", &why))
    return content::Fail("fishing_content", why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n";
  for (auto& s : stills)
    if (s.name.empty()) s.name = "none";
  scriptkit::WriteScriptTable(tables, stills, stillBytes, "kStills");
  tables << "\n}  // namespace fishing\n";

  if (!WritePicture(dir + "/fishing.gp8", full.sheet(), palette) || !WritePicture(dir + "/fishing_mask.gp8", full.Mask(), palette) ||
      !WritePicture(dir + "/fishing_preview.gp8", preview.sheet(), palette) ||
      !WritePicture(dir + "/fishing_preview_back.gp8", art::PreviewBackground(), palette) ||
      !gp8pack::WriteFile(dir + "/fishing_tables.cpp", tables.str()))
    return content::Fail("fishing_content", "cannot write into " + dir);
  return 0;
}
