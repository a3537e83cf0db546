// flowers_content OUTDIR [--labels]: draws the flowers saver's pictures and
// writes them with the pattern table and the scripts:
//   flowers.gp8, flowers_mask.gp8                  sprite and mask sheet, 1408 x 600
//   flowers_preview.gp8, flowers_preview_mask.gp8  the preview's sheets, 344 x 168
//   flowers_tables.cpp                             pattern table and scripts
// With --labels, also flowers_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/flowers/art.h"
#include "content/flowers/flowers_content.h"
#include "content/flowers/scripts.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Box;
using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "flowers_content: " << why << "\n";
  return 1;
}

std::string Name(int frame) {
  if (flowers::art::IsFigureFrame(frame)) return frame >= 103 ? "girl walking" : "girl";
  if (frame >= 8 && frame <= 10) return "small";
  if (frame >= 11 && frame <= 17) return "bloom";
  if (frame >= 19 && frame <= 40) return "yellow butterfly";
  if (frame >= 41 && frame <= 53) return "bell spike growing";
  if (frame >= 61 && frame <= 82) return "blue butterfly";
  if (frame >= 83 && frame <= 95) return "sunflower growing";
  if (frame == 96) return "flower";
  if (frame >= 97 && frame <= 102) return "sparkle";
  return "twinkle";
}

// Art rules the scene relies on; a broken rule stops the build.
bool CheckArt(const std::vector<PatternEntry>& patterns, const Image& sheet, std::string* why) {
  auto columns = [&](int frame, int* left, int* right) {
    const PatternEntry& p = patterns[frame];
    Box b = sheet.Crop({p.sx, p.sy, p.width, p.height}).Bounds();
    *left = b.x + p.ox;
    *right = b.Right() + p.ox;
    return !b.Empty();
  };
  int left = 0, right = 0;
  // At flower 4 of a 640-wide screen the figure stands at the flower's x + 8
  // and only its first 80 columns are on the screen; effects keep left of
  // where the girl begins, so erasing one never wipes her.
  for (int f : {3, 4, 5, 6, 7, 54, 55, 56, 57, 58, 59, 60}) {
    int from = f == 58 || f == 59 ? 26 : 36;
    if (!columns(f, &left, &right) || left < from || right > 80) {
      *why = "figure frame " + std::to_string(f) + " spans columns " + std::to_string(left) + ".." + std::to_string(right) +
             ", outside " + std::to_string(from) + "..80";
      return false;
    }
  }
  // Effects at (flower x - 8, ...) and (flower x, ...): left of flower x + 40.
  for (int f = 8; f <= 102; ++f) {
    bool at8 = (f >= 8 && f <= 17) || (f >= 97);
    bool at0 = (f >= 41 && f <= 53) || (f >= 83 && f <= 95);
    if (!at8 && !at0) continue;
    if (!columns(f, &left, &right)) continue;
    int base = at8 ? -8 : 0;
    if (base + left < -8 || base + right > 40) {
      *why = "effect frame " + std::to_string(f) + " reaches flower columns " + std::to_string(base + left) + ".." +
             std::to_string(base + right) + ", outside -8..40";
      return false;
    }
  }
  // A butterfly that flew past the right edge must not show on it.
  for (int f : {38, 39, 40, 80, 81, 82})
    if (columns(f, &left, &right) && left < 8) {
      *why = "fly frame " + std::to_string(f) + " starts " + std::to_string(left) + " columns right of its actor, fewer than 8";
      return false;
    }
  for (uint8_t v : sheet.pixels())
    if (v != 0 && (v < flowers::kFirstArtColour || v >= flowers::kEndArtColour)) {
      *why = "colour " + std::to_string(v) + " outside the art's range";
      return false;
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: flowers_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto& colours = flowers::art::TheColours();
  const auto palette = colours.palette.ToGp8();
  auto picture = [&](const std::string& file, const Image& img) {
    return gp8pack::WritePicture(dir + "/" + file, img.width(), img.height(), img.pixels(), palette);
  };

  // The full-screen sheet: the girl's frames in a grid of 128 x 128 cells,
  // everything else trimmed and packed below.
  SheetPacker full(flowers::kSheetWidth, flowers::kSheetHeight);
  int cell = 0;
  for (int f = 0; f < flowers::kFirstPreviewFrame; ++f) {
    if (!flowers::art::IsFigureFrame(f)) continue;
    const int perRow = flowers::kSheetWidth / flowers::kFigureSize;
    if (!full.Place(f, Name(f), flowers::art::Figure(f), (cell % perRow) * flowers::kFigureSize,
                    (cell / perRow) * flowers::kFigureSize, 0, 0))
      return Fail(full.error());
    ++cell;
  }
  if (!full.Add(flowers::kFrameFlower, Name(flowers::kFrameFlower), flowers::art::Flower(), 0, 0, false)) return Fail(full.error());
  for (int f = 0; f < flowers::kFirstPreviewFrame; ++f) {
    if (flowers::art::IsFigureFrame(f) || f == flowers::kFrameFlower) continue;
    flowers::art::Staged s = flowers::art::Effect(f);
    if (!full.Add(f, Name(f), s.image, s.originX, s.originY)) return Fail(full.error());
  }
  if (!full.Pack()) return Fail(full.error());
  std::string missing;
  if (!full.Complete(flowers::kFirstPreviewFrame, &missing)) return Fail(missing);

  // The preview sheet: the small girl (36 x 64, shown at (88, 28)) in two
  // rows, the butterfly (28 x 20, at (12 .. 44, 80)) below; repeated
  // pictures share their place.
  SheetPacker preview(flowers::kPreviewSheetWidth, flowers::kPreviewSheetHeight);
  std::vector<std::pair<Image, int>> girls, butterflies;  // picture, pattern
  for (int i = 0; i < flowers::art::kPreviewSteps; ++i) {
    const int girlPattern = flowers::kFirstPreviewFrame + 2 * i, flyPattern = girlPattern + 1;
    auto put = [&](std::vector<std::pair<Image, int>>& seen, int pattern, const Image& img, int ox, int oy, int x0, int y0,
                   int perRow) {
      for (const auto& [picture, first] : seen)
        if (picture == img) return preview.Share(pattern, "preview", first, ox, oy);
      int n = static_cast<int>(seen.size());
      seen.emplace_back(img, pattern);
      return preview.Place(pattern, "preview", img, x0 + (n % perRow) * img.width(), y0 + (n / perRow) * img.height(), ox, oy);
    };
    if (!put(girls, girlPattern, flowers::art::PreviewGirl(i), 88, 28, 0, 0, 9) ||
        !put(butterflies, flyPattern, flowers::art::PreviewButterfly(i), flowers::art::PreviewButterflyX(i), 80, 0, 128, 12))
      return Fail(preview.error());
  }
  if (!preview.Pack()) return Fail(preview.error());

  std::vector<PatternEntry> table = full.patterns();
  for (int p = flowers::kFirstPreviewFrame; p < flowers::kPatternCount; ++p) table.push_back(preview.patterns()[p]);
  // Written before the checks, so that a broken rule can be looked at.
  if (labels) {
    Image sheet = full.sheet();
    for (int p = 0; p < flowers::kFirstPreviewFrame; ++p)
      drawkit::StampText(sheet, table[p].sx, table[p].sy, std::to_string(p), 255);
    if (!picture("flowers_labels.gp8", sheet)) return Fail("cannot write into " + dir);
  }
  std::string why;
  if (!CheckArt(table, full.sheet(), &why)) return Fail(why);

  // Scripts, checked against the engine they run on.
  std::vector<scriptkit::Script> scripts = flowers::MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], flowers::SceneConfig(), saverhost::Engine::B, &bytes[i], &why)) return Fail(why);
  for (size_t i = 0; i < scripts.size(); ++i)
    for (size_t j = 0; j + 1 < bytes[i].size(); ++j)
      if ((bytes[i][j] == saverhost::kOpDrawKeyed || bytes[i][j] == saverhost::kOpDrawCopy ||
           bytes[i][j] == saverhost::kOpDrawComposed) &&
          bytes[i][j + 1] >= flowers::kPatternCount)
        return Fail("script " + scripts[i].name + " draws a pattern beyond the table");

  std::ostringstream tables;
  tables << "// Generated by flowers_content; do not edit.\n#include \"content/flowers/flowers_content.h\"\n\nnamespace flowers {\n\n";
  if (!drawkit::WritePatternTable(tables, table, "saverhost::Pattern", "kPatterns", &why)) return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n}  // namespace flowers\n";

  if (!picture("flowers.gp8", full.sheet()) || !picture("flowers_mask.gp8", full.Mask()) ||
      !picture("flowers_preview.gp8", preview.sheet()) ||
      !picture("flowers_preview_mask.gp8", preview.Mask()) || !gp8pack::WriteFile(dir + "/flowers_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
