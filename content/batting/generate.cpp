// batting_content OUTDIR [--labels]: draws the batting saver's pictures and
// writes them with the pattern table and the scripts:
//   batting.gp8, batting_mask.gp8                  sprite and mask sheet, 1224 x 1560
//   batting_preview.gp8, batting_preview_mask.gp8  the preview's sheets, 612 x 224
//   batting_tables.cpp                             pattern table and scripts
// The pictures carry the palette with a dark colour of their own at entry 1,
// the masks with black there (the scene shows the mask's). With --labels,
// also batting_labels.gp8: the sheet with every pattern's number. The same
// sources always give the same bytes.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/batting/art.h"
#include "content/batting/batting_content.h"
#include "content/batting/scripts.h"
#include "tools/contentkit/content_writer.h"
#include "tools/drawkit/art_check.h"
#include "tools/drawkit/sheet.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "batting_content: " << why << "\n";
  return 1;
}

std::string Name(int n) {
  using namespace batting;
  if (n < kFrameExchange) return "batter";
  if (n < kFrameRest) return "batter with the catcher";
  if (n == kFrameRest) return "batter resting";
  if (n < kFrameRun) return "ball";
  if (n < kFirstPreviewFrame) return "fielder";
  return "preview";
}

std::vector<drawkit::ArtRules> ArtRules() {
  using namespace batting;
  drawkit::ArtRules full{"scene sheet", {{0, kFirstPreviewFrame}}, kFirstArtColour, kEndArtColour, {}, {}};
  for (int n = 0; n < kFirstPreviewFrame; ++n) {
    full.boxes.push_back({n, n, art::NominalBox(n)});
    full.named.push_back(n);
  }
  drawkit::ArtRules preview{"preview sheet", {{kFirstPreviewFrame, kPatternCount}}, kFirstArtColour, kEndArtColour, {}, {}};
  preview.boxes.push_back({kFirstPreviewFrame, kPatternCount - 1, art::NominalBox(kFirstPreviewFrame)});
  for (int n = kFirstPreviewFrame; n < kPatternCount; ++n) preview.named.push_back(n);
  return {full, preview};
}

// A fielder left standing when the batter comes to her is freed, her frame
// left on the screen: the exchange's first frame draws her at (32, 64) and
// must cover every pixel of her hold frame, and of the stand that ends in it.
bool CheckExchanges(const std::vector<PatternEntry>& table, const Image& sheet, std::string* why) {
  using namespace batting;
  auto pixel = [&](int n, int x, int y) {
    const PatternEntry& p = table[n];
    const int fx = x - p.ox, fy = y - p.oy;  // in the frame's own pixels
    if (fx < 0 || fy < 0 || fx >= p.width || fy >= p.height) return 0;
    return static_cast<int>(sheet.At(p.sx + fx, p.sy + fy));
  };
  for (int f : {kFielderA, kFielderB})
    for (int left : {HoldFrame(f), StandFrame(f) + 1}) {
      const PatternEntry& p = table[left];
      for (int y = p.oy; y < p.oy + p.height; ++y)
        for (int x = p.ox; x < p.ox + p.width; ++x)
          if (pixel(left, x, y) && !pixel(ExchangeFrame(f), x + kCatcherX, y + kCatcherY)) {
            std::ostringstream text;
            text << "exchange frame " << ExchangeFrame(f) << " leaves pixel (" << x << ", " << y << ") of frame " << left
                 << " uncovered";
            *why = text.str();
            return false;
          }
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace batting;
  if (argc < 2) {
    std::cerr << "usage: batting_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto palette = art::TheColours().palette.ToGp8();
  auto maskPalette = palette;
  for (int k = 0; k < 3; ++k) maskPalette[4 + k] = 0;  // entry 1 black

  // The full-screen sheet: every frame trimmed and packed; equal pictures share.
  SheetPacker full(kSheetWidth, kSheetHeight);
  for (int n = 0; n < kFirstPreviewFrame; ++n) {
    art::Frame f = art::Draw(n);
    if (!full.Add(n, Name(n), f.image, f.originX, f.originY, n < kFrameBall || n >= kFrameRun)) return Fail(full.error());
  }
  if (!full.Pack()) return Fail(full.error());
  std::string why;
  if (!full.Complete(kFirstPreviewFrame, &why)) return Fail(why);

  // The preview sheet: whole frames, each picture once.
  SheetPacker preview(kPreviewSheetWidth, kPreviewSheetHeight);
  if (!contentkit::PackPreview(preview, kFirstPreviewFrame, kPreviewSteps, art::Preview, kPreviewX, kPreviewY, &why)) return Fail(why);

  contentkit::SaverContent content =
      contentkit::ContentOf("batting", full, preview, kFirstPreviewFrame, kPatternCount, MakeScripts(), SceneConfig(),
                            saverhost::Engine::B);
  content.rules = ArtRules();
  content.check = CheckExchanges;
  content.palette = palette;
  content.maskPalette = maskPalette;
  content.labels = labels;
  if (!contentkit::WriteSaverContent(dir, content, &why)) return Fail(why);
  return 0;
}
