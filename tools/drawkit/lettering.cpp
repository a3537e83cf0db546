/*
 * Draws text as round-ended strokes. GlyphOf looks each character up in static tables of polylines
 * on a 4 by 6 grid, with y growing downwards. Unit and Advance turn a Lettering style into pixel
 * sizes. DrawText walks the text, mapping each glyph point through the scale and the slant and
 * filling one capsule per segment. TextWidth counts the same advances, so DrawTextCentred can
 * place text by its measured box. Characters without a glyph still take a full advance.
 */
#include "tools/drawkit/lettering.h"

#include <cctype>
#include <initializer_list>
#include <vector>

namespace drawkit {
namespace {

using Stroke = std::vector<Vec2>;
using Glyph = std::vector<Stroke>;

// The height sets the scale through Unit. The width sets how far each glyph reaches and, through
// Advance, the pitch.
constexpr double kGridWidth = 4, kGridHeight = 6;

// Returns a pointer into function-local statics, or nullptr for a space or any unlisted character.
const Glyph* GlyphOf(char ch) {
  // Each glyph is a list of strokes, and each stroke a polyline of grid points: x runs 0 to 4
  // rightwards, y runs 0 to 6 downwards.
  static const Glyph kDigits[10] = {
      {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},
      {{{1, 1.2}, {2.2, 0}, {2.2, 6}}, {{1, 6}, {3.4, 6}}},
      {{{0, 1.2}, {1, 0}, {3, 0}, {4, 1}, {4, 2.2}, {0, 6}, {4, 6}}},
      {{{0, 0.8}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 2.9}, {1.6, 2.9}}, {{3, 2.9}, {4, 3.9}, {4, 5}, {3, 6}, {1, 6}, {0, 5.2}}},
      {{{3, 6}, {3, 0}, {0, 4.2}, {4, 4.2}}},
      {{{4, 0}, {0.6, 0}, {0.2, 2.8}, {1.4, 2.4}, {3, 2.4}, {4, 3.4}, {4, 5}, {3, 6}, {1, 6}, {0, 5.2}}},
      {{{3.6, 0.4}, {2.6, 0}, {1.4, 0}, {0.3, 1.3}, {0, 3.4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {1, 3}, {0, 4}}},
      {{{0, 0}, {4, 0}, {1.6, 6}}},
      {{{2, 2.9}, {0.5, 2.1}, {0.5, 0.9}, {1.4, 0}, {2.6, 0}, {3.5, 0.9}, {3.5, 2.1}, {2, 2.9}, {0, 4}, {0, 5}, {1, 6}, {3, 6},
        {4, 5}, {4, 4}, {2, 2.9}}},
      {{{4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.6}, {3.7, 4.6}, {2.6, 6}, {1.4, 6}, {0.4, 5.6}}},
  };
  static const Glyph kLetters[26] = {
      {{{0, 6}, {2, 0}, {4, 6}}, {{0.7, 4}, {3.3, 4}}},
      {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{0, 0}, {3, 0}, {3.7, 0.7}, {3.7, 2.3}, {3, 3}}},
      {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}},
      {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}},
      {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}},
      {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}},
      {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5}, {2.4, 3.5}}},
      {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}},
      {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}},
      {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
      {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.6}}, {{1.4, 2.5}, {4, 6}}},
      {{{0, 0}, {0, 6}, {4, 6}}},
      {{{0, 6}, {0, 0}, {2, 3.6}, {4, 0}, {4, 6}}},
      {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}},
      {{{1.3, 0}, {2.7, 0}, {4, 1.5}, {4, 4.5}, {2.7, 6}, {1.3, 6}, {0, 4.5}, {0, 1.5}, {1.3, 0}}},
      {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}},
      {{{1.3, 0}, {2.7, 0}, {4, 1.5}, {4, 4.5}, {2.7, 6}, {1.3, 6}, {0, 4.5}, {0, 1.5}, {1.3, 0}}, {{2.6, 4.4}, {4, 6}}},
      {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}},
      {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
      {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}},
      {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}},
      {{{0, 0}, {2, 6}, {4, 0}}},
      {{{0, 0}, {1, 6}, {2, 2.4}, {3, 6}, {4, 0}}},
      {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}},
      {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}},
      {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}},
  };
  static const Glyph kDash = {{{0.6, 3}, {3.4, 3}}};
  static const Glyph kSlash = {{{0.4, 6}, {3.6, 0}}};
  // Both points coincide, so the one segment has zero length and the mark is only the stroke's
  // round end.
  static const Glyph kDot = {{{2, 5.8}, {2, 5.8}}};
  static const Glyph kBang = {{{2, 0}, {2, 4}}, {{2, 5.8}, {2, 5.8}}};
  // isdigit, isalpha and toupper are undefined for negative values other than EOF, so bytes above
  // 127 must go through unsigned char first.
  const unsigned char c = static_cast<unsigned char>(ch);
  if (std::isdigit(c)) return &kDigits[c - '0'];
  if (std::isalpha(c)) return &kLetters[std::toupper(c) - 'A'];
  switch (ch) {
    case '-':
      return &kDash;
    case '/':
      return &kSlash;
    case '.':
      return &kDot;
    case '!':
      return &kBang;
    default:
      return nullptr;
  }
}

// Pixels per grid unit: the strokes' outer edges span the full height.
double Unit(const Lettering& style) { return (style.height - style.stroke) / kGridHeight; }
// With the default style (height 12, stroke 2), Unit is 10 / 6 = 1.667 px, and the advance is (4 +
// 1.5) * 1.667 + 2 = 11.17 px per character.
double Advance(const Lettering& style) { return (kGridWidth + style.gap) * Unit(style) + style.stroke; }

}  // namespace

// Spaces pass without a glyph, and empty text passes.
bool CanLetter(std::string_view text) {
  for (char ch : text)
    if (ch != ' ' && !GlyphOf(ch)) return false;
  return true;
}

// The width is (n - 1) advances, plus the last glyph's 4 units and one stroke, plus the slant's
// reach over the height. For "AB" in the default style that is 11.17 + 6.67 + 2 = 19.83 px.
double TextWidth(std::string_view text, const Lettering& style) {
  if (text.empty()) return 0;
  return (text.size() - 1) * Advance(style) + kGridWidth * Unit(style) + style.stroke + style.height * style.slant;
}

void DrawText(Image& img, Vec2 topLeft, std::string_view text, const Lettering& style, const Paint& paint) {
  // r is half the stroke, the capsule radius at both ends.
  const double unit = Unit(style), r = style.stroke / 2;
  // The strokes' outer edges start at topLeft.
  Vec2 origin = topLeft + Vec2{r, r};
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(ch)) {
      // The bottom row (y = 6 units) is not shifted. Each point moves right by slant times its
      // distance above that row, so the top row shifts by 6 * unit * slant.
      auto at = [&](Vec2 p) {
        const double y = p.y * unit;
        return origin + Vec2{p.x * unit + (kGridHeight * unit - y) * style.slant, y};
      };
      // One capsule per pair of neighbouring points; a stroke with fewer than two points draws
      // nothing.
      for (const Stroke& s : *g)
        for (size_t i = 0; i + 1 < s.size(); ++i) FillCapsule(img, at(s[i]), at(s[i + 1]), r, r, paint);
    }
    // The pen advances for every character, drawn or not, which is what gives spaces and unknown
    // characters their width.
    origin = origin + Vec2{Advance(style), 0};
  }
}

void DrawTextCentred(Image& img, Vec2 centre, std::string_view text, const Lettering& style, const Paint& paint) {
  // Half the measured width and half the cap height are taken off, so the box from TextWidth and
  // style.height is centred.
  DrawText(img, centre - Vec2{TextWidth(text, style) / 2, style.height / 2}, text, style, paint);
}

}  // namespace drawkit
