#pragma once
// Sports props for the figures' scenes, drawn with the shapes and lit like
// the figures: balls with their seams, a basketball hoop on its wall bracket
// that can tilt and tear away, and a bat.
#include <functional>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

enum class BallKind { Basket, Base };

struct BallColours {
  Ramp body;         // leather or hide, dark to light
  uint8_t seam = 0;  // the basketball's black lines, the baseball's red stitches
};

// A ball of radius `r` centred at `centre`; `spin` (radians) turns its seams.
void DrawBall(Image& img, BallKind kind, const BallColours& colours, Vec2 centre, double r, double spin);

struct HoopColours {
  Ramp board;   // the backboard's face
  Ramp edge;    // its border and the square above the ring
  Ramp ring;
  Ramp steel;   // wall plate and bracket
  uint8_t net = 0, netShade = 0;
};

// Where the hoop's parts lie, in the hoop's own space: x to the right, y down,
// with the wall plate at the left. The defaults fit a 144 x 184 picture.
struct HoopLayout {
  Vec2 ring{80, 59};       // centre of the ring
  double ringRadius = 15;  // across; the ring is seen a little from above
  double netDepth = 36;
  double boardX = 46, boardWidth = 13, boardTop = 5, boardBottom = 86;
  double plateX = 0, plateWidth = 7, plateTop = 20, plateBottom = 98;
  Vec2 pivot{4, 36};       // where the hoop turns when it tilts
};

struct HoopPose {
  double tilt = 0;           // radians about the pivot; positive turns the ring down
  Vec2 shift{0, 0};          // moved as a whole after the tilt
  double netSway = 0;        // the bottom of the net swings by this many pixels
  double netStretch = 0;     // 0 .. 1: the net pulled down by a ball going through
  bool plate = true;         // false once the hoop has been torn off the wall
  bool bracket = true;       // false once the bracket has folded away under a fallen hoop
  double bend = 0;           // the bracket bends down at the board by this many pixels
  // Drawn inside the net (a ball going through): after the back of the ring,
  // before the net and the front of the ring.
  std::function<void(Image&)> inside;
};

// Draws the hoop with its space's origin at `origin` of the picture.
void DrawHoop(Image& img, const HoopColours& colours, const HoopLayout& layout, const HoopPose& pose, Vec2 origin);
// Where a point of the hoop's space lands for the pose (origin at 0, 0).
Vec2 HoopPoint(const HoopLayout& layout, const HoopPose& pose, Vec2 p);

// A bat from the knob end to the tip: a thin taped grip widening to the barrel.
void DrawBat(Image& img, const Ramp& body, const Ramp& grip, Vec2 knob, Vec2 tip);

}  // namespace drawkit
