#pragma once
// The parametric figure of puppet.h seen from the front, facing the viewer:
// the same style (colours, hair, dress) and face, arms posed by where the
// hands go, legs a little apart. The figure can be drawn in two parts, the
// body and then the arms, so that something held in front of the body (a
// sign) lies between them. Unlike front_figure.h, whose figure keeps one
// look and walks towards or away from the viewer, and DrawPuppetFront, whose
// arms swing by their angles, this one places the hands where the art asks.
#include <optional>

#include "tools/drawkit/puppet.h"

namespace drawkit {

struct HoldingPose {
  // Where the hands go, in the frame's pixels; without one the arm hangs
  // down a little away from the body. Out-of-reach targets stretch the arm
  // towards them.
  std::optional<Vec2> leftHand, rightHand;  // the viewer's left and right
  double headTilt = 0;    // degrees, the head leaning to the viewer's right (negative: left)
  double legSpread = 0;   // pixels the feet stand apart beyond the hips' width
  double lift = 0;        // pixels above the ground (a hop)
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double hairSwing = 0;   // long hair and tails lifted to the sides
};

enum HoldingParts : int { kHoldingBody = 1, kHoldingArms = 2, kHoldingAll = 3 };

// The joints a frame is drawn with, so that art can place things held by
// the figure.
struct HoldingJoints {
  Vec2 leftShoulder, rightShoulder, leftHand, rightHand, headCentre;
  double groundY = 0;
};

// Draws the figure with the middle of its feet on `ground` (less the pose's
// lift). `parts` chooses the body, the arms, or both.
HoldingJoints DrawPuppetHolding(Image& frame, const Palette& palette, const PuppetStyle& style, const HoldingPose& pose, Vec2 ground,
                            int parts = kHoldingAll);

}  // namespace drawkit
