#pragma once
// Drawing surfaces for programs that compose whole frames themselves: a
// display object that takes the screen exclusively at a fixed mode (or shares
// the desktop), a visible primary surface with an optional flip chain,
// offscreen surfaces in 8 or 32 bits, clippers, a 256-entry palette attached
// to the primary, and rectangle copies with an optional source colour key and
// stretching. Every call reports a SurfaceResult; nothing throws.
//
// Objects are shared: a surface keeps its clipper and palette alive, the
// primary keeps its back buffer. Releasing is dropping the last reference.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/windows.h"

namespace platform {

enum class SurfaceResult : int32_t {
  Ok = 0,
  Failed,           // the host could not do it (also what an injected fault reports)
  InvalidParams,    // a null, empty or malformed argument
  InvalidRect,      // a rectangle outside its surface, and no clipper to cut it
  Unsupported,      // not possible here: other pixel formats, no back end
  NotReady,         // the display object has no cooperative level yet
  ExclusiveNeeded,  // a display mode or flip chain without the exclusive level
  NotFlippable,     // Flip on a surface without a back buffer
  NoBackBuffer,     // the primary has no flip chain
  SurfaceLost,      // the surface's memory was taken away: Restore() it
  Locked,           // the surface is locked
  NotLocked,        // Unlock without Lock
  // What the host reports when the cooperative level cannot be taken.
  OutOfMemory,          // no memory for the request
  InvalidObject,        // the display object is not usable
  WindowSubclassed,     // the window's procedure was replaced by someone else
  WindowAlreadySet,     // the display object is bound to another window
  ExclusiveAlreadySet,  // another program holds the exclusive level
};

const char* ToString(SurfaceResult r);
inline bool Succeeded(SurfaceResult r) { return r == SurfaceResult::Ok; }

enum class CooperativeLevel : uint8_t {
  Normal,     // a window on the shared desktop
  Exclusive,  // the whole screen, its mode may change; restored when released
};

enum class PixelFormat : uint8_t {
  Indexed8,  // one byte a pixel: a palette index
  Rgb32,     // four bytes a pixel: a little-endian 0x00RRGGBB
};

inline int32_t BytesPerPixel(PixelFormat f) { return f == PixelFormat::Indexed8 ? 1 : 4; }

// A palette entry of a surface palette: red, green, blue, flags.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using PaletteEntries = std::array<PaletteEntry, 256>;

// Palette entry flags.
inline constexpr uint8_t kPaletteReserved = 1;    // may be animated; never matched by others
inline constexpr uint8_t kPaletteExplicit = 2;    // red byte is an index into the system's colours
inline constexpr uint8_t kPaletteNoCollapse = 4;  // kept as an entry of its own

// The twenty colours the window system keeps at both ends of an 8-bit
// palette (entries 0–9 and 246–255); an explicit entry names one of them.
Bgrx SystemColor(uint8_t index);

// What an 8-bit pixel of a surface looks like through a palette.
Bgrx ResolvePaletteEntry(const PaletteEntry& e);

struct SurfaceSpec {
  int32_t width = 0;
  int32_t height = 0;
  // The pixel format; the display's current format when not given.
  std::optional<PixelFormat> format;
  bool systemMemory = false;
};

// A locked surface: `pitch` bytes from one row to the next, at least the
// width times the bytes of a pixel (it may be more).
struct LockedSurface {
  uint8_t* bits = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat format = PixelFormat::Indexed8;

  uint8_t* Row(int32_t y) const { return bits + static_cast<ptrdiff_t>(y) * pitch; }
};

// Flags of Surface::Blt and Surface::Flip.
inline constexpr uint32_t kBltWait = 1;       // wait until the copy can be done instead of failing busy
inline constexpr uint32_t kBltSourceKey = 2;  // leave out source pixels equal to the source colour key
inline constexpr uint32_t kFlipWait = 1;

class SurfacePalette {
 public:
  virtual ~SurfacePalette() = default;
  virtual SurfaceResult SetEntries(uint32_t first, std::span<const PaletteEntry> entries) = 0;
  virtual SurfaceResult GetEntries(uint32_t first, std::span<PaletteEntry> out) const = 0;
};

// Where blits onto a surface may write: the client area of a window (in
// screen coordinates, which are a full-screen surface's coordinates) or a
// list of rectangles.
class Clipper {
 public:
  virtual ~Clipper() = default;
  virtual SurfaceResult SetWindow(WindowId window) = 0;
  virtual SurfaceResult SetClipList(std::span<const Rect> rects) = 0;
  // The rectangles in force now.
  virtual SurfaceResult GetClipList(std::vector<Rect>& out) const = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual PixelFormat Format() const = 0;

  virtual SurfaceResult Lock(LockedSurface& out) = 0;
  virtual SurfaceResult Unlock() = 0;

  // The single source colour key (an index, or a 0x00RRGGBB value).
  virtual SurfaceResult SetColorKey(uint32_t value) = 0;

  // Copies `source` (its rectangle `sourceRect`, or all of it) into `dest`
  // (or the whole surface), stretched when the sizes differ. With a clipper
  // attached the destination is cut to its rectangles and the source cut to
  // match; without one, both rectangles must lie inside their surfaces.
  // The formats must agree.
  virtual SurfaceResult Blt(const Rect* dest, Surface& source, const Rect* sourceRect, uint32_t flags) = 0;

  // Shows the back buffer: the primary and its back buffer exchange memory.
  virtual SurfaceResult Flip(uint32_t flags) = 0;
  virtual SurfaceResult GetAttachedBackBuffer(std::shared_ptr<Surface>& out) = 0;

  virtual SurfaceResult SetClipper(std::shared_ptr<Clipper> clipper) = 0;
  // Primary surfaces in 8 bits only.
  virtual SurfaceResult SetPalette(std::shared_ptr<SurfacePalette> palette) = 0;

  virtual bool IsLost() const = 0;
  // Gives a lost surface (and a primary's flip chain) its memory back; the
  // pixels are undefined until drawn again.
  virtual SurfaceResult Restore() = 0;

  // Drawing through a device context: no clipper applies, only the surface's edges.
  // Fills the rectangle with black.
  virtual SurfaceResult DcFillBlack(const Rect& rect) = 0;
  // Draws an 8-bit picture with its own colours, top-left at `dest`: a
  // 32-bit surface takes the colours as they are, an 8-bit surface the
  // nearest entries of the primary's palette.
  virtual SurfaceResult DcDrawBitmap(const IndexedView& bitmap, const ColorTable& colors, Point dest) = 0;
};

// The display object: the cooperative level, the display mode and the
// factory of surfaces, clippers and palettes. Releasing it in the exclusive
// level gives the desktop its mode back.
class SurfaceDisplay {
 public:
  virtual ~SurfaceDisplay() = default;
  virtual SurfaceResult SetCooperativeLevel(WindowId window, CooperativeLevel level) = 0;
  virtual SurfaceResult SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
  virtual SurfaceResult RestoreDisplayMode() = 0;
  // The visible surface: with backBuffers = 1 a flip chain (exclusive level only).
  virtual SurfaceResult CreatePrimary(int backBuffers, std::shared_ptr<Surface>& out) = 0;
  virtual SurfaceResult CreateSurface(const SurfaceSpec& spec, std::shared_ptr<Surface>& out) = 0;
  virtual SurfaceResult CreateClipper(std::shared_ptr<Clipper>& out) = 0;
  virtual SurfaceResult CreatePalette(std::span<const PaletteEntry, 256> entries,
                                      std::shared_ptr<SurfacePalette>& out) = 0;
  // Returns when the screen starts its vertical blank (a flip then shows a whole picture).
  virtual SurfaceResult WaitForVerticalBlank() = 0;
};

// What the platform hands out.
class SurfaceDevice {
 public:
  virtual ~SurfaceDevice() = default;
  // Creates the display object of the default display.
  virtual SurfaceResult Open(std::unique_ptr<SurfaceDisplay>& out) = 0;
  // The desktop's bits per pixel (8, 16, 24 or 32).
  virtual int32_t DesktopBitsPerPixel() = 0;
};

}  // namespace platform
