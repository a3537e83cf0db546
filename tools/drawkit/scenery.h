#pragma once
// Materials for scenery: foliage made of lit leaf clumps, brick courses with
// mortar, and tiled roofs in rows. Each keeps to the ramps it is given, so
// that pieces stay inside their materials' colours.
#include <cstdint>
#include <span>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

// A mass of foliage filling the ellipse (centre, rx, ry): many small leaf
// clumps, those at the back darker, each lit from the upper left as part of
// one rounded crown, with a few bright leaf tips on the lit side. The same
// seed always gives the same crown; nothing is drawn outside the ellipse
// grown by `clump` pixels.
void Foliage(Image& img, Vec2 centre, double rx, double ry, const Ramp& leaf, uint32_t seed, double clump = 5.0);

// A clipped hedge filling the box, its top corners rounded by `round`
// pixels: a dense shadowed inside under leaf clumps lit from the upper left
// (the top and the left side lighter). Nothing is drawn outside the box.
void HedgeBlock(Image& img, const Box& box, const Ramp& leaf, uint32_t seed, double round = 12.0, double clump = 5.0);

// Bricks in courses of `height` pixels (mortar included), `width` long,
// every other course shifted by half a brick, anchored at `origin`. Each
// brick takes its own level near `level` of the ramp, lighter at its top
// edge; the mortar joints are `mortar`.
Paint BrickPaint(const Ramp& brick, uint8_t mortar, int width, int height, Vec2 origin, double level = 0.55);

// A roof covering the polygon with rows of tiles `row` pixels high counted
// from `eaves` upwards: each row is lit towards its lower edge and ends in a
// dark shadow line, with joints between tiles staggered row by row.
void TiledRoof(Image& img, std::span<const Vec2> outline, const Ramp& tiles, double eaves, double row = 6.0, double tile = 9.0);

}  // namespace drawkit
