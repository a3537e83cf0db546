#pragma once
// The figure of the puppet (same colours and proportions) seen from the front
// or from behind, for actors that walk towards or away from the viewer: long
// hair with a bow, a face with two big eyes (front only), a dress with a
// sailor collar and a flared skirt, arms that swing or hold things up, and a
// walk made of a lifted foot and swinging arms.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct FrontPose {
  bool back = false;  // seen from behind: no face, the hair hangs over the back
  // Arms in degrees from straight down, positive outwards (away from the
  // body); the elbow bends by `lower`, positive towards the body's middle.
  // Left and right as seen on the picture.
  Limb armLeft{8, 0}, armRight{8, 0};
  double stepLeft = 0, stepRight = 0;  // how far each foot is lifted, 0 .. 1
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double lift = 0;  // pixels above the ground (a hop)
  double lean = 0;  // the body leans to the right (positive) in degrees
};

// Where the hands landed, for things held in them.
struct FrontHands {
  Vec2 left, right;
};

// Draws the figure with its soles on ground.y (less the lift), centred on
// ground.x.
FrontHands DrawFrontFigure(Image& frame, const Palette& palette, const PuppetStyle& style, const FrontPose& pose, Vec2 ground);

}  // namespace drawkit
