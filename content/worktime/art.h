#pragma once
// The worktime saver's pictures, drawn with the drawing kit: a small bakery.
// The main figure serves behind the counter, a colleague works in front of
// it (a different one in each act: with a feather duster, a basket of bread,
// a broom), a customer comes in from the right, and above them hang a clock,
// a window with a bird, a shelf with a cat; in the closing scene the main
// figure waves goodbye by the shop's door under the night sky.
#include "content/worktime/worktime_content.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace worktime::art {

struct Colours {
  drawkit::Palette palette{kFirstArtColour, kEndArtColour};
  // The shop's staff share a uniform; the customer and the runner wear their own.
  drawkit::PuppetStyle main, duster, baker, sweeper, customer, runner;
  drawkit::Ramp wood, counterTop, brass, till, display, bread, basket, paper, feathers, straw, gold, sky, roof, lamp, moon, starlight,
      cat, leaf, pot, bird;
  uint8_t white = 0, ink = 0;
};

// The palette of every picture of the saver (full screen and preview).
const Colours& TheColours();

// The box a full-screen pattern is drawn in (its top-left at the actor's position).
Nominal BoxOf(int pattern);
// A full-screen pattern (0 .. 177 and 193 .. 207), the size of its box.
drawkit::Image Frame(int pattern);
// A preview pattern (178 .. 192), the size of the preview box.
drawkit::Image PreviewFrame(int pattern);

// What a frame shows, for the labelled working sheet.
const char* NameOf(int pattern);

}  // namespace worktime::art
