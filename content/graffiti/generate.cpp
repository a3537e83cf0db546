// graffiti_content OUTDIR: draws the graffiti saver's pictures and writes
// them with the pattern tables and the scripts:
//   PULKA1.GP8, MASK1.GP8    picture set 1 and its mask, 2200 x 2400
//   PULKA2.GP8, MASK2.GP8    picture set 2: the same frames in other colours
//   PRE_PUL.GP8, PRE_MASK.GP8  the preview's sheet and mask, 608 x 224
//   graffiti_tables.cpp      the pattern tables and the scripts
// The same sources always give the same bytes.
#include <array>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/graffiti/art.h"
#include "content/graffiti/graffiti_content.h"
#include "content/graffiti/scripts.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "graffiti_content: " << why << "\n";
  return 1;
}

bool WritePicture(const std::string& path, const Image& img, const std::array<uint8_t, 1024>& palette) {
  return gp8pack::WritePicture(path, img.width(), img.height(), img.pixels(), palette);
}

// Where her nozzle passes while she sprays the strokes of a drawing: every
// rectangle it copies, relative to the drawing's origin, walked exactly as
// the scene walks it (4 pixels of the line per advance, the nozzle of the
// line's direction after each advance).
Image Coverage(const graffiti::Drawing& d) {
  Image covered(d.width, d.height);
  int direction = graffiti::kDown;
  for (graffiti::Stroke s : d.strokes)
    for (size_t i = 1; i < s.size(); ++i) {
      const graffiti::Line line{s[i - 1].x - graffiti::kStandX, s[i - 1].y - graffiti::kStandY, s[i].x - graffiti::kStandX,
                                s[i].y - graffiti::kStandY};
      direction = graffiti::LineDirection(line.x1 - line.x0, line.y1 - line.y0, direction);
      const graffiti::NozzleRect& n = graffiti::kNozzle[direction];
      for (int k = graffiti::kWalkStep; line.Length() > 0; k += graffiti::kWalkStep) {
        int x = 0, y = 0;
        line.At(k, &x, &y);
        covered.FillRect({x + n.x, y + n.y, n.width, n.height}, 1);
        if (k >= line.Length()) break;
      }
    }
  return covered;
}

std::string Name(int frame) {
  if (frame <= 2) return "intro";
  if (frame >= graffiti::WalkFrame(0, 0) && frame < graffiti::SprayFrame(0, 0)) return "walking";
  if (frame >= graffiti::SprayFrame(0, 0) && frame < graffiti::SprayFrame(graffiti::kDirections, 0)) return "spraying";
  if (graffiti::art::IsHeroineFrame(frame)) return "pose";
  for (int j = 0; j < graffiti::kDrawings; ++j) {
    const int a = graffiti::kDrawingTable[j].pattern;
    if (frame >= a && frame <= a + 2) return "drawing " + std::to_string(j + 1) + (frame == a + 2 ? " alive" : "");
  }
  return "unused";
}

// Rules the scene relies on; a broken rule stops the build.
bool CheckArt(const std::vector<PatternEntry>& patterns, const Image& sheet, std::string* why) {
  for (int f = 0; f < graffiti::kPatternCount; ++f) {
    const PatternEntry& p = patterns[f];
    const Image frame = sheet.Crop({p.sx, p.sy, p.width, p.height});
    for (uint8_t v : frame.pixels())
      if (v != 0 && (v < graffiti::kFirstArtColour || v >= graffiti::kEndArtColour)) {
        *why = "pattern " + std::to_string(f) + " uses colour " + std::to_string(v) + ", outside the art's range";
        return false;
      }
    if (graffiti::art::IsHeroineFrame(f) && (p.width != graffiti::kHeroineSize || p.height != graffiti::kHeroineSize || frame.Bounds().Empty())) {
      *why = "her frame " + std::to_string(f) + " is not a drawn 128 x 128 frame";
      return false;
    }
  }
  for (const graffiti::Drawing& d : graffiti::kDrawingTable)
    for (int f = d.pattern; f <= d.pattern + 2; ++f) {
      const PatternEntry& p = patterns[f];
      if (p.width != d.width || p.height != d.height || p.ox || p.oy) {
        *why = "drawing pattern " + std::to_string(f) + " is not " + std::to_string(d.width) + " x " + std::to_string(d.height);
        return false;
      }
      // Opaque (copied onto the wall as it is), bare at the right edge so
      // that a sliding copy leaves bare wall behind it.
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const uint8_t v = sheet.At(p.sx + x, p.sy + y);
          if (v == 0 || (x >= p.width - graffiti::kBareRightMargin && v != graffiti::kWall)) {
            *why = "drawing pattern " + std::to_string(f) + " has colour " + std::to_string(v) + " at " + std::to_string(x) + "," +
                   std::to_string(y);
            return false;
          }
        }
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: graffiti_content OUTDIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::string why;

  // Her 90 frames in a grid of 128 x 128 cells at the top of the sheet, the
  // drawings packed below; a drawing's first frame serves two patterns.
  SheetPacker full(graffiti::kSheetWidth, graffiti::kSheetHeight);
  const int perRow = graffiti::kSheetWidth / graffiti::kHeroineSize;
  int cell = 0;
  for (int f = 0; f < graffiti::kPatternCount; ++f) {
    if (!graffiti::art::IsHeroineFrame(f)) continue;
    if (!full.Place(f, Name(f), graffiti::art::Heroine(f), (cell % perRow) * graffiti::kHeroineSize,
                    (cell / perRow) * graffiti::kHeroineSize, 0, 0))
      return Fail(full.error());
    ++cell;
  }
  for (int j = 0; j < graffiti::kDrawings; ++j) {
    const graffiti::Drawing& d = graffiti::kDrawingTable[j];
    // The first frame keeps only the paint her nozzle passes over, so that
    // spraying the strokes reveals it whole.
    Image first = graffiti::art::DrawingFrame(j, false);
    const Image covered = Coverage(d);
    int dropped = 0, painted = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        if (first.At(x, y) == graffiti::kWall) continue;
        ++painted;
        if (!covered.At(x, y)) {
          first.Set(x, y, graffiti::kWall);
          ++dropped;
        }
      }
    if (dropped * 25 > painted) return Fail("drawing " + std::to_string(j + 1) + ": the nozzle misses " + std::to_string(dropped) + " of " + std::to_string(painted) + " painted pixels");
    if (!full.Add(d.pattern, Name(d.pattern), first, 0, 0, false) || !full.Add(d.pattern + 1, Name(d.pattern + 1), first, 0, 0, false) ||
        !full.Add(d.pattern + 2, Name(d.pattern + 2), graffiti::art::DrawingFrame(j, true), 0, 0, false))
      return Fail(full.error());
  }
  for (int f = 0; f < graffiti::kPatternCount; ++f)
    if (Name(f) == "unused" && !full.Add(f, "unused", Image(1, 1), 0, 0)) return Fail(full.error());
  if (!full.Pack()) return Fail(full.error());
  if (!full.Complete(graffiti::kPatternCount, &why)) return Fail(why);
  if (!CheckArt(full.patterns(), full.sheet(), &why)) return Fail(why);

  // The preview: eight whole pictures of its window, four to a row.
  SheetPacker preview(graffiti::kPreviewSheetWidth, graffiti::kPreviewSheetHeight);
  for (int i = 0; i < graffiti::kPreviewPatternCount; ++i)
    if (!preview.Place(i, "preview", graffiti::art::PreviewFrame(i), (i % 4) * 152, (i / 4) * 112, 0, 0)) return Fail(preview.error());
  if (!preview.Complete(graffiti::kPreviewPatternCount, &why)) return Fail(why);

  // Scripts, checked against the engine they run on.
  std::vector<scriptkit::Script> scripts = graffiti::MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], graffiti::SceneConfig(), saverhost::Engine::B, &bytes[i], &why)) return Fail(why);

  std::ostringstream tables;
  tables << "// Generated by graffiti_content; do not edit.\n#include \"content/graffiti/graffiti_content.h\"\n\nnamespace graffiti {\n\n";
  if (!drawkit::WritePatternTable(tables, full.patterns(), "saverhost::Pattern", "kPatterns", &why) ||
      !drawkit::WritePatternTable(tables, preview.patterns(), "saverhost::Pattern", "kPreviewPatterns", &why))
    return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n}  // namespace graffiti\n";

  const auto palette1 = graffiti::art::TheColours(0).palette.ToGp8();
  const auto palette2 = graffiti::art::TheColours(1).palette.ToGp8();
  if (!WritePicture(dir + "/PULKA1.GP8", full.sheet(), palette1) || !WritePicture(dir + "/MASK1.GP8", full.Mask(), palette1) ||
      !WritePicture(dir + "/PULKA2.GP8", full.sheet(), palette2) || !WritePicture(dir + "/MASK2.GP8", full.Mask(), palette2) ||
      !WritePicture(dir + "/PRE_PUL.GP8", preview.sheet(), palette1) || !WritePicture(dir + "/PRE_MASK.GP8", preview.Mask(), palette1) ||
      !gp8pack::WriteFile(dir + "/graffiti_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
