// bowling_content OUTDIR [--labels]: draws the bowling saver's pictures and
// writes them, with the pattern table and the scripts, for BALLING.ARC:
//   NEZA.GP8 MASK.GP8, SORVIKA.GP8 MASKSORV.GP8, SEVRA.GP8 MASKSEVR.GP8
//                         the heroines' sheets (1680 x 1008) and their masks
//   SCORE.GP8 MASKSC.GP8  the results screen's sheet and mask
//   PRE.GP8 PREMASK.GP8   the preview's sheet and mask
//   PREBG.GP8             the preview's background (152 x 112)
//   bowling_tables.cpp    pattern table and scripts
// Every picture and mask carries the one palette. With --labels, also
// LABELS<n>.GP8: each heroine sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/bowling/art_kit.h"
#include "content/bowling/bowling_content.h"
#include "content/bowling/scripts.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;
namespace art = bowling::art;

int Fail(const std::string& why) {
  std::cerr << "bowling_content: " << why << "\n";
  return 1;
}

// Areas of the heroine sheets drawn directly, not through a pattern.
constexpr int kReturnArea = 1000, kSheetArea = 1001;

// The pieces every heroine sheet holds at the same place; her ball and her
// name on the score sheet are her own.
bool PlaceShared(SheetPacker& p, int heroine) {
  using namespace bowling;
  bool ok = p.Place(kFrameLane, "lane", art::Lane(), kLaneX, kLaneY, 0, 0) &&
            p.Place(kReturnArea, "ball return", art::ReturnPicture(), kReturnX, kReturnY, 0, 0) &&
            p.Place(kSheetArea, "score sheet", art::ScoreSheet(heroine), kSheetPictureX, kSheetPictureY, 0, 0);
  for (int f = kFrameRackEmpty; ok && f <= kFrameBallResting; ++f)
    ok = p.Place(f, "ball return", art::ReturnFrame(heroine, f), 768 + (f - kFrameRackEmpty) * kReturnFrameWidth, 0, 0, 0);
  for (int f = kFramePin; ok && f <= 10; ++f) ok = p.Place(f, f ? "pin falling" : "pin", art::Pin(f), 640 + f * kPinSize, 82, 0, 0);
  for (int f = 11; ok && f <= 20; ++f) ok = p.Add(f, "unused", Image(), 0, 0);
  for (int f = kFirstBall; ok && f < kFirstBall + 5; ++f)
    ok = p.Place(f, "ball", art::Ball(heroine, f), 1450 + (f - kFirstBall) * 34, 0, 0, 0);
  for (int f = 32; ok && f <= 34; ++f) ok = p.Place(f, "mark", art::Mark(f), 1450 + (f - 32) * 27, 36, 0, 0);
  for (int d = 0; ok && d < 10; ++d) ok = p.Place(35 + d, "digit", art::Digit(d), 1440 + d * 18, 82, 0, 0);
  return ok;
}

std::string HeroineName(int frame) { return std::string(art::kNames[bowling::HeroineOfFrame(frame)]); }

// Art rules the scene relies on; a broken rule stops the build.
bool CheckSheet(const Image& sheet, const std::string& what, std::string* why) {
  for (uint8_t v : sheet.pixels())
    if (v != 0 && (v < bowling::kFirstArtColour || v >= bowling::kEndArtColour)) {
      *why = what + ": colour " + std::to_string(v) + " outside the art's range";
      return false;
    }
  return true;
}

bool CheckOpaque(const Image& piece, const std::string& what, std::string* why) {
  for (uint8_t v : piece.pixels())
    if (v < bowling::kFirstArtColour) {
      *why = what + " is copied onto the screen and must be opaque";
      return false;
    }
  return true;
}

bool CheckTable(const std::vector<PatternEntry>& table, int first, int end, int width, int height, std::string* why) {
  for (int i = first; i < end; ++i) {
    const PatternEntry& p = table[i];
    if (p.sx + p.width > width || p.sy + p.height > height) {
      *why = "pattern " + std::to_string(i) + " passes its sheet's edge";
      return false;
    }
  }
  return true;
}

// The patterns a script's draw items name, walking its items (move-only items
// are three bytes long in this saver).
std::vector<int> DrawnPatterns(const std::vector<uint8_t>& script) {
  std::vector<int> out;
  for (size_t i = 0; i < script.size();) {
    const uint8_t op = script[i];
    if (op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawComposed) {
      if (i + 1 < script.size()) out.push_back(script[i + 1]);
      i += 4;
    } else if (op == saverhost::kOpWait) {
      i += 2;
    } else if (op == saverhost::kOpRestart || op == saverhost::kOpEnd) {
      i += 1;
    } else {
      i += 3;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: bowling_content OUTDIR [--labels]\n";
    return 2;
  }
  using namespace bowling;
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto palette = art::TheColours().palette.ToGp8();
  auto picture = [&](const std::string& file, const Image& img) {
    return gp8pack::WritePicture(dir + "/" + file, img.width(), img.height(), img.pixels(), palette);
  };
  std::string why;
  for (const Image& piece : {art::Lane(), art::ReturnPicture(), art::ScoreSheet(0), art::ScoreSheet(1), art::ScoreSheet(2),
                             art::Mark(32), art::Mark(33), art::Mark(34), art::Digit(0), art::Digit(8)})
    if (!CheckOpaque(piece, "a lane, return, score sheet, mark or digit", &why)) return Fail(why);

  std::vector<PatternEntry> table(kPatternCount);
  static const char* kSheetFiles[3] = {"NEZA.GP8", "SORVIKA.GP8", "SEVRA.GP8"};
  static const char* kMaskFiles[3] = {"MASK.GP8", "MASKSORV.GP8", "MASKSEVR.GP8"};
  static const int kRange[3][2] = {{kFirstHeroine0, kFirstHeroine1}, {kFirstHeroine1, kFirstHeroine2}, {kFirstHeroine2, kFirstResults}};
  for (int h = 0; h < 3; ++h) {
    SheetPacker sheet(kSheetWidth, kSheetHeight);
    if (!PlaceShared(sheet, h)) return Fail(sheet.error());
    for (int f = kRange[h][0]; f < kRange[h][1]; ++f) {
      const Image frame = art::HeroineFrame(f);
      const bool ok = art::IsSpareFrame(f) ? sheet.Add(f, "spare", Image(), 0, 0)
                                           : sheet.Add(f, HeroineName(f), art::CropRightBottom(frame), 0, 0, false);
      if (!ok) return Fail(sheet.error());
    }
    if (!sheet.Pack()) return Fail(sheet.error());
    const auto& patterns = sheet.patterns();
    for (int i = 0; i < kFirstHeroine0; ++i) {
      if (h > 0 && (patterns[i].sx != table[i].sx || patterns[i].sy != table[i].sy || patterns[i].width != table[i].width ||
                    patterns[i].height != table[i].height))
        return Fail("shared pattern " + std::to_string(i) + " differs between the heroine sheets");
      table[i] = patterns[i];
    }
    for (int i = kRange[h][0]; i < kRange[h][1]; ++i) table[i] = patterns[i];
    if (!CheckSheet(sheet.sheet(), kSheetFiles[h], &why)) return Fail(why);
    if (labels) {
      Image marked = sheet.sheet();
      for (int p = 0; p < kFirstResults; ++p)
        if (p < kFirstHeroine0 || (p >= kRange[h][0] && p < kRange[h][1]))
          drawkit::StampText(marked, patterns[p].sx, patterns[p].sy, std::to_string(p), 255);
      if (!picture("LABELS" + std::to_string(h) + ".GP8", marked)) return Fail("cannot write into " + dir);
    }
    if (!picture(kSheetFiles[h], sheet.sheet()) || !picture(kMaskFiles[h], sheet.Mask())) return Fail("cannot write into " + dir);
  }

  SheetPacker results(kSheetWidth, kSheetHeight);
  for (int f = kFirstResults; f < kFirstPreview; ++f)
    if (!results.Add(f, "results", art::CropRightBottom(art::ResultsFrame(f)), 0, 0, false)) return Fail(results.error());
  if (!results.Pack()) return Fail(results.error());
  for (int i = kFirstResults; i < kFirstPreview; ++i) table[i] = results.patterns()[i];
  if (!CheckSheet(results.sheet(), "SCORE.GP8", &why)) return Fail(why);

  SheetPacker preview(640, 400);
  for (int f = kFirstPreview; f < kPatternCount; ++f) {
    art::Placed placed = art::PreviewFrame(f);
    if (!preview.Add(f, "preview", placed.image, -placed.ox, -placed.oy, false)) return Fail(preview.error());
  }
  if (!preview.Pack()) return Fail(preview.error());
  for (int i = kFirstPreview; i < kPatternCount; ++i) table[i] = preview.patterns()[i];
  if (!CheckSheet(preview.sheet(), "PRE.GP8", &why)) return Fail(why);

  if (!CheckTable(table, 0, kFirstResults, kSheetWidth, kSheetHeight, &why) ||
      !CheckTable(table, kFirstResults, kFirstPreview, kSheetWidth, kSheetHeight, &why) ||
      !CheckTable(table, kFirstPreview, kPatternCount, preview.sheet().width(), preview.sheet().height(), &why))
    return Fail(why);

  // Scripts, checked against the engine they run on (the same items for both halves of the slots).
  std::vector<scriptkit::Script> scripts = MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    for (saverhost::Engine engine : {saverhost::Engine::A, saverhost::Engine::B})
      if (!scriptkit::Emit(scripts[i], SceneConfig(), engine, &bytes[i], &why)) return Fail(why);
  for (size_t i = 0; i < scripts.size(); ++i)
    for (int pattern : DrawnPatterns(bytes[i]))
      if (pattern >= kPatternCount) return Fail("script " + scripts[i].name + " draws a pattern beyond the table");

  std::ostringstream tables;
  tables << "// Generated by bowling_content; do not edit.\n#include \"content/bowling/bowling_content.h\"\n\nnamespace bowling {\n\n";
  if (!drawkit::WritePatternTable(tables, table, "saverhost::Pattern", "kPatterns", &why)) return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n}  // namespace bowling\n";

  if (!picture("SCORE.GP8", results.sheet()) || !picture("MASKSC.GP8", results.Mask()) || !picture("PRE.GP8", preview.sheet()) ||
      !picture("PREMASK.GP8", preview.Mask()) || !picture("PREBG.GP8", art::PreviewBackground()) ||
      !gp8pack::WriteFile(dir + "/bowling_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
