#pragma once
// Pieces the fishing pictures share: the rod and its line, outlined layers,
// and the small things (fish and the like) that appear at several sizes.
#include "content/fishing/art.h"
#include "tools/drawkit/shapes.h"

namespace fishing::art::parts {

// Draws on a layer whose parts are tagged, outlines every part over what
// lies behind it, and puts the layer on the picture.
template <typename Draw>
void Outlined(drawkit::Image& img, const Colours& c, Draw draw, int steps = 2) {
  drawkit::Image layer(img.width(), img.height());
  layer.EnableTags();
  layer.SetTag(1);
  draw(layer);
  drawkit::OutlineTags(layer, c.palette, steps);
  img.Draw(layer, 0, 0);
}

// A rod held at `hand`, pointing `degrees` up from forwards (left), `length`
// pixels from the hand to the tip, bent `bend` pixels at its middle (positive:
// downwards, as under a pull). Returns the tip.
drawkit::Vec2 Rod(drawkit::Image& img, const Colours& c, drawkit::Vec2 hand, double degrees, double length, double bend);
// The line from the rod's tip to `to`, hanging `sag` pixels in its middle
// (negative: thrown out in an arc).
void FishingLine(drawkit::Image& img, const Colours& c, drawkit::Vec2 from, drawkit::Vec2 to, double sag);
// A small hook at the top of a catch, with a few pixels of line above it.
void Hook(drawkit::Image& img, const Colours& c, drawkit::Vec2 at);

// Things by kind, drawn to fill the box (their size follows the box).
enum class Thing {
  Sack, Watermelon, Pumpkin, Bottle, Cabbage, Present, Radish, Tuna, Tin, Bear,
  Apple, Orange, Banana, Sardine, Flowers, Sweets, RiceBall, Milk, Ball, Grapes,
};
void DrawThing(drawkit::Image& img, const Colours& c, Thing thing, const drawkit::Box& box);

// A fish seen from the side, hanging head up from its mouth at `mouth`,
// `length` long, `girth` wide; `body` its colour, with a paler belly.
void HangingFish(drawkit::Image& img, const Colours& c, drawkit::Vec2 mouth, double length, double girth, const drawkit::Ramp& body,
                 const drawkit::Ramp& belly, bool stripes, bool hooked = true);

}  // namespace fishing::art::parts
