#pragma once
// The bowling saver's pictures, drawn with the drawing kit: one palette for
// every sheet; the alley's pieces (lane, pins, balls, ball return, score
// sheet, marks and digits); the three heroines' frames; the results screen's
// pieces; the preview's background and frames.
#include <string>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace bowling::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle heroine[3];
  drawkit::PuppetStyle second;  // heroine 2's little sister
  drawkit::Ramp ball[3];        // each heroine's own ball
  drawkit::Ramp maple, boards, gutter, capping, pit, pinWhite, pinRed, machine, chrome, paper, rule, ink, red, gold,
      silver, night, neon;
  uint8_t white = 0, black = 0;
};

// The palette of every picture of the saver; entry 1 is the night-blue fill.
const Colours& TheColours();
inline constexpr const char* kNames[3] = {"NEZA", "SORVIKA", "SEVRA"};

// --- the alley (the same in every heroine's sheet, but for her ball and sheet) ---
drawkit::Image Lane();                         // 640 x 176: left end, middle pieces, right end at 472
drawkit::Image Pin(int frame);                 // 0 standing, 1 .. 10 falling; 72 x 72
drawkit::Image Ball(int heroine, int frame);   // 21 .. 25 rolling; 32 x 32
drawkit::Image ReturnPicture();                // 128 x 80, no ball
drawkit::Image ReturnFrame(int heroine, int frame);  // 27 .. 31; 136 x 80
drawkit::Image ScoreSheet(int heroine);        // 640 x 136, blank
drawkit::Image Mark(int pattern);              // 32 strike, 33 spare, 34 no pin; 25 x 35
drawkit::Image Digit(int d);                   // 16 x 24

// --- the heroines (45 .. 156): full frames, their actor at the top-left ---
drawkit::Image HeroineFrame(int frame);
// Frames of no use in the scene, left empty.
bool IsSpareFrame(int frame);

// --- the results screen (157 .. 192) ---
drawkit::Image ResultsFrame(int frame);

// --- the preview ---
drawkit::Image PreviewBackground();  // 152 x 112
struct Placed {
  drawkit::Image image;
  int ox = 0, oy = 0;
};
Placed PreviewFrame(int frame);  // 193 .. 221
// The hold after each preview frame, in ticks (3 .. 55).
int PreviewHold(int frame);

}  // namespace bowling::art
