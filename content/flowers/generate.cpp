// flowers_content OUTDIR [--labels]: draws the flowers saver's pictures and
// writes them with the pattern table and the scripts:
//   flowers.gp8, flowers_mask.gp8                  sprite and mask sheet, 1408 x 600
//   flowers_preview.gp8, flowers_preview_mask.gp8  the preview's sheets, 344 x 168
//   flowers_tables.cpp                             pattern table and scripts
// With --labels, also flowers_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <string>
#include <vector>

#include "content/flowers/art.h"
#include "content/flowers/flowers_content.h"
#include "content/flowers/scripts.h"
#include "tools/contentkit/content_writer.h"
#include "tools/drawkit/art_check.h"
#include "tools/drawkit/sheet.h"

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

// Where the frames stand next to a flower, which the scene relies on; a
// broken rule stops the build.
bool CheckStaging(const std::vector<PatternEntry>& patterns, const Image& sheet, std::string* why) {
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
  return true;
}

// The rules of every saver's art, for the scene sheet and the preview sheet.
std::vector<drawkit::ArtRules> ArtRules() {
  using flowers::kFigureSize;
  drawkit::ArtRules full{
      "scene sheet", {{0, flowers::kFirstPreviewFrame}}, flowers::kFirstArtColour, flowers::kEndArtColour, {}, {}};
  for (auto [first, last] : {std::pair{0, 7}, std::pair{54, 60}, std::pair{103, 107}})
    full.boxes.push_back({first, last, {0, 0, kFigureSize, kFigureSize}});
  full.boxes.push_back({flowers::kFrameFlower, flowers::kFrameFlower, {0, 0, flowers::kFlowerWidth, flowers::kFlowerHeight}});
  full.named = {flowers::kFramePoseC,    flowers::kFramePoseB, flowers::kFrameSmallEnd,  flowers::kFrameBloomEnd,
                flowers::kFrameGrow2End, flowers::kFrameKneel, flowers::kFrameGrow1End, flowers::kFrameFlower};
  drawkit::ArtRules preview{"preview sheet", {{flowers::kFirstPreviewFrame, flowers::kPatternCount}}, flowers::kFirstArtColour,
                            flowers::kEndArtColour, {}, {}};
  for (int i = 0; i < flowers::art::kPreviewSteps; ++i) {
    const int girl = flowers::kFirstPreviewFrame + 2 * i;
    preview.boxes.push_back({girl, girl, {88, 28, 36, 64}});
    preview.boxes.push_back({girl + 1, girl + 1, {12, 80, 60, 20}});
  }
  return {full, preview};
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
  contentkit::Grid girls(preview, 0, 0, 9), butterflies(preview, 0, 128, 12);
  for (int i = 0; i < flowers::art::kPreviewSteps; ++i) {
    const int girlPattern = flowers::kFirstPreviewFrame + 2 * i, flyPattern = girlPattern + 1;
    if (!girls.Place(girlPattern, "preview", flowers::art::PreviewGirl(i), 88, 28) ||
        !butterflies.Place(flyPattern, "preview", flowers::art::PreviewButterfly(i), flowers::art::PreviewButterflyX(i), 80))
      return Fail(preview.error());
  }
  if (!preview.Pack()) return Fail(preview.error());

  contentkit::SaverContent content =
      contentkit::ContentOf("flowers", full, preview, flowers::kFirstPreviewFrame, flowers::kPatternCount, flowers::MakeScripts(),
                            flowers::SceneConfig(), saverhost::Engine::B);
  content.rules = ArtRules();
  content.check = CheckStaging;
  content.palette = content.maskPalette = palette;
  content.labels = labels;
  std::string why;
  if (!contentkit::WriteSaverContent(dir, content, &why)) return Fail(why);
  return 0;
}
