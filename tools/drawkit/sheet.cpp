/*
 * Builds a sprite sheet image and a table of pattern entries from frames given one at a time.
 * Place writes its frame at once at a fixed spot, while Add and Share only record requests that
 * Pack turns into positions. For that reason Pack must run after them and before the table is
 * read. Claim guards every pattern number against reuse, used_ holds each occupied box so that
 * placed frames do not overlap, and each failure stores its reason in error_. WritePatternTable
 * then writes the entries out as C++ source.
 */
#include "tools/drawkit/sheet.h"

#include <algorithm>
#include <numeric>

namespace drawkit {
namespace {

// A pattern drawn from the same sheet area as `src`, with its own offset.
void TakeArea(PatternEntry& e, const PatternEntry& src, int ox, int oy) {
  // Copies position and size only; name and defined stay as Claim set them.
  e.sx = src.sx;
  e.sy = src.sy;
  e.width = src.width;
  e.height = src.height;
  e.ox = ox;
  e.oy = oy;
}

}  // namespace

// A negative gap is treated as none.
SheetPacker::SheetPacker(int width, int height, int gap) : sheet_(width, height), gap_(std::max(0, gap)) {}

// Stores the reason for error() and returns false, so callers can return its result directly.
bool SheetPacker::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool SheetPacker::Claim(int pattern, std::string name) {
  // Numbers up to 0xFFFF are accepted; the table grows to hold a new number, and the numbers
  // skipped in between stay undefined until claimed.
  if (pattern < 0 || pattern > 0xFFFF) return Fail("pattern number " + std::to_string(pattern) + " out of range");
  if (static_cast<size_t>(pattern) >= patterns_.size()) patterns_.resize(pattern + 1);
  if (patterns_[pattern].defined) return Fail("pattern " + std::to_string(pattern) + " defined twice");
  patterns_[pattern].defined = true;
  patterns_[pattern].name = std::move(name);
  return true;
}

bool SheetPacker::Free(const Box& b) const {
  // The box must lie wholly on the sheet and meet no used box; no gap is kept here, so fixed
  // frames may touch.
  if (b.x < 0 || b.y < 0 || b.Right() > sheet_.width() || b.Bottom() > sheet_.height()) return false;
  for (const Box& u : used_)
    if (u.Overlaps(b)) return false;
  return true;
}

bool SheetPacker::Place(int pattern, std::string name, const Image& frame, int x, int y, int ox, int oy) {
  Box b{x, y, frame.width(), frame.height()};
  // Checked before Claim, so a frame that does not fit leaves its pattern number free.
  if (!Free(b))
    return Fail("frame of pattern " + std::to_string(pattern) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                ") leaves the sheet or overlaps another frame");
  if (!Claim(pattern, std::move(name))) return false;
  sheet_.Put(frame, x, y);
  used_.push_back(b);
  patterns_[pattern].sx = x;
  patterns_[pattern].sy = y;
  patterns_[pattern].width = frame.width();
  patterns_[pattern].height = frame.height();
  patterns_[pattern].ox = ox;
  patterns_[pattern].oy = oy;
  return true;
}

bool SheetPacker::Add(int pattern, std::string name, const Image& frame, int originX, int originY, bool trim) {
  if (!Claim(pattern, std::move(name))) return false;
  // The offset is measured from the crop's corner; e.g. a crop at (4, 10) with origin (16, 31)
  // gives ox = -12 and oy = -21.
  Box b = trim ? frame.Bounds() : Box{0, 0, frame.width(), frame.height()};
  Pending p{pattern, frame.Crop(b), b.x - originX, b.y - originY, -1};
  // An empty frame gets a zero offset and is never matched; Pack also skips it, so its pattern
  // keeps size 0.
  if (b.Empty()) {
    p.ox = p.oy = 0;
  } else {
    for (size_t i = 0; i < pending_.size(); ++i)
      if (pending_[i].sameAs < 0 && pending_[i].image == p.image) {
        p.sameAs = static_cast<int>(i);
        break;
      }
  }
  pending_.push_back(std::move(p));
  return true;
}

bool SheetPacker::Share(int pattern, std::string name, int source, int ox, int oy) {
  if (!Claim(pattern, std::move(name))) return false;
  // The source need not be defined yet; Pack checks it.
  shares_.push_back({pattern, source, ox, oy});
  return true;
}

bool SheetPacker::Pack() {
  // Tallest first, then widest, then by pattern number: the same input always
  // gives the same sheet.
  std::vector<size_t> order;
  // Copies and empty frames get no space of their own.
  for (size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].sameAs < 0 && !pending_[i].image.pixels().empty()) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Image &ia = pending_[a].image, &ib = pending_[b].image;
    if (ia.height() != ib.height()) return ia.height() > ib.height();
    if (ia.width() != ib.width()) return ia.width() > ib.width();
    return pending_[a].pattern < pending_[b].pattern;
  });
  // Shelf packing: frames go left to right along a shelf as tall as its tallest frame, and a frame
  // that does not fit the remaining width starts a new shelf gap_ pixels below.
  int shelfY = 0, shelfHeight = 0, x = 0;
  for (size_t i : order) {
    Pending& p = pending_[i];
    const int w = p.image.width(), h = p.image.height();
    for (;;) {
      if (x + w > sheet_.width()) {
        // Moves down at least one pixel even when nothing was put on the shelf, so the search
        // cannot stay on the same row forever.
        if (shelfHeight == 0) shelfHeight = 1;  // nothing fitted on this row: try lower
        shelfY += shelfHeight + gap_;
        shelfHeight = 0;
        x = 0;
      }
      // A frame wider than the sheet, or a shelf past its bottom, fails the whole Pack; frames
      // placed before it stay on the sheet.
      if (shelfY + h > sheet_.height() || w > sheet_.width())
        return Fail("no room on the sheet for pattern " + std::to_string(p.pattern) + " (" + std::to_string(w) + " x " +
                    std::to_string(h) + ")");
      Box b{x, shelfY, w, h};
      // The box tested is grown by gap_ on every side, so packed frames stay at least gap_ pixels
      // from every used box, fixed ones included.
      Box padded{x - gap_, shelfY - gap_, w + 2 * gap_, h + 2 * gap_};
      const Box* hit = nullptr;
      for (const Box& u : used_)
        if (u.Overlaps(padded)) {
          hit = &u;
          break;
        }
      if (hit) {
        // Jumps past the box that was hit and tries again on the same shelf; the check at the top
        // of the loop wraps to a new shelf if this runs off the right edge.
        x = hit->Right() + gap_;
        continue;
      }
      sheet_.Put(p.image, b.x, b.y);
      used_.push_back(b);
      PatternEntry& e = patterns_[p.pattern];
      e.sx = b.x;
      e.sy = b.y;
      e.width = w;
      e.height = h;
      e.ox = p.ox;
      e.oy = p.oy;
      x += w + gap_;
      shelfHeight = std::max(shelfHeight, h);
      break;
    }
  }
  for (const Pending& p : pending_) {
    // Copies are resolved after placement, so their source's area is known; each keeps its own
    // offset.
    if (p.sameAs >= 0) TakeArea(patterns_[p.pattern], patterns_[pending_[p.sameAs].pattern], p.ox, p.oy);
  }
  for (const ShareRequest& s : shares_) {
    // The source must be a defined pattern; its area as it stands at this point is copied.
    if (s.source < 0 || static_cast<size_t>(s.source) >= patterns_.size() || !patterns_[s.source].defined)
      return Fail("pattern " + std::to_string(s.pattern) + " shares the area of undefined pattern " + std::to_string(s.source));
    TakeArea(patterns_[s.pattern], patterns_[s.source], s.ox, s.oy);
  }
  // Clearing the requests lets Pack run again for frames added later without placing the earlier
  // ones twice.
  pending_.clear();
  shares_.clear();
  return true;
}

bool SheetPacker::Complete(int count, std::string* missing) const {
  auto say = [&](std::string why) {
    if (missing) *missing = std::move(why);
    return false;
  };
  // An entry past count means a number of count or more was claimed, and the report names the
  // highest one.
  if (static_cast<int>(patterns_.size()) > count)
    return say("pattern " + std::to_string(patterns_.size() - 1) + " is beyond the " + std::to_string(count) + " expected");
  for (int i = 0; i < count; ++i)
    if (i >= static_cast<int>(patterns_.size()) || !patterns_[i].defined) return say("pattern " + std::to_string(i) + " is missing");
  return true;
}

bool WritePatternTable(std::ostream& out, const std::vector<PatternEntry>& patterns, std::string_view type,
                       std::string_view name, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  for (size_t i = 0; i < patterns.size(); ++i) {
    const PatternEntry& p = patterns[i];
    if (!p.defined) return fail("pattern " + std::to_string(i) + " is undefined");
    // Every entry is checked before anything is written, so a failure leaves `out` untouched.
    for (int v : {p.sx, p.sy, p.width, p.height})
      if (v < 0 || v > 0xFFFF) return fail("pattern " + std::to_string(i) + " does not fit 16-bit unsigned fields");
    for (int v : {p.ox, p.oy})
      if (v < -0x8000 || v > 0x7FFF) return fail("pattern " + std::to_string(i) + " offset does not fit 16 bits");
  }
  out << "const " << type << " " << name << "[" << patterns.size() << "] = {\n";
  for (size_t i = 0; i < patterns.size(); ++i) {
    const PatternEntry& p = patterns[i];
    out << "    {" << p.sx << ", " << p.sy << ", " << p.width << ", " << p.height << ", " << p.ox << ", " << p.oy << "},  // "
        << i;
    if (!p.name.empty()) out << " " << p.name;
    out << "\n";
  }
  out << "};\n";
  return true;
}

}  // namespace drawkit
