#pragma once
// The display object each scene owns: the screen palette with its fades,
// painting the back buffer into the window, picture decoding, and the four
// rectangle copies that put sprites on canvases and take them off again.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "formats/canvas.h"
#include "formats/lzss.h"

namespace saverhost {

// Palette entry as the window system keeps it: red, green, blue, flags.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
inline constexpr uint8_t kPcReserved = 1;

struct ScreenPalette {
  std::array<PaletteEntry, 256> current{};
  std::array<std::array<uint8_t, 4>, 256> increments{};
  std::array<PaletteEntry, 256> target{};
};

enum BlitMode : uint8_t { kBlitCopy = 0, kBlitKeyed = 1, kBlitCompose = 6, kBlitMasked = 7 };

// A part of a canvas a blit or a decode reads or writes.
struct CanvasTouch {
  const formats::Canvas* canvas = nullptr;
  platform::Rect area;
  bool written = false;
};

// Told before every blit and picture decode what it will touch, so that work
// held back on those canvases is done first.
class DrawingWatcher {
 public:
  virtual ~DrawingWatcher() = default;
  virtual void BeforeDrawing(std::span<const CanvasTouch> touches) = 0;
};

class Display {
 public:
  static constexpr int kScratchRow = 32000;

  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // 1 on success; the palette starts all black, every entry reserved.
  int Init();
  void SetWindow(platform::Platform* platform, platform::WindowId window);

  // Draws the whole canvas at the window's top-left through the current
  // palette; the paint's clip limits what really changes.
  void PaintCanvas(const platform::PaintSession& session, const formats::Canvas& canvas);

  // Table of 256 entries {blue, green, red, ignored}: shown at once.
  void SetPalette(const uint8_t* table);
  // Table of 256 entries {red, green, blue, ignored}: nothing is shown.
  void SetTargetPalette(const uint8_t* table);
  // Starts a fade of entries [first, first + count) towards the target; it
  // takes at most `divisor` steps.
  void StartFade(int first, int count, int divisor = 16);
  // The target set from a table as pictures give it ({blue, green, red, -}),
  // or all black for null, and a fade of entries [first, first + count) started.
  void FadeTo(const uint8_t* pictureTable, int first, int count, int divisor = 16);
  void FadeStep();
  bool IsPaletteFading() const { return fadeActive_ != 0; }

  // Decodes a GP8 picture into the canvas at (x, y) and hands out its palette
  // in {blue, green, red, -} order. False on a damaged or misfitting picture.
  bool DecodePicture(std::span<const uint8_t> picture, formats::Canvas& canvas, uint8_t* paletteTable, int x, int y);

  // One of the four copies; the rectangle must lie inside every canvas
  // involved (a rectangle that does not is refused and nothing is drawn).
  void Blit(int mode, int sx, int sy, int width, int height, const formats::Canvas* a, int dx, int dy, const formats::Canvas* b,
            const formats::Canvas* c);

  // Null for none; the watcher must outlive the display or be taken off.
  void SetWatcher(DrawingWatcher* watcher) { watcher_ = watcher; }

  const ScreenPalette& palette() const { return palette_; }
  platform::ColorTable ColorTable() const;

 private:
  void InvalidateWhole(bool update);

  int fadeActive_ = 0;
  std::vector<uint8_t> scratch_;
  formats::LzssDecoder decoder_;
  ScreenPalette palette_;
  bool initialised_ = false;
  platform::Platform* platform_ = nullptr;
  platform::WindowId window_ = 0;
  int fadeFirst_ = 0;
  int fadeCount_ = 0;
  DrawingWatcher* watcher_ = nullptr;
};

// True when the rectangle lies inside the canvas.
bool RectInside(const formats::Canvas& c, int x, int y, int width, int height);

}  // namespace saverhost
