#pragma once
// The output side of a saver's content generator: its pictures as GP8 files
// and one C++ source with the pattern table and the scripts, the scripts
// checked against the engine they run on and the table they draw from.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "saverhost/scene.h"
#include "tools/drawkit/art_check.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/sheet.h"
#include "tools/scriptkit/script_builder.h"

namespace contentkit {

// A GP8 picture of the image with the palette (GP8 order: blue, green, red, spare).
bool WritePicture(const std::string& path, const drawkit::Image& image, const std::array<uint8_t, 1024>& palette);

// A saver's four pictures in `dir`: NAME.gp8 and NAME_mask.gp8 (the scene's
// sprite and mask sheets), NAME_preview.gp8 and NAME_preview_mask.gp8. The
// masks carry `maskPalette`.
struct Sheets {
  drawkit::Image full, fullMask, preview, previewMask;
};
bool WriteSheets(const std::string& dir, const std::string& name, const Sheets& sheets, const std::array<uint8_t, 1024>& palette,
                 const std::array<uint8_t, 1024>& maskPalette);

// For looking at a sheet: patterns 0 .. count - 1 numbered at their places.
bool WriteLabels(const std::string& path, drawkit::Image sheet, const std::vector<drawkit::PatternEntry>& patterns, int count,
                 const std::array<uint8_t, 1024>& palette);

// Whole frames in a grid on a sheet, left to right and then down from
// (x0, y0), `perRow` to a row, each cell the size of its picture; a picture
// equal to one placed before shares its place.
class Grid {
 public:
  Grid(drawkit::SheetPacker& sheet, int x0, int y0, int perRow) : sheet_(sheet), x0_(x0), y0_(y0), perRow_(perRow) {}
  bool Place(int pattern, const std::string& name, const drawkit::Image& picture, int ox, int oy);

 private:
  drawkit::SheetPacker& sheet_;
  int x0_, y0_, perRow_;
  std::vector<std::pair<drawkit::Image, int>> placed_;  // picture, its first pattern
};

struct Tables {
  std::string generator;   // named in the file's first line
  std::string header;      // included by the source: "content/flowers/flowers_content.h"
  std::string nameSpace;   // "flowers"
  std::vector<drawkit::PatternEntry> patterns;  // written as kPatterns
  std::vector<scriptkit::Script> scripts;       // written as kScripts
  saverhost::SceneConfig config;
  saverhost::Engine engine = saverhost::Engine::B;
};

// Emits every script for the engine, refuses one that draws a pattern beyond
// the table, and writes the source. False with the reason in `why`.
bool WriteTables(const std::string& path, const Tables& tables, std::string* why);

// A preview's loop: patterns first .. first + count - 1, whole frames of the
// same size in rows on the sheet (shared when equal), each drawn at (ox, oy).
bool PackPreview(drawkit::SheetPacker& sheet, int first, int count, const std::function<drawkit::Image(int step)>& frame, int ox,
                 int oy, std::string* why);

// Everything a saver's generator writes once its sheets are packed: the
// pattern table (the scene sheet's patterns, then the preview's), the art
// checked by `rules` (scene sheet, preview sheet) and `check`, the tables
// source NAME_tables.cpp, the four pictures, and with `labels` the scene
// sheet numbered (NAME_labels.gp8, written before the checks so that a broken
// rule can be looked at).
struct SaverContent {
  std::string name;
  const drawkit::SheetPacker* full = nullptr;
  const drawkit::SheetPacker* preview = nullptr;
  int firstPreviewPattern = 0, patternCount = 0;
  std::vector<drawkit::ArtRules> rules;
  std::function<bool(const std::vector<drawkit::PatternEntry>& table, const drawkit::Image& sheet, std::string* why)> check;
  Tables tables;  // its patterns are filled in
  std::array<uint8_t, 1024> palette{}, maskPalette{};
  bool labels = false;
};
bool WriteSaverContent(const std::string& dir, SaverContent content, std::string* why);

// The content of saver NAME as its generator NAME_content writes it, for the
// header content/NAME/NAME_content.h and namespace NAME: the sheets, where the
// preview's patterns begin and how many there are, the scripts and the engine.
SaverContent ContentOf(const std::string& name, const drawkit::SheetPacker& full, const drawkit::SheetPacker& preview,
                       int firstPreviewPattern, int patternCount, std::vector<scriptkit::Script> scripts,
                       const saverhost::SceneConfig& config, saverhost::Engine engine);

}  // namespace contentkit
