#pragma once
// The parts of the desktop back end that need no display: key translation,
// palette-index conversion into a window surface, full-screen placement, and
// the shape of message boxes. Kept apart so that tests can check them alone.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/geometry.h"

namespace platform::sdl {

// The virtual key of an SDL key code (SDL_Keycode); kUnknownKey when none fits.
inline constexpr uint32_t kUnknownKey = 0xFF;
uint32_t VirtualKeyFor(int32_t sdlKeycode);

// True when the key press arrives as a system key: with Alt held, F10, or Alt itself.
bool IsSystemKey(uint32_t virtualKey, bool altHeld);

// Converts the part of `src` (placed with its top-left at `dest`) that lies
// inside `area` into a surface of `bytesPerPixel` (2, 3 or 4) bytes a pixel
// and `pitch` bytes a row, `surfaceSize` pixels large. `lut` holds each
// palette index's pixel value in the surface's format. Nothing outside the
// surface, the area or the picture is read or written.
void ConvertIndexed(const IndexedView& src, Point dest, const Rect& area, const uint32_t lut[256],
                    int bytesPerPixel, uint8_t* surface, int pitch, Size surfaceSize);

// Where a full-screen window goes.
struct Placement {
  enum class Mode { DesktopFullScreen, Borderless, Windowed };
  Mode mode = Mode::DesktopFullScreen;
  Size size;
};
// `screen` is the screen size the programs see (the desktop's unless --size
// is given), `usable` the part of the desktop a framed window may cover.
// --window gives an ordinary window of the screen size, or 640 x 480 when that
// does not fit; a screen size other than the desktop's gives a borderless
// window of that size in the top-left corner.
Placement PlaceFullScreen(Size screen, Size desktop, Size usable, bool windowed);

// One button of a message box: the id it answers and whether Return or
// Escape press it.
struct BoxButton {
  int id = 0;
  std::string text;
  bool returnKey = false;
  bool escapeKey = false;
};
std::vector<BoxButton> ButtonsFor(BoxButtons buttons);
// What pressing nothing (closing the box, or a box that cannot be shown) means.
int EscapeAnswer(BoxButtons buttons);

// A modal dialog shown as a message box: its static texts, one a line, and
// its buttons in template order (an OK button when it has none).
struct DialogAsBox {
  std::string text;
  std::vector<BoxButton> buttons;
};
DialogAsBox DescribeDialog(const DialogTemplate& tmpl);

}  // namespace platform::sdl
