// running_content OUTDIR [--labels]: draws the running saver's pictures and
// writes them with the pattern tables and the scripts:
//   running.gp8, running_mask.gp8                  sprite and mask sheet, 1792 x 904
//   running_preview.gp8, running_preview_mask.gp8  the preview's sheets, 896 x 128
//   running_tables.cpp                             pattern tables and scripts
// With --labels, also running_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/running/art.h"
#include "content/running/running_content.h"
#include "content/running/scripts.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "running_content: " << why << "\n";
  return 1;
}

// A drawn picture with the saver's palette as a GP8 file.
bool WritePicture(const std::string& path, const Image& img, const std::array<uint8_t, 1024>& palette) {
  return gp8pack::WritePicture(path, img.width(), img.height(), img.pixels(), palette);
}

Image FrameOf(const Image& sheet, const PatternEntry& p) { return sheet.Crop({p.sx, p.sy, p.width, p.height}); }

// Whether every opaque pixel of `figure` at (fx, fy) that lies above row
// `above` of the piece at (0, 0) has an opaque pixel of the piece in front of it.
bool Hidden(const Image& piece, const Image& figure, int fx, int fy, int above, std::string* where) {
  for (int y = 0; y < figure.height(); ++y)
    for (int x = 0; x < figure.width(); ++x) {
      if (!figure.At(x, y) || fy + y >= above) continue;
      if (!piece.At(fx + x, fy + y)) {
        *where = "pixel " + std::to_string(x) + "," + std::to_string(y) + " of her frame shows";
        return false;
      }
    }
  return true;
}

// Art rules the scene relies on; a broken rule stops the build.
bool CheckArt(const std::vector<PatternEntry>& table, const Image& sheet, std::string* why) {
  for (uint8_t v : sheet.pixels())
    if (v != 0 && (v < running::kFirstArtColour || v >= running::kEndArtColour)) {
      *why = "colour " + std::to_string(v) + " outside the art's range";
      return false;
    }
  // The companion hides behind the big tree and the garden wall at either
  // edge, and behind the notice board down to its bottom edge.
  struct Hide {
    int piece, frame;
    bool right;
  };
  const Hide hides[] = {{running::kBigTree, running::kCompanionPeekLeft, false},   {running::kBigTree, running::kCompanionPeekRight, true},
                        {running::kGardenWall, running::kCompanionHushLeft, false}, {running::kGardenWall, running::kCompanionHushRight, true}};
  for (const Hide& h : hides) {
    const Image piece = FrameOf(sheet, table[h.piece]), figure = FrameOf(sheet, table[h.frame]);
    const int fx = h.right ? piece.width() + running::kHideRightX : running::kHideLeftX;
    std::string where;
    if (!Hidden(piece, figure, fx, piece.height() - running::kFigureSize, piece.height(), &where)) {
      *why = "the companion (frame " + std::to_string(h.frame) + ") does not hide behind piece " + std::to_string(h.piece) + ": " + where;
      return false;
    }
  }
  const Image board = FrameOf(sheet, table[running::kNoticeBoard]);
  std::string where;
  if (!Hidden(board, FrameOf(sheet, table[running::kCompanionStand]), board.width() / 2 - running::kFigureSize / 2 - 16,
              board.height() - running::kFigureSize, 128, &where)) {
    *why = "the companion does not hide behind the notice board: " + where;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: running_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto& colours = running::art::TheColours();
  if (!colours.palette.error().empty()) return Fail(colours.palette.error());
  const auto palette = colours.palette.ToGp8();

  // The full-screen sheet: the figures in a grid of 128 x 128 cells, the
  // pieces whole and the effects trimmed, packed below.
  SheetPacker full(running::kSheetWidth, running::kSheetHeight);
  const int perRow = running::kSheetWidth / running::kFigureSize;
  for (int f = 0; f <= running::kLastFigureFrame; ++f)
    if (!full.Place(f, f <= 5 || (f >= 26 && f <= 30) ? "companion" : "heroine", running::art::Figure(f), (f % perRow) * running::kFigureSize,
                    (f / perRow) * running::kFigureSize, 0, 0))
      return Fail(full.error());
  // The pieces in two rows below the figures (the flower bed beside the last figures).
  struct At {
    int pattern, x, y;
  };
  const At pieces[] = {{running::kHouse, 0, 386},       {running::kFiller, 258, 386},   {running::kBigTree, 396, 386},
                       {running::kGardenWall, 702, 386}, {running::kShop, 1000, 386},     {running::kFinish, 258, 660},
                       {running::kFountain, 668, 660},   {running::kHedge, 1062, 660},    {running::kNoticeBoard, 1544, 660},
                       {running::kFlowerBed, 770, 256}};
  for (const At& at : pieces) {
    Image piece = running::art::Piece(at.pattern);
    const auto size = running::PieceSizeOf(at.pattern);
    if (piece.width() != size.width || piece.height() != size.height)
      return Fail("piece " + std::to_string(at.pattern) + " has the wrong size");
    if (!full.Place(at.pattern, "piece", piece, at.x, at.y, 0, 0)) return Fail(full.error());
  }
  for (int p = running::kExclaim; p <= running::kBouquet; ++p) {
    running::art::Staged s = running::art::Effect(p);
    if (!full.Add(p, p >= running::kBalloons ? "tableau" : "effect", s.image, s.originX, s.originY)) return Fail(full.error());
  }
  if (!full.Pack()) return Fail(full.error());
  std::string missing;
  if (!full.Complete(running::kPatternCount, &missing)) return Fail(missing);

  // The preview sheet: the 64 x 64 frames in a row, the companion's two below.
  SheetPacker preview(running::kPreviewSheetWidth, running::kPreviewSheetHeight);
  for (int p = 0; p < running::kPreviewPatternCount; ++p) {
    const bool small = p >= 12;
    if (!preview.Place(p, small ? "companion" : "heroine", running::art::PreviewFrame(p), small ? (p - 12) * 28 : p * 64, small ? 64 : 0,
                       small ? 100 : 64, small ? 30 : 28))
      return Fail(preview.error());
  }
  if (!preview.Pack()) return Fail(preview.error());

  const std::vector<PatternEntry>& table = full.patterns();
  if (labels) {
    Image sheet = full.sheet();
    for (int p = 0; p < running::kPatternCount; ++p) drawkit::StampText(sheet, table[p].sx, table[p].sy, std::to_string(p), 255);
    if (!WritePicture(dir + "/running_labels.gp8", sheet, palette)) return Fail("cannot write into " + dir);
  }
  std::string why;
  if (!CheckArt(table, full.sheet(), &why)) return Fail(why);

  std::vector<scriptkit::Script> scripts = running::MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], running::SceneConfig(), saverhost::Engine::A, &bytes[i], &why)) return Fail(why);

  std::ostringstream tables;
  tables << "// Generated by running_content; do not edit.\n#include \"content/running/running_content.h\"\n\nnamespace running {\n\n";
  if (!drawkit::WritePatternTable(tables, table, "saverhost::Pattern", "kPatterns", &why)) return Fail(why);
  tables << "\n";
  if (!drawkit::WritePatternTable(tables, preview.patterns(), "saverhost::Pattern", "kPreviewPatterns", &why)) return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\nconst uint8_t kSkyColours[kSkyBands] = {";
  for (int b = 0; b < running::kSkyBands; ++b) tables << (b ? ", " : "") << int(running::art::SkyColour(b));
  tables << "};\nconst uint8_t kGroundColours[kGroundRows] = {";
  for (int r = 0; r < running::kGroundRows; ++r) tables << (r % 16 ? " " : "\n    ") << int(running::art::GroundColour(r)) << ",";
  tables << "};\n";
  tables << "\n}  // namespace running\n";

  if (!WritePicture(dir + "/running.gp8", full.sheet(), palette) || !WritePicture(dir + "/running_mask.gp8", full.Mask(), palette) ||
      !WritePicture(dir + "/running_preview.gp8", preview.sheet(), palette) ||
      !WritePicture(dir + "/running_preview_mask.gp8", preview.Mask(), palette) || !gp8pack::WriteFile(dir + "/running_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
