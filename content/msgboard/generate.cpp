// msgboard_content OUTDIR: draws the message-board saver's pictures and
// writes them with the pattern tables and the scripts:
//   msgboard.gp8, msgboard_mask.gp8                  sprite and mask sheet, 1856 x 1664
//   msgboard_preview.gp8, msgboard_preview_mask.gp8  the preview's sheets, 928 x 64
//   msgboard_tables.cpp                              pattern tables and scripts
// The same sources always give the same bytes.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/msgboard/art.h"
#include "content/msgboard/msgboard_content.h"
#include "content/msgboard/scripts.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;

int Fail(const std::string& why) {
  std::cerr << "msgboard_content: " << why << "\n";
  return 1;
}

bool WritePicture(const std::string& path, const Image& img, const std::array<uint8_t, 1024>& palette) {
  return gp8pack::WritePicture(path, img.width(), img.height(), img.pixels(), palette);
}

PatternEntry Entry(int sx, int sy, int w, int h, int ox, int oy, std::string name) {
  PatternEntry e;
  e.sx = sx;
  e.sy = sy;
  e.width = w;
  e.height = h;
  e.ox = ox;
  e.oy = oy;
  e.name = std::move(name);
  e.defined = true;
  return e;
}

// Art rules the scene relies on; a broken rule stops the build.
bool CheckArt(const Image& sheet, std::string* why) {
  for (uint8_t v : sheet.pixels())
    if (v != 0 && (v < msgboard::kFirstArtColour || v >= msgboard::kEndArtColour)) {
      *why = "colour " + std::to_string(v) + " outside the art's range";
      return false;
    }
  // Each sign's face is exactly the square the glyph writer fills, inside a
  // rim of another colour.
  for (int c = 0; c < msgboard::kCarriers; ++c)
    for (const auto& [column, top] : {std::pair{msgboard::kSignColumnA, msgboard::kSignYA}, std::pair{msgboard::kSignColumnB, msgboard::kSignYB}}) {
      const int x0 = column * msgboard::kFrameWidth + msgboard::kSignX, y0 = c * msgboard::kFrameHeight + top;
      for (int y = -1; y <= msgboard::kSignSize; ++y)
        for (int x = -1; x <= msgboard::kSignSize; ++x) {
          const bool face = x >= 0 && y >= 0 && x < msgboard::kSignSize && y < msgboard::kSignSize;
          const uint8_t v = sheet.At(x0 + x, y0 + y);
          if (face ? v != msgboard::kSignFace : (v == msgboard::kSignFace || v == 0)) {
            *why = "carrier " + std::to_string(c) + ", column " + std::to_string(column) + ": the sign's " + (face ? "face" : "rim") +
                   " at " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(v);
            return false;
          }
        }
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: msgboard_content OUTDIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const auto& colours = msgboard::art::TheColours();
  if (!colours.palette.error().empty()) return Fail(colours.palette.error());
  const auto palette = colours.palette.ToGp8();

  // The full-screen sheet: carrier c in row 128c, column k of her frames at 64k.
  Image sheet(msgboard::kSheetWidth, msgboard::kSheetHeight);
  for (int c = 0; c < msgboard::kCarriers; ++c)
    for (int col = 0; col <= 28; ++col)
      sheet.Put(msgboard::art::CarrierFrame(c, col), col * msgboard::kFrameWidth, c * msgboard::kFrameHeight);
  std::vector<PatternEntry> table;
  for (int c = 0; c < msgboard::kCarriers; ++c)
    for (int k = 0; k < msgboard::kPatternsPerCarrier; ++k)
      table.push_back(Entry(msgboard::ColumnOf(k) * msgboard::kFrameWidth, c * msgboard::kFrameHeight, msgboard::kFrameWidth,
                            msgboard::kFrameHeight, 0, 0, "carrier " + std::to_string(c)));
  std::string why;
  if (!CheckArt(sheet, &why)) return Fail(why);

  // The preview: 32 x 64 frames side by side, drawn 32 lower at offsets 0 .. 56.
  Image preview(msgboard::kPreviewSheetWidth, msgboard::kPreviewSheetHeight);
  for (int f = 0; f < msgboard::art::kPreviewFrames; ++f) preview.Put(msgboard::art::PreviewFrame(f), f * 32, 0);
  std::vector<PatternEntry> previewTable;
  auto add = [&](int frame, int ox) { previewTable.push_back(Entry(frame * 32, 0, 32, 64, ox, 32, "preview")); };
  for (int i = 0; i < 32; ++i) add(i % 4, i * 28 / 31);               // walking in
  for (int f = 4; f <= 13; ++f) add(f, 28);                          // the sign up and down
  for (int i = 1; i <= 15; ++i) add((i + 1) % 4, 28 + i * 28 / 15);  // walking off
  add(msgboard::art::kPreviewBlank, 56);
  if (static_cast<int>(previewTable.size()) != msgboard::kPreviewPatternCount) return Fail("the preview table has the wrong size");

  std::vector<scriptkit::Script> scripts = msgboard::MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], msgboard::SceneConfig(), saverhost::Engine::B, &bytes[i], &why)) return Fail(why);

  std::ostringstream tables;
  tables << "// Generated by msgboard_content; do not edit.\n#include \"content/msgboard/msgboard_content.h\"\n\nnamespace msgboard {\n\n";
  if (!drawkit::WritePatternTable(tables, table, "saverhost::Pattern", "kPatterns", &why)) return Fail(why);
  tables << "\n";
  if (!drawkit::WritePatternTable(tables, previewTable, "saverhost::Pattern", "kPreviewPatterns", &why)) return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n}  // namespace msgboard\n";

  if (!WritePicture(dir + "/msgboard.gp8", sheet, palette) || !WritePicture(dir + "/msgboard_mask.gp8", drawkit::MaskOf(sheet), palette) ||
      !WritePicture(dir + "/msgboard_preview.gp8", preview, palette) ||
      !WritePicture(dir + "/msgboard_preview_mask.gp8", drawkit::MaskOf(preview), palette) ||
      !gp8pack::WriteFile(dir + "/msgboard_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
