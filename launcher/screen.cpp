/*
 * Carries out the screen subcommands for pictures, palette changes and block transfers on the page
 * set; only what lands on page 0 is shown in the window. Picture reads a file into script memory
 * at the scratch offset and draws it onto the text page, using the GP8 or bitmap decoder chosen at
 * construction. It then publishes the picture's place and size through system variables.
 * PaletteCommand edits the display state's script palette and hands it to the palette as the fade
 * target, then applies it at once or fades toward it, waiting through the host hooks. Tick drives
 * running fades and repaints when a step changed something.
 */
#include "launcher/screen.h"

#include <algorithm>
#include <cstdio>

#include "launcher/pictures.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

using platform::Point;
using platform::Rect;

constexpr std::string_view kCaptionFile = "ファイルエラー";

// The inclusive rectangle left, top .. right, bottom of a script (an inverted one is empty).
Rect Inclusive(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // An inverted rectangle clamps to width or height 0 (left 10, right 9 gives width 0); the cap
  // and the 64-bit sums keep right and bottom within int32.
  const int64_t w = std::clamp<int64_t>(int64_t{right} - left + 1, 0, INT32_MAX / 2);
  const int64_t h = std::clamp<int64_t>(int64_t{bottom} - top + 1, 0, INT32_MAX / 2);
  return Rect{left, top, static_cast<int32_t>(std::min<int64_t>(int64_t{left} + w, INT32_MAX)),
              static_cast<int32_t>(std::min<int64_t>(int64_t{top} + h, INT32_MAX))};
}

}  // namespace

Screen::Screen(DisplayState& display, Variables& variables, ScriptMemory& memory, ArchiveSet& archives,
               FatalReporter& fatal, bool gp8Pictures, ScreenHooks hooks)
    : display_(display),
      variables_(variables),
      memory_(memory),
      archives_(archives),
      fatal_(fatal),
      gp8_(gp8Pictures),
      hooks_(std::move(hooks)) {}

bool Screen::CheckPage(uint32_t page) {
  // An out-of-range page is reported as a script error here, so callers only need to return false.
  if (Pages::Valid(page)) return true;
  char text[96];
  std::snprintf(text, sizeof text, "ページ番号 %u は 0-%u の範囲外です。", page, Pages::kCount - 1);
  fatal_.ReportFatal(kCaptionScriptError, text);
  return false;
}

bool Screen::TextPage(uint32_t* page) {
  *page = variables_.Sys16(kSysTextPage);
  return CheckPage(*page);
}

void Screen::Show(uint32_t page, const Rect& r) {
  // Only page 0 is visible; changes to other pages stay in memory.
  if (page != 0) return;
  const Rect on = r.Intersect(pages_[0].Bounds());
  if (!on.Empty()) display_.ShowRect(on);
}

void Screen::Paint(platform::Display8& display, const platform::PaintSession& session) const {
  display.DrawIndexed(session, pages_[0].View(), palette_.Colors(), {0, 0});
}

void Screen::Tick() {
  // Repaints only when the fade step reports a change.
  if (palette_.Tick() && hooks_.repaint) hooks_.repaint();
}

// ---------------------------------------------------------------- pictures

bool Screen::Picture(const ScriptArguments& args) {
  // Recorded before any check, so the debug views name the picture even when drawing it fails.
  const std::string_view name = args.Text(0);
  pictureName_ = name;
  uint32_t page = 0;
  if (!TextPage(&page)) return false;
  size_t length = 0;
  // The file is read into script memory starting at the offset held in the scratch-offset system
  // variable.
  const std::span<uint8_t> room = memory_.RoomFrom(variables_.Sys32(kSysScratchOffset));
  if (!archives_.ReadPicture(name, room, &length)) return false;
  PictureInfo info;
  std::string error;
  const std::span<const uint8_t> file = room.first(length);
  const bool ok = gp8_ ? DrawGp8(file, pages_[page], decoder_, &info, &error)
                       : DrawBitmap(file, pages_[page], &info, &error);
  if (!ok) {
    fatal_.ReportFatal(kCaptionFile, platform::machine::sjis::ToUtf8Lossy(name) +
                                         (gp8_ ? " は GP8 画像として読めません: " : " はビットマップとして読めません: ") +
                                         error);
    return false;
  }
  // A negative position goes into the 16-bit variables as its two's-complement bits.
  variables_.SetSys16(kSysPictureX, static_cast<uint16_t>(info.x));
  variables_.SetSys16(kSysPictureY, static_cast<uint16_t>(info.y));
  variables_.SetSys16(kSysPictureWidth, static_cast<uint16_t>(info.width));
  variables_.SetSys16(kSysPictureHeight, static_cast<uint16_t>(info.height));
  // With the picture-palette control flag set, the picture's colours become the script palette;
  // the fourth byte of each entry is left as it was.
  if (variables_.ControlFlags() & kControlPicturePalette) {
    auto script = display_.scriptPalette();
    for (size_t i = 0; i < 256; ++i) std::copy_n(info.palette.data() + 4 * i, 3, script.data() + 4 * i);
  }
  Show(page, Rect::FromXYWH(info.x, info.y, info.width, info.height));
  return true;
}

// ---------------------------------------------------------------- palette

void Screen::SetAtOnce(int64_t first, int64_t count) {
  palette_.SetAtOnce(first, count);
  if (hooks_.repaint) hooks_.repaint();
}

bool Screen::WaitForFade() {
  // Each pass pumps messages once through the wait hook; with no hook, or once the run ends,
  // waiting fails.
  while (palette_.fading()) {
    if (!hooks_.wait || !hooks_.wait()) return false;
  }
  return true;
}

void Screen::FillGrey(int64_t first, int64_t count, uint8_t v) {
  auto script = display_.scriptPalette();
  // The range is clamped to entries 0-255: first -2 with count 5 greys entries 0 to 2.
  const int64_t b = std::clamp<int64_t>(first, 0, 256);
  const int64_t e = std::clamp<int64_t>(first + std::max<int64_t>(count, 0), b, 256);
  for (int64_t i = b; i < e; ++i) std::fill_n(script.data() + 4 * i, 3, v);
}

bool Screen::PaletteCommand(const ScriptArguments& args) {
  // A running fade finishes before the palette is touched.
  if (!WaitForFade()) return false;
  const uint16_t flags = variables_.ControlFlags();
  auto script = display_.scriptPalette();
  auto saved = display_.savedPalette();
  // The script palette is copied to the saved palette before any change.
  if (flags & kControlSavePalette) {
    for (size_t i = 0; i < 256; ++i) std::copy_n(script.data() + 4 * i, 3, saved.data() + 4 * i);
  }
  const uint32_t mode = args.Number(0);
  const int64_t first = args.Signed(1), count = args.Signed(2);
  // fill greys every changeable entry when argument k is present; fillRange greys first to
  // first+count-1 when a fourth argument is present.
  auto fill = [&](size_t k) {
    if (args.count() > k) FillGrey(0, DisplayPalette::kChangeable, static_cast<uint8_t>(args.Number(k)));
  };
  auto fillRange = [&] {
    if (args.count() >= 4) FillGrey(first, count, static_cast<uint8_t>(args.Number(3)));
  };
  bool wait = false;
  // Modes 1, 2 and 6 wait for their fade to end; modes 4 and 5 leave it running for Tick; modes 0
  // and 3 set entries at once.
  switch (mode) {
    case 0:
      fill(1);
      palette_.SetTarget(script);
      SetAtOnce(0, DisplayPalette::kChangeable);
      break;
    case 1:
    case 5:
      fill(1);
      palette_.SetTarget(script);
      palette_.StartFade(kFadeSpeed, 0, DisplayPalette::kChangeable);
      wait = mode == 1;
      break;
    case 2:
    case 4:
      fillRange();
      palette_.SetTarget(script);
      palette_.StartFade(kFadeSpeed, first, count);
      wait = mode == 2;
      break;
    case 3:
      palette_.SetTarget(script);
      SetAtOnce(first, count);
      break;
    case 6:
      fill(2);
      palette_.SetTarget(script);
      palette_.StartFade(args.Number(1) & 0xFF, 0, DisplayPalette::kChangeable);
      wait = true;
      break;
    default:
      break;
  }
  if (wait && !WaitForFade()) return false;
  // With the picture-palette flag set, the script palette is put back from the saved palette once
  // the command is done.
  if (flags & kControlPicturePalette) {
    for (size_t i = 0; i < 256; ++i) std::copy_n(saved.data() + 4 * i, 3, script.data() + 4 * i);
  }
  return true;
}

// ---------------------------------------------------------------- transfers

bool Screen::Transfer(const ScriptArguments& args) {
  const uint32_t mode = args.Number(0);
  const Rect from = Inclusive(args.Signed(1), args.Signed(2), args.Signed(3), args.Signed(4));
  const uint32_t src = args.Number(5), dst = args.Number(8);
  const Point to{args.Signed(6), args.Signed(7)};
  // Only the low byte of the transparent-colour system variable is used as the colour key.
  const uint8_t key = static_cast<uint8_t>(variables_.Sys16(kSysTransparent));
  // Mode 2 fills with the high byte of this pair; mode 4 passes the low byte and then the high
  // byte to Swap.
  const uint16_t pair = variables_.Sys16(kSysTextColours);
  uint32_t text = 0;
  switch (mode) {
    case 0:
    case 1:
    case 3:
    case 5: {
      if (!CheckPage(src) || !CheckPage(dst)) return false;
      Rect written;
      if (mode == 1) {
        written = pages_.CopyTransparent(src, from, dst, to, key);
      } else if (mode == 5) {
        // Each dissolve step repaints and pauses only when the target is page 0, so a dissolve
        // onto a hidden page runs without delay.
        written = pages_.Dissolve(src, from, dst, to, [&] {
          if (dst != 0) return;
          if (hooks_.repaint) hooks_.repaint();
          if (hooks_.pause) hooks_.pause(kDissolveStepMs);
        });
      } else {
        written = pages_.Copy(src, from, dst, to);
      }
      Show(dst, written);
      return true;
    }
    case 2:
    case 4: {
      if (!TextPage(&text)) return false;
      const Rect written = mode == 2 ? pages_.Fill(text, from, static_cast<uint8_t>(pair >> 8))
                                     : pages_.Swap(text, from, static_cast<uint8_t>(pair), static_cast<uint8_t>(pair >> 8));
      Show(text, written);
      return true;
    }
    case 6: {
      const uint32_t out = args.Number(11);
      if (!CheckPage(src) || !CheckPage(dst) || !CheckPage(out)) return false;
      // Mode 6 takes a third page from argument 11 and a second position from arguments 9 and 10,
      // and shows the result on that third page.
      const Rect written = pages_.Composite(src, from, dst, to, out, {args.Signed(9), args.Signed(10)}, key);
      Show(out, written);
      return true;
    }
    default:
      // Unknown modes do nothing and let the script go on.
      return true;
  }
}

}  // namespace launcher
