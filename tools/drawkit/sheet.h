#pragma once
// Sprite sheets: frames placed at fixed positions or packed wherever they fit,
// patterns that share one area of the sheet with their own offsets, the
// automatic mask, and the pattern table the frames produce, written as C++
// source so that the sheet and the table come from one place.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/drawkit/image.h"

namespace drawkit {

struct PatternEntry {
  int sx = 0, sy = 0;          // top-left in the sheet
  int width = 0, height = 0;
  int ox = 0, oy = 0;          // added to the actor's position where the frame is drawn
  std::string name;
  bool defined = false;
};

class SheetPacker {
 public:
  // `gap` pixels are kept free between packed frames.
  SheetPacker(int width, int height, int gap = 2);

  // A frame placed whole, untrimmed, with its top-left at (x, y) of the sheet.
  bool Place(int pattern, std::string name, const Image& frame, int x, int y, int ox, int oy);
  // A frame placed by Pack(), trimmed to its pixels unless `trim` is false.
  // (originX, originY) is the point of the frame that stands at the actor's
  // position. A frame equal to one added before shares its area. An empty
  // trimmed frame makes a pattern of size 0.
  bool Add(int pattern, std::string name, const Image& frame, int originX, int originY, bool trim = true);
  // A pattern on the same sheet area as `source` (resolved by Pack()), with its own offset.
  bool Share(int pattern, std::string name, int source, int ox, int oy);
  // Places the added frames, tallest first, and resolves the shares.
  bool Pack();

  const Image& sheet() const { return sheet_; }
  Image Mask() const { return MaskOf(sheet_); }
  const std::vector<PatternEntry>& patterns() const { return patterns_; }
  // True when patterns 0 .. count - 1 are all defined (and no more exist).
  bool Complete(int count, std::string* missing = nullptr) const;
  const std::string& error() const { return error_; }

 private:
  struct Pending {
    int pattern;
    Image image;
    int ox, oy;
    int sameAs;  // index into pending_ of an equal frame, or -1
  };
  struct ShareRequest {
    int pattern, source, ox, oy;
  };
  bool Claim(int pattern, std::string name);
  bool Fail(std::string why);
  bool Free(const Box& b) const;

  Image sheet_;
  int gap_;
  std::vector<PatternEntry> patterns_;
  std::vector<Box> used_;
  std::vector<Pending> pending_;
  std::vector<ShareRequest> shares_;
  std::string error_;
};

// Writes "const TYPE NAME[N] = { {sx, sy, width, height, ox, oy}, ... };"
// with each pattern's number and name in a comment. False when a pattern is
// undefined or a value does not fit the 16-bit fields.
bool WritePatternTable(std::ostream& out, const std::vector<PatternEntry>& patterns, std::string_view type,
                       std::string_view name, std::string* error);

}  // namespace drawkit
