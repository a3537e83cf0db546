/*
 * Keeps a 256-entry screen palette with current, target and per-channel step tables, and moves the
 * current entries toward the target on each FadeStep call, invalidating the window so that
 * PaintCanvas redraws the indexed canvas through ColorTable. Blit copies 8-bit rectangles between
 * canvases in four modes, treating 0 as transparent. Before each blit or picture decode it tells
 * an optional DrawingWatcher which canvas areas will be read and written. Init allocates the
 * scratch row that compose blits need; before it every compose blit is refused.
 */
#include "saverhost/display.h"

#include <array>

#include <cstring>

#include "formats/gp8.h"

namespace saverhost {
namespace {

// The per-pixel rows of the blits, written without branches so that the
// compiler turns them into vector code: large frames are drawn and erased
// every tick. Rows that overlap in memory take the plain loop.
bool Apart(const uint8_t* a, const uint8_t* b, int n) { return a + n <= b || b + n <= a; }

// Only called when the rows do not overlap, which the __restrict pointers require.
void KeyedRow(const uint8_t* __restrict s, uint8_t* __restrict d, int n) {
  for (int i = 0; i < n; ++i) {
    // keep is 0xFF when the source is 0 and 0x00 otherwise: s=0 leaves d, s=7 writes 7.
    const uint8_t keep = static_cast<uint8_t>(-(s[i] == 0));
    d[i] = static_cast<uint8_t>((s[i] & ~keep) | (d[i] & keep));
  }
}

void MaskedRow(const uint8_t* __restrict m, const uint8_t* __restrict s, uint8_t* __restrict d, int n) {
  for (int i = 0; i < n; ++i) {
    // The mask alone decides: where it is nonzero the source is written, even a source value of 0.
    const uint8_t keep = static_cast<uint8_t>(-(m[i] == 0));
    d[i] = static_cast<uint8_t>((s[i] & ~keep) | (d[i] & keep));
  }
}

void Keyed(const uint8_t* s, uint8_t* d, int n) {
  if (Apart(s, d, n)) return KeyedRow(s, d, n);
  // Overlapping rows take this loop, which gives the same result byte by byte.
  for (int i = 0; i < n; ++i)
    if (s[i]) d[i] = s[i];
}

void Masked(const uint8_t* m, const uint8_t* s, uint8_t* d, int n) {
  if (Apart(m, d, n) && Apart(s, d, n)) return MaskedRow(m, s, d, n);
  for (int i = 0; i < n; ++i)
    if (m[i]) d[i] = s[i];
}

}  // namespace

int Display::Init() {
  scratch_.assign(kScratchRow, 0);
  // Every entry starts black with the reserved flag, and the target matches it, so no fade is
  // pending.
  for (auto& e : palette_.current) e = {0, 0, 0, kPcReserved};
  palette_.target = palette_.current;
  initialised_ = true;
  return 1;
}

void Display::SetWindow(platform::Platform* platform, platform::WindowId window) {
  platform_ = platform;
  window_ = window;
}

platform::ColorTable Display::ColorTable() const {
  platform::ColorTable t{};
  // Emitted as {blue, green, red, 0}.
  for (int i = 0; i < 256; ++i) t[i] = {palette_.current[i].blue, palette_.current[i].green, palette_.current[i].red, 0};
  return t;
}

void Display::PaintCanvas(const platform::PaintSession& session, const formats::Canvas& canvas) {
  if (!platform_ || !canvas.bits) return;
  // The stride doubles as the width, so padding columns are drawn too.
  platform::IndexedView view{canvas.bits, canvas.stride, canvas.height, canvas.stride, true};
  platform_->display().DrawIndexed(session, view, ColorTable(), {0, 0});
}

void Display::InvalidateWhole(bool update) {
  if (!platform_ || !window_) return;
  platform_->windows().Invalidate(window_);
  if (update) platform_->windows().Update(window_);
}

void Display::SetPalette(const uint8_t* table) {
  for (int i = 0; i < 256; ++i) palette_.current[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4], kPcReserved};
  // Invalidate plus an immediate update shows the new colours right away; fade state is left as it
  // was.
  InvalidateWhole(true);
}

void Display::SetTargetPalette(const uint8_t* table) {
  for (int i = 0; i < 256; ++i) palette_.target[i] = {table[i * 4], table[i * 4 + 1], table[i * 4 + 2], kPcReserved};
}

void Display::FadeTo(const uint8_t* pictureTable, int first, int count, int divisor) {
  std::array<uint8_t, 1024> target{};
  // A null table leaves the zero-filled target, so the fade goes to black.
  if (pictureTable)
    for (int i = 0; i < 256; ++i) {
      target[i * 4] = pictureTable[i * 4 + 2];
      target[i * 4 + 1] = pictureTable[i * 4 + 1];
      target[i * 4 + 2] = pictureTable[i * 4];
    }
  SetTargetPalette(target.data());
  StartFade(first, count, divisor);
}

void Display::StartFade(int first, int count, int divisor) {
  // A non-positive divisor becomes 16, which keeps the division below defined.
  if (divisor <= 0) divisor = 16;
  auto inc = [divisor](uint8_t cur, uint8_t tgt) -> uint8_t {
    if (cur == tgt) return 0;
    // Step = distance / divisor + 1. From 200 to 0 with 16: the step is 13, and after 15 steps the
    // value is 5, so the 16th lands on 0.
    return static_cast<uint8_t>((cur > tgt ? cur - tgt : tgt - cur) / divisor + 1);
  };
  for (int i = 0; i < 256; ++i) {
    const auto& c = palette_.current[i];
    const auto& t = palette_.target[i];
    palette_.increments[i] = {inc(c.red, t.red), inc(c.green, t.green), inc(c.blue, t.blue), 0};
  }
  // Clamped to the palette: first 300 gives an empty range, first 250 with count 20 fades 6
  // entries.
  fadeFirst_ = std::clamp(first, 0, 256);
  fadeCount_ = std::clamp(count, 0, 256 - fadeFirst_);
  fadeActive_ = 1;
}

void Display::FadeStep() {
  if (!fadeActive_) return;
  bool changed = false;
  auto step = [&changed](uint8_t& cur, uint8_t tgt, uint8_t inc) {
    if (cur == tgt) return;
    changed = true;
    if (cur > tgt) {
      // Never overshoots: when the remaining distance is at most the step, the value lands on the
      // target.
      cur = static_cast<uint8_t>(cur - tgt > inc ? cur - inc : tgt);
    } else {
      cur = static_cast<uint8_t>(tgt - cur > inc ? cur + inc : tgt);
    }
  };
  for (int i = fadeFirst_; i < fadeFirst_ + fadeCount_; ++i) {
    auto& c = palette_.current[i];
    const auto& t = palette_.target[i];
    const auto& inc = palette_.increments[i];
    step(c.red, t.red, inc[0]);
    step(c.green, t.green, inc[1]);
    step(c.blue, t.blue, inc[2]);
    c.flags = kPcReserved;
  }
  // Stays active until a call changes nothing, so IsPaletteFading reports true for one call after
  // the colours arrive.
  fadeActive_ = changed ? 1 : 0;
  // Invalidated without an update; the repaint waits for the window's next paint.
  InvalidateWhole(false);
}

bool Display::DecodePicture(std::span<const uint8_t> picture, formats::Canvas& canvas, uint8_t* paletteTable, int x, int y) {
  if (watcher_) {
    // The whole canvas is reported as written, since the decode may reach any part of it.
    const CanvasTouch whole{&canvas, {0, 0, canvas.stride, canvas.height}, true};
    watcher_->BeforeDrawing({&whole, 1});
  }
  return formats::DecodePicture(decoder_, picture, canvas, std::span<uint8_t, formats::kGp8PaletteBytes>(paletteTable, formats::kGp8PaletteBytes),
                                  x, y);
}

bool RectInside(const formats::Canvas& c, int x, int y, int width, int height) {
  // The stride is used as the canvas width.
  return c.bits && x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= c.stride && y + height <= c.height;
}

void Display::Blit(int mode, int sx, int sy, int width, int height, const formats::Canvas* a, int dx, int dy, const formats::Canvas* b,
                   const formats::Canvas* c) {
  // Coordinates and sizes are 16-bit values.
  sx &= 0xFFFF;
  sy &= 0xFFFF;
  dx &= 0xFFFF;
  dy &= 0xFFFF;
  width &= 0xFFFF;
  height &= 0xFFFF;
  if (width == 0 || height == 0) return;
  if (watcher_) {
    const platform::Rect from = platform::Rect::FromXYWH(sx, sy, width, height), to = platform::Rect::FromXYWH(dx, dy, width, height);
    // Only the low byte selects the mode. For copy and keyed, a is read and b written; for compose
    // and masked, a and b are read and c is written.
    const bool twoSources = (mode & 0xFF) == kBlitCompose || (mode & 0xFF) == kBlitMasked;
    const CanvasTouch touches[3] = {{a, from, false}, {b, to, !twoSources}, {twoSources ? c : nullptr, to, true}};
    watcher_->BeforeDrawing(touches);
  }
  switch (mode & 0xFF) {
    case kBlitCopy:
      if (!a || !b || !RectInside(*a, sx, sy, width, height) || !RectInside(*b, dx, dy, width, height)) return;
      // memmove keeps copies between overlapping rows of one canvas correct.
      for (int r = 0; r < height; ++r) std::memmove(formats::PixelAddress(*b, dx, dy + r), formats::PixelAddress(*a, sx, sy + r), width);
      return;
    case kBlitKeyed:
      if (!a || !b || !RectInside(*a, sx, sy, width, height) || !RectInside(*b, dx, dy, width, height)) return;
      for (int r = 0; r < height; ++r) Keyed(formats::PixelAddress(*a, sx, sy + r), formats::PixelAddress(*b, dx, dy + r), width);
      return;
    case kBlitCompose:
      // Compose lays a over a copy of b's row in the scratch row and writes the result to c,
      // leaving b unchanged. The width is limited to the scratch row's length.
      if (!a || !b || !c || width > static_cast<int>(scratch_.size()) || !RectInside(*a, sx, sy, width, height) ||
          !RectInside(*b, dx, dy, width, height) || !RectInside(*c, dx, dy, width, height))
        return;
      for (int r = 0; r < height; ++r) {
        const uint8_t* s = formats::PixelAddress(*a, sx, sy + r);
        uint8_t* row = scratch_.data();
        std::memcpy(row, formats::PixelAddress(*b, dx, dy + r), width);
        Keyed(s, row, width);
        std::memcpy(formats::PixelAddress(*c, dx, dy + r), row, width);
      }
      return;
    case kBlitMasked:
      if (!a || !b || !c || !RectInside(*a, sx, sy, width, height) || !RectInside(*b, dx, dy, width, height) ||
          !RectInside(*c, dx, dy, width, height))
        return;
      // Where the mask a is nonzero, c gets b; elsewhere c keeps its pixels.
      for (int r = 0; r < height; ++r)
        Masked(formats::PixelAddress(*a, sx, sy + r), formats::PixelAddress(*b, dx, dy + r), formats::PixelAddress(*c, dx, dy + r), width);
      return;
    // Unknown modes draw nothing, although the watcher has already been told.
    default:
      return;
  }
}

}  // namespace saverhost
