#pragma once
// Water seen from the side and a little from above: a band of water under a
// wavy surface with light crests and darker troughs, flat rings spreading round
// something floating in it, and splashes of drops.
#include <cstdint>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct WaveStyle {
  Ramp water;             // darkest first; the band darkens with depth
  uint8_t foam = 0;       // the crest line (0: the ramp's lightest level)
  double wavelength = 24;
  double amplitude = 2;   // pixels up and down from the surface line
  double phase = 0;       // 0 .. 1 moves the waves one wavelength along
};

// The surface's height at column x: `surface` plus the wave's offset.
double WaveHeight(const WaveStyle& style, double surface, double x);

// Water from the wavy surface around y = `surface` down to the bottom of
// `box`, only inside the box: lighter at the surface, darker deeper down, with a
// crest line on every wave's top and a short dark line in every trough.
void DrawWaterBand(Image& img, const Box& box, double surface, const WaveStyle& style);

// Rings spreading round a point on the surface, squashed by perspective
// (height = `squash` x width): `rings` ellipses, the outer ones fainter and
// broken. Only the ring lines are drawn.
void DrawRipples(Image& img, Vec2 centre, double radius, int rings, double squash, uint8_t light, uint8_t dark);

// Drops thrown up from `from`: `count` small round drops on arcs towards
// `towards` (a direction and reach), lit from the upper left.
void DrawSplash(Image& img, Vec2 from, Vec2 towards, int count, const Ramp& drop, uint32_t seed);

}  // namespace drawkit
