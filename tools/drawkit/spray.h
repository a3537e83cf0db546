#pragma once
// Spray paint: a line sprayed from a can, with a dense core, a speckled soft
// edge and a few droplets, and a mist of paint around a nozzle. The speckle
// is a fixed pattern of the pixel and a seed, so the same call always gives
// the same picture.
#include <cstdint>
#include <span>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

// A noise value in [0, 1) for pixel (x, y) and a seed.
double Speckle(int x, int y, uint32_t seed);

// The polyline through `points`, `width` pixels across (the speckled edge
// included): levels of `ramp` from the middle of the ramp at the edge to a
// lighter sheen along the middle. Pixels farther than width / 2 from the
// line are never touched.
void SprayLine(Image& img, std::span<const Vec2> points, double width, const Ramp& ramp, uint32_t seed);

// A cone of mist from `from` to `to` (where the paint lands), `spread` pixels
// wide at its end, thinning out towards the edge.
void SprayMist(Image& img, Vec2 from, Vec2 to, double spread, const Ramp& ramp, uint32_t seed);

}  // namespace drawkit
