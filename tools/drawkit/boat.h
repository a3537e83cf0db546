#pragma once
// A small wooden rowing boat seen from the side and a little from above, bow
// to the left: the near side's lapped planks from the gunwale down to the
// waterline, a painted band under the gunwale, the rails and the stem, and
// over the near gunwale a strip of the inside of the far side. Figures stand
// or sit in it: their frames are drawn behind the boat, which covers them
// below the near gunwale; openings in the inside strip let them show.
#include <span>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"

namespace drawkit {

struct BoatStyle {
  Ramp hull;    // the near side's planks
  Ramp band;    // the painted band under the gunwale
  Ramp inside;  // the inside of the far side
  Ramp rail;    // rails, stem and transom edge
};

struct BoatShape {
  double bowX = 8, sternX = 300;  // the ends of the gunwale
  double gunwaleY = 110;          // the near gunwale amidships
  double bowRise = 16, sternRise = 8;
  double keelY = 170;             // the keel amidships (usually under water)
  double waterline = 152;         // nothing of the hull is drawn below it
  double insideHeight = 6;        // how much of the far side shows over the near gunwale amidships
  double tilt = 0;                // radians about the middle of the waterline; positive lifts the bow
};

// The near gunwale's y at column x (with the tilt).
double GunwaleY(const BoatShape& shape, double x);

// Draws the boat. Inside pixels within an opening are left out.
void DrawRowingBoat(Image& img, const BoatStyle& style, const BoatShape& shape, std::span<const Box> openings = {});

}  // namespace drawkit
