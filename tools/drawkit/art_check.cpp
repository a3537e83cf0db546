/*
 * Checks a generated sheet, its optional mask and the pattern table against a saver's rules. The
 * checks run in a fixed order: patterns lie on the sheet, mask size, mask and colour per pixel,
 * nominal boxes, named frames. The first broken rule stops the check. Its message, built in one
 * stream and prefixed with the sheet's name, goes to `why` when `why` is not null.
 */
#include "tools/drawkit/art_check.h"

#include <sstream>

namespace drawkit {
namespace {

// Formats a box for messages as "(x, y) width x height".
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ") " << b.width << " x " << b.height;
}

// An index outside the table counts as missing instead of being read.
bool Defined(const std::vector<PatternEntry>& patterns, int n) {
  return n >= 0 && n < static_cast<int>(patterns.size()) && patterns[n].defined;
}

}  // namespace

bool CheckArt(const ArtRules& rules, const std::vector<PatternEntry>& patterns, const Image& sheet, const Image* mask,
              std::string* why) {
  std::ostringstream text;
  auto fail = [&] {
    if (why) *why = rules.sheetName + ": " + text.str();
    return false;
  };
  for (const PatternRange& range : rules.patterns)
    for (int n = range.first; n < range.end; ++n) {
      // The comma operator writes the message and then returns fail()'s false.
      if (!Defined(patterns, n)) return text << "frame " << n << " is missing", fail();
      const PatternEntry& p = patterns[n];
      // The pattern's sheet area must lie wholly inside the sheet, and its width and height may
      // not be negative.
      if (p.width < 0 || p.height < 0 || p.sx < 0 || p.sy < 0 || p.sx + p.width > sheet.width() || p.sy + p.height > sheet.height())
        return text << "frame " << n << " at " << Box{p.sx, p.sy, p.width, p.height} << " leaves the sheet", fail();
    }
  if (mask && (mask->width() != sheet.width() || mask->height() != sheet.height()))
    return text << "the mask is " << mask->width() << " x " << mask->height() << ", the sheet " << sheet.width() << " x "
                << sheet.height(),
           fail();
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      const int v = sheet.At(x, y);
      // The mask must be exactly 1 where the sprite is non-zero and 0 where it is 0; a mask of 2,
      // or of 1 over a transparent pixel, fails.
      if (mask && mask->At(x, y) != (v ? 1 : 0))
        return text << "mask " << int(mask->At(x, y)) << " over sprite " << v << " at (" << x << ", " << y << ")", fail();
      // With the defaults 2 and 236, indices 1 and 236 fail, while 0 always passes as transparent.
      if (v && (v < rules.firstColour || v >= rules.endColour))
        return text << "colour " << v << " at (" << x << ", " << y << ") outside " << rules.firstColour << ".."
                    << rules.endColour - 1,
               fail();
    }
  for (const NominalBox& nb : rules.boxes)
    for (int n = nb.first; n <= nb.last; ++n) {
      if (!Defined(patterns, n)) return text << "frame " << n << " is missing", fail();
      const PatternEntry& p = patterns[n];
      // A zero-sized frame draws nothing, so it skips the box test.
      if (p.width == 0 || p.height == 0) continue;
      // Uses the drawing offset (ox, oy) rather than the sheet position, since boxes are relative
      // to the actor.
      const Box at{p.ox, p.oy, p.width, p.height};
      if (at.x < nb.box.x || at.y < nb.box.y || at.Right() > nb.box.Right() || at.Bottom() > nb.box.Bottom())
        return text << "frame " << n << " covers " << at << ", outside its box " << nb.box, fail();
    }
  for (int n : rules.named) {
    if (!Defined(patterns, n)) return text << "named frame " << n << " is missing", fail();
    const PatternEntry& p = patterns[n];
    // A named frame fails when the crop of its sheet area has empty Bounds.
    if (sheet.Crop({p.sx, p.sy, p.width, p.height}).Bounds().Empty()) return text << "named frame " << n << " is empty", fail();
  }
  return true;
}

}  // namespace drawkit
