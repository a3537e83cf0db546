// worktime_content OUTDIR [--labels]: draws the worktime saver's pictures and
// writes them with the pattern table and the scripts:
//   worktime.gp8          sprite sheet, 2432 x 880 (no mask: the scene erases by copying its background)
//   worktime_preview.gp8  the preview's sheet, 560 x 128
//   worktime_tables.cpp   pattern table and scripts
// With --labels, also worktime_labels.gp8: the sheet with every pattern's number.
// The same sources always give the same bytes.
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/worktime/art.h"
#include "content/worktime/frames.h"
#include "content/worktime/scripts.h"
#include "content/worktime/worktime_content.h"
#include "tools/drawkit/art_check.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/sheet.h"
#include "tools/gp8tool/gp8_pack.h"
#include "tools/scriptkit/script_builder.h"

namespace {

using drawkit::Image;
using drawkit::PatternEntry;
using drawkit::SheetPacker;

int Fail(const std::string& why) {
  std::cerr << "worktime_content: " << why << "\n";
  return 1;
}

bool IsPreview(int pattern) { return pattern >= worktime::kFirstPreviewFrame && pattern < worktime::kFirstClosingTopFrame; }

// Art rules the scene relies on; a broken rule stops the build. The rules of
// every saver's art (each frame on its sheet and inside the box of its kind,
// showing something, in the art's colours): so a walker at x >= the screen's
// width, or a colleague at x < -128, shows nothing.
bool CheckArt(const std::vector<PatternEntry>& patterns, const Image& sheet, const Image& previewSheet, std::string* why) {
  if (patterns.size() != static_cast<size_t>(worktime::kPatternCount)) {
    *why = "the table has " + std::to_string(patterns.size()) + " patterns";
    return false;
  }
  drawkit::ArtRules full{"scene sheet",
                         {{0, worktime::kFirstPreviewFrame}, {worktime::kFirstClosingTopFrame, worktime::kPatternCount}},
                         worktime::kFirstArtColour,
                         worktime::kEndArtColour,
                         {},
                         {}};
  drawkit::ArtRules preview{"preview sheet", {{worktime::kFirstPreviewFrame, worktime::kFirstClosingTopFrame}},
                            worktime::kFirstArtColour, worktime::kEndArtColour, {}, {}};
  for (int n = 0; n < worktime::kPatternCount; ++n) {
    const bool inPreview = IsPreview(n);
    const worktime::Nominal box = inPreview ? worktime::kPreviewBox : worktime::art::BoxOf(n);
    (inPreview ? preview : full).boxes.push_back(
        {n, n, {inPreview ? worktime::kPreviewX : 0, inPreview ? worktime::kPreviewY : 0, box.width, box.height}});
    (inPreview ? preview : full).named.push_back(n);
  }
  if (!drawkit::CheckArt(full, patterns, sheet, nullptr, why) || !drawkit::CheckArt(preview, patterns, previewSheet, nullptr, why))
    return false;
  // The loop of the preview is drawn composed and whole: 64 x 64 at (48, 28).
  for (int n = worktime::kFirstPreviewLoopFrame; n <= worktime::kLastPreviewLoopFrame; ++n) {
    const PatternEntry& p = patterns[n];
    if (p.width != worktime::kPreviewBox.width || p.height != worktime::kPreviewBox.height || p.ox != worktime::kPreviewX ||
        p.oy != worktime::kPreviewY) {
      *why = "preview pattern " + std::to_string(n) + " is not 64 x 64 at (48, 28)";
      return false;
    }
  }
  return true;
}

// Script rules: frames from the right sheet, and a cue pattern's number never
// as the operand of an item that is no draw (a reader that looked only at the
// byte after the position would take such a wait for a cue).
bool CheckScripts(const std::vector<scriptkit::Script>& scripts, const std::vector<std::vector<uint8_t>>& bytes, std::string* why) {
  const std::set<int> cues = {worktime::kCueBackToWorkAct1, worktime::kCueLaughAct1, worktime::kCueBackToWorkAct2,
                              worktime::kCueLaughAct2, worktime::kCueServed};
  for (size_t i = 0; i < scripts.size(); ++i) {
    const std::vector<uint8_t>& s = bytes[i];
    const bool preview = static_cast<int>(i) == static_cast<int>(worktime::ScriptId::Preview);
    for (size_t at = 0; at < s.size();) {
      const uint8_t op = s[at];
      size_t count = op == saverhost::kOpWait ? 2 : (op == saverhost::kOpRestart || op == saverhost::kOpEnd || op == worktime::kOpRedraw) ? 1 : 4;
      const bool draw = op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed;
      if (draw && (s[at + 1] >= worktime::kPatternCount || IsPreview(s[at + 1]) != preview)) {
        *why = "script " + scripts[i].name + " draws pattern " + std::to_string(s[at + 1]) + " from the other sheet";
        return false;
      }
      if (!draw && count > 1 && cues.count(s[at + 1])) {
        *why = "script " + scripts[i].name + " has an item at byte " + std::to_string(at) + " whose operand " +
               std::to_string(s[at + 1]) + " is a cue's pattern";
        return false;
      }
      at += count;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: worktime_content OUTDIR [--labels]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const bool labels = argc > 2 && std::string(argv[2]) == "--labels";
  const auto& colours = worktime::art::TheColours();
  const auto palette = colours.palette.ToGp8();
  auto picture = [&](const std::string& file, const Image& img) {
    return gp8pack::WritePicture(dir + "/" + file, img.width(), img.height(), img.pixels(), palette);
  };

  // The full-screen sheet: every frame trimmed to its pixels and packed; its
  // offset says where it lies in its box.
  SheetPacker full(worktime::kSheetWidth, worktime::kSheetHeight);
  for (int f = 0; f < worktime::kPatternCount; ++f) {
    if (IsPreview(f)) continue;
    if (!full.Add(f, worktime::art::NameOf(f), worktime::art::Frame(f), 0, 0)) return Fail(full.error());
  }
  if (!full.Pack()) return Fail(full.error());

  // The preview sheet: 64 x 64 frames in two rows, untrimmed, shown at (48, 28).
  SheetPacker preview(worktime::kPreviewSheetWidth, worktime::kPreviewSheetHeight);
  for (int f = worktime::kFirstPreviewFrame; f < worktime::kFirstClosingTopFrame; ++f) {
    const int n = f - worktime::kFirstPreviewFrame, perRow = worktime::kPreviewSheetWidth / worktime::kPreviewBox.width;
    if (!preview.Place(f, "preview", worktime::art::PreviewFrame(f), (n % perRow) * worktime::kPreviewBox.width,
                       (n / perRow) * worktime::kPreviewBox.height, worktime::kPreviewX, worktime::kPreviewY))
      return Fail(preview.error());
  }
  if (!preview.Pack()) return Fail(preview.error());

  std::vector<PatternEntry> table(worktime::kPatternCount);
  for (int p = 0; p < worktime::kPatternCount; ++p) {
    const auto& from = IsPreview(p) ? preview.patterns() : full.patterns();
    if (p < static_cast<int>(from.size())) table[p] = from[p];
  }
  // Written before the checks, so that a broken rule can be looked at.
  if (labels) {
    Image sheet = full.sheet();
    for (int p = 0; p < worktime::kPatternCount; ++p)
      if (!IsPreview(p)) drawkit::StampText(sheet, table[p].sx, table[p].sy, std::to_string(p), 255);
    if (!picture("worktime_labels.gp8", sheet)) return Fail("cannot write into " + dir);
  }
  std::string why;
  if (!CheckArt(table, full.sheet(), preview.sheet(), &why)) return Fail(why);

  // Scripts, checked against the engine they run on.
  std::vector<scriptkit::Script> scripts = worktime::MakeScripts();
  std::vector<std::vector<uint8_t>> bytes(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!scriptkit::Emit(scripts[i], worktime::SceneConfig(), saverhost::Engine::A, &bytes[i], &why)) return Fail(why);
  if (!CheckScripts(scripts, bytes, &why)) return Fail(why);

  std::ostringstream tables;
  tables << "// Generated by worktime_content; do not edit.\n#include \"content/worktime/worktime_content.h\"\n\nnamespace worktime {\n\n";
  if (!drawkit::WritePatternTable(tables, table, "saverhost::Pattern", "kPatterns", &why)) return Fail(why);
  tables << "\n";
  scriptkit::WriteScriptTable(tables, scripts, bytes, "kScripts");
  tables << "\n}  // namespace worktime\n";

  if (!picture("worktime.gp8", full.sheet()) || !picture("worktime_preview.gp8", preview.sheet()) ||
      !gp8pack::WriteFile(dir + "/worktime_tables.cpp", tables.str()))
    return Fail("cannot write into " + dir);
  return 0;
}
