#pragma once
// Helpers the bowling pictures share.
#include <cmath>
#include <vector>

#include "content/bowling/art.h"
#include "tools/drawkit/shapes.h"

namespace bowling::art {

inline constexpr double kPi = 3.14159265358979323846;

inline drawkit::Vec2 Polar(double angle, double r) { return {std::cos(angle) * r, std::sin(angle) * r}; }

// Draws on a layer whose parts are tagged, then outlines every part over what
// lies behind it and puts the layer on the picture.
template <typename Draw>
void Outlined(drawkit::Image& img, Draw draw, int steps = 2) {
  drawkit::Image layer(img.width(), img.height());
  layer.EnableTags();
  layer.SetTag(1);
  draw(layer);
  drawkit::OutlineTags(layer, TheColours().palette, steps);
  img.Draw(layer, 0, 0);
}

// A bowling ball of the ramp, its three finger holes turned by `turn` radians
// about the centre (the holes face the viewer at 0).
void DrawBall(drawkit::Image& img, const drawkit::Ramp& ramp, drawkit::Vec2 centre, double r, double turn);

// The image cut to its pixels on the right and at the bottom, its top-left
// kept (frames drawn at their actor's position without offsets).
drawkit::Image CropRightBottom(const drawkit::Image& img);

}  // namespace bowling::art
