/*
 * Helpers that need no display. They translate SDL key codes into virtual keys and convert 8-bit
 * palette indices into a 2-, 3- or 4-byte window surface through a lookup table, clipped to the
 * area, the surface and the picture. They also choose how a full-screen window is placed, and turn
 * button sets and dialog templates into message-box text and buttons. Each result depends only on
 * the arguments.
 */
#include "platform/sdl/sdl_support.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/keys.h"

namespace platform::sdl {

uint32_t VirtualKeyFor(int32_t key) {
  // Letters become upper-case ASCII: SDLK_c gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  // SDL's digit key codes are their ASCII characters and are returned as they are.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>(key);
  // F1..F12 run in order, so F5 gives kF1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + static_cast<uint32_t>(key - SDLK_F1);
  // Keypad 1..9 run in order (KP_3 gives kNumpad0 + 3); keypad 0 is found in the table below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::kNumpad0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
  struct Pair {
    int32_t key;
    uint32_t vk;
  };
  // Left and right Shift, Ctrl and Alt each become one key, and Keypad Enter gives kReturn. The
  // search is linear, and the first match wins.
  static constexpr Pair kTable[] = {
      {SDLK_BACKSPACE, vk::kBack},   {SDLK_TAB, vk::kTab},         {SDLK_RETURN, vk::kReturn},
      {SDLK_KP_ENTER, vk::kReturn},  {SDLK_ESCAPE, vk::kEscape},   {SDLK_SPACE, vk::kSpace},
      {SDLK_LSHIFT, vk::kShift},     {SDLK_RSHIFT, vk::kShift},    {SDLK_LCTRL, vk::kControl},
      {SDLK_RCTRL, vk::kControl},    {SDLK_LALT, vk::kMenu},       {SDLK_RALT, vk::kMenu},
      {SDLK_PAUSE, 0x13},            {SDLK_CAPSLOCK, 0x14},        {SDLK_PAGEUP, 0x21},
      {SDLK_PAGEDOWN, 0x22},         {SDLK_END, 0x23},             {SDLK_HOME, 0x24},
      {SDLK_LEFT, vk::kLeft},        {SDLK_UP, vk::kUp},           {SDLK_RIGHT, vk::kRight},
      {SDLK_DOWN, vk::kDown},        {SDLK_PRINTSCREEN, 0x2C},     {SDLK_INSERT, 0x2D},
      {SDLK_DELETE, 0x2E},           {SDLK_LGUI, 0x5B},            {SDLK_RGUI, 0x5C},
      {SDLK_APPLICATION, 0x5D},      {SDLK_KP_0, vk::kNumpad0},    {SDLK_KP_MULTIPLY, 0x6A},
      {SDLK_KP_PLUS, 0x6B},          {SDLK_KP_MINUS, 0x6D},        {SDLK_KP_PERIOD, 0x6E},
      {SDLK_KP_DIVIDE, 0x6F},        {SDLK_NUMLOCKCLEAR, 0x90},    {SDLK_SCROLLLOCK, 0x91},
      {SDLK_SEMICOLON, 0xBA},        {SDLK_EQUALS, 0xBB},          {SDLK_COMMA, 0xBC},
      {SDLK_MINUS, 0xBD},            {SDLK_PERIOD, 0xBE},          {SDLK_SLASH, 0xBF},
      {SDLK_BACKQUOTE, 0xC0},        {SDLK_LEFTBRACKET, 0xDB},     {SDLK_BACKSLASH, 0xDC},
      {SDLK_RIGHTBRACKET, 0xDD},     {SDLK_QUOTE, 0xDE},
  };
  for (const Pair& p : kTable)
    if (p.key == key) return p.vk;
  // Any key not covered above, such as keys without a virtual-key equivalent here.
  return kUnknownKey;
}

bool IsSystemKey(uint32_t virtualKey, bool altHeld) {
  // F10 counts as a system key even without Alt.
  return altHeld || virtualKey == vk::kF10 || virtualKey == vk::kMenu;
}

void ConvertIndexed(const IndexedView& src, Point dest, const Rect& area, const uint32_t lut[256],
                    int bytesPerPixel, uint8_t* surface, int pitch, Size surfaceSize) {
  // A picture with no pixels, a null surface or a pixel size other than 2..4 draws nothing.
  if (!src.bits || !surface || src.width <= 0 || src.height <= 0) return;
  if (bytesPerPixel < 2 || bytesPerPixel > 4) return;
  // Three clips. Example: a 100-pixel-wide picture at dest.x = -10 on a 640-pixel surface gives
  // r.left = 0. Its rows are then read from column 10.
  Rect r = area.Intersect(Rect::FromSize(surfaceSize)).Intersect(Rect::FromXYWH(dest.x, dest.y, src.width, src.height));
  if (r.Empty()) return;
  const int32_t n = r.Width();
  for (int32_t y = r.top; y < r.bottom; ++y) {
    // Picture rows and columns are counted from dest, surface rows and columns from 0.
    const uint8_t* in = src.Row(y - dest.y) + (r.left - dest.x);
    uint8_t* out = surface + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(r.left) * bytesPerPixel;
    switch (bytesPerPixel) {
      case 4: {
        // The surface's rows are 4-byte aligned in practice; copy through
        // memcpy so that an odd pitch stays well defined.
        for (int32_t x = 0; x < n; ++x) std::memcpy(out + 4 * x, &lut[in[x]], 4);
        break;
      }
      case 3:
        for (int32_t x = 0; x < n; ++x) {
          uint32_t v = lut[in[x]];
          uint8_t* o = out + 3 * x;
          // A 3-byte surface takes the low three bytes of the table value in the surface's memory
          // order.
          if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            o[0] = static_cast<uint8_t>(v);
            o[1] = static_cast<uint8_t>(v >> 8);
            o[2] = static_cast<uint8_t>(v >> 16);
          } else {
            o[0] = static_cast<uint8_t>(v >> 16);
            o[1] = static_cast<uint8_t>(v >> 8);
            o[2] = static_cast<uint8_t>(v);
          }
        }
        break;
      default:
        for (int32_t x = 0; x < n; ++x) {
          // A 2-byte surface takes the low 16 bits of the table value, stored in native order
          // through memcpy.
          uint16_t v = static_cast<uint16_t>(lut[in[x]]);
          std::memcpy(out + 2 * x, &v, 2);
        }
        break;
    }
  }
}

Placement PlaceFullScreen(Size screen, Size desktop, Size usable, bool windowed) {
  // Example: screen 1920 x 1080 with a usable area of 1920 x 1040 does not fit and gives 640 x
  // 480; screen 800 x 600 gives 800 x 600.
  if (windowed) {
    bool fits = screen.width <= usable.width && screen.height <= usable.height;
    return {Placement::Mode::Windowed, fits ? screen : Size{640, 480}};
  }
  // Only an exact match with the desktop size uses desktop full screen; any other size is
  // borderless.
  if (screen == desktop) return {Placement::Mode::DesktopFullScreen, desktop};
  return {Placement::Mode::Borderless, screen};
}

std::vector<BoxButton> ButtonsFor(BoxButtons buttons) {
  // Each button is {id, text, returnKey, escapeKey}. The first button takes Return and the last
  // takes Escape; a lone OK takes both.
  switch (buttons) {
    case BoxButtons::Ok:
      return {{kBoxOk, "OK", true, true}};
    case BoxButtons::OkCancel:
      return {{kBoxOk, "OK", true, false}, {kBoxCancel, "Cancel", false, true}};
    case BoxButtons::YesNo:
      return {{kBoxYes, "Yes", true, false}, {kBoxNo, "No", false, true}};
    case BoxButtons::YesNoCancel:
      return {{kBoxYes, "Yes", true, false}, {kBoxNo, "No", false, false}, {kBoxCancel, "Cancel", false, true}};
    case BoxButtons::RetryCancel:
      return {{kBoxRetry, "Retry", true, false}, {kBoxCancel, "Cancel", false, true}};
  }
  // Reached only for a value outside the enumeration; it acts as Ok.
  return {{kBoxOk, "OK", true, true}};
}

int EscapeAnswer(BoxButtons buttons) {
  // The answer is the button that Escape presses: Cancel for OkCancel, No for YesNo, OK for Ok.
  for (const BoxButton& b : ButtonsFor(buttons))
    if (b.escapeKey) return b.id;
  return kBoxCancel;
}

// Texts and group captions are joined one per line, and empty ones are skipped. Buttons keep
// template order. Escape goes to every button whose id is kBoxCancel. Only the first DefaultButton
// takes Return; later ones become ordinary buttons.
DialogAsBox DescribeDialog(const DialogTemplate& tmpl) {
  DialogAsBox box;
  bool haveDefault = false;
  for (const DialogControl& c : tmpl.controls) {
    switch (c.kind) {
      case DialogControl::Kind::Text:
      case DialogControl::Kind::Group:
        if (c.text.empty()) break;
        if (!box.text.empty()) box.text += '\n';
        box.text += c.text;
        break;
      case DialogControl::Kind::Button:
      case DialogControl::Kind::DefaultButton: {
        BoxButton b{c.id, c.text, false, c.id == kBoxCancel};
        if (c.kind == DialogControl::Kind::DefaultButton && !haveDefault) b.returnKey = haveDefault = true;
        box.buttons.push_back(b);
        break;
      }
      case DialogControl::Kind::Icon:
      case DialogControl::Kind::Edit:  // a message box has no fields to edit
        break;
    }
  }
  // A dialog with no buttons gets an OK that Return presses but Escape does not.
  if (box.buttons.empty()) box.buttons.push_back({kBoxOk, "OK", true, false});
  // Without a default button, the first button takes Return.
  if (!haveDefault) box.buttons.front().returnKey = true;
  return box;
}

}  // namespace platform::sdl
