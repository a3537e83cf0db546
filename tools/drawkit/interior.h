#pragma once
// Things of a shop or an office, drawn front-on and lit from the top left
// like the rest of the kit: a counter, a till, a wall clock with its
// pendulum, a window, a shelf, a door, and small things to carry (a broom, a
// feather duster, a carton, a paper bag). Each draws inside the box or around
// the points it is given, in the ramps it is given; nothing else is touched.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

// A counter seen from the front, filling `box`: a top board the full width,
// a front of `panels` framed panels, and a dark plinth along the floor.
void DrawCounter(Image& img, Box box, const Ramp& top, const Ramp& body, int panels);

// A till standing on a surface whose top edge is the bottom of `box`: a
// body with a sloping key pad and a drawer, a display on a post at the back
// (the right when `displayRight`).
void DrawTill(Image& img, Box box, const Ramp& body, const Ramp& keys, const Ramp& display, bool displayRight);

// A round wall clock: rim, face, twelve ticks and two hands. `hours` on the
// dial's 0 .. 12, `minutes` 0 .. 60 (the hour hand moves with the minutes).
struct ClockLook {
  Ramp rim, face;
  uint8_t hands = 0;
};
void DrawWallClock(Image& img, Vec2 centre, double radius, double hours, double minutes, const ClockLook& look);

// A pendulum hanging from `pivot`: a rod of `length` to the middle of a bob
// of radius `bob`, swung by `angle` radians (positive: the bob to the right).
void DrawPendulum(Image& img, Vec2 pivot, double length, double angle, double bob, const Ramp& metal);

// A window filling `box`: a frame `frame` pixels wide around columns x rows
// panes, the panes showing `sky` (lightest at the top).
void DrawWindow(Image& img, Box box, int frame, int columns, int rows, const Ramp& wood, const Ramp& sky);

// A shelf board filling `board`, on two brackets below its ends.
void DrawShelf(Image& img, Box board, const Ramp& wood);

// A door filling `box`: frame, two panels, a glass pane in the upper one, and
// a knob on the right (or the left) half way down.
void DrawDoor(Image& img, Box box, const Ramp& wood, const Ramp& glass, const Ramp& metal, bool knobRight);

// A broom: the handle from `top` to `head`, where the bristles begin; they
// fan out beyond it, `spread` pixels wide at their ends.
void DrawBroom(Image& img, Vec2 top, Vec2 head, double spread, const Ramp& handle, const Ramp& bristles);

// A feather duster: a short grip from `grip` to `neck`, then a plume of
// feathers `length` pixels long in the same direction.
void DrawDuster(Image& img, Vec2 grip, Vec2 neck, double length, const Ramp& handle, const Ramp& feathers);

// A closed carton: its front face filling `front` and its top receding
// `depth` pixels up and to the right, taped across.
void DrawCarton(Image& img, Box front, int depth, const Ramp& card, uint8_t tape);

// A paper bag, open at the top, filling `box`, its top edge folded.
void DrawBag(Image& img, Box box, const Ramp& paper);

}  // namespace drawkit
