// skill_content OUTDIR [--labels]: draws the skill saver's pictures and
// writes them with the pattern table and the scripts:
//   skill.gp8, skill_mask.gp8                  sprite and mask sheet, 1664 x 1112
//   skill_preview.gp8, skill_preview_mask.gp8  the preview's sheets, 364 x 192
//   skill_tables.cpp                           pattern table and scripts
// With --labels, also skill_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <string>
#include <vector>

#include "content/skill/art.h"
#include "content/skill/scripts.h"
#include "content/skill/skill_content.h"
#include "tools/contentkit/content_writer.h"
#include "tools/drawkit/art_check.h"
#include "tools/drawkit/sheet.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "skill_content: " << why << "\n";
  return 1;
}

std::string Name(int n) {
  using namespace skill;
  if (n <= 9 || (n >= kFrameFall && n < kFrameSwing + 4)) return "target";
  if (n >= kFrameBall && n < kFrameBall + 6) return "ball";
  if (n >= kFrameClimb && n < kFrameClimb + 3) return "player on the target";
  if (n >= kFirstPreviewFrame) return "preview";
  return "player";
}

// Frames kept whole: the target at rest (also drawn into the background),
// the climb and the ball; the others are trimmed to their pixels.
bool Whole(int n) {
  using namespace skill;
  return n == kFrameTargetRest || n == kFrameClimb || (n >= kFrameBall && n < kFrameBall + 6);
}

std::vector<drawkit::ArtRules> ArtRules() {
  using namespace skill;
  drawkit::ArtRules full{"scene sheet", {{0, kFirstPreviewFrame}}, kFirstArtColour, kEndArtColour, {}, {}};
  for (int n = 0; n < kFirstPreviewFrame; ++n) full.boxes.push_back({n, n, art::NominalBox(n)});
  for (int n = 0; n < kFirstPreviewFrame; ++n)
    if (art::ShareOf(n) < 0) full.named.push_back(n);
  drawkit::ArtRules preview{"preview sheet", {{kFirstPreviewFrame, kPatternCount}}, kFirstArtColour, kEndArtColour, {}, {}};
  preview.boxes.push_back({kFirstPreviewFrame, kPatternCount - 1, art::NominalBox(kFirstPreviewFrame)});
  for (int n = kFirstPreviewFrame; n < kPatternCount; ++n) preview.named.push_back(n);
  return {full, preview};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skill;
  if (argc < 2) {
    std::cerr << "usage: skill_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto palette = art::TheColours().palette.ToGp8();

  // The full-screen sheet: every frame packed, spares sharing the picture
  // they show.
  SheetPacker full(kSheetWidth, kSheetHeight);
  for (int n = 0; n < kFirstPreviewFrame; ++n) {
    const int shown = art::ShareOf(n) >= 0 ? art::ShareOf(n) : n;
    art::Frame f = art::Draw(shown);
    if (!full.Add(n, Name(n), f.image, f.originX, f.originY, !Whole(shown))) return Fail(full.error());
  }
  if (!full.Pack()) return Fail(full.error());
  std::string why;
  if (!full.Complete(kFirstPreviewFrame, &why)) return Fail(why);

  // The preview sheet: the loop's frames in rows, repeated pictures shared.
  SheetPacker preview(kPreviewSheetWidth, kPreviewSheetHeight);
  if (!contentkit::PackPreview(preview, kFirstPreviewFrame, kPreviewSteps, art::Preview, kPreviewX, kPreviewY, &why)) return Fail(why);

  contentkit::SaverContent content =
      contentkit::ContentOf("skill", full, preview, kFirstPreviewFrame, kPatternCount, MakeScripts(), SceneConfig(),
                            saverhost::Engine::B);
  content.rules = ArtRules();
  content.palette = content.maskPalette = palette;
  content.labels = labels;
  if (!contentkit::WriteSaverContent(dir, content, &why)) return Fail(why);
  return 0;
}
