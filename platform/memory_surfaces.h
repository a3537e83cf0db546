#pragma once
// Surfaces kept in memory: the whole of surfaces.h done in software, for the
// back ends to show. A back end derives from MemorySurfaces and says how big
// the desktop is and how the primary reaches the screen; it is told every
// time the primary changes.
//
// The same object can be told to misbehave, for tests: the n-th call of a
// kind fails, rows get longer than needed, the primary is lost.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/surfaces.h"

namespace platform {

// The kinds of call that are counted and can be made to fail.
enum class SurfaceCall : uint8_t {
  Open,
  CooperativeLevel,
  DisplayMode,
  RestoreMode,
  CreatePrimary,
  CreateSurface,
  CreateClipper,
  CreatePalette,
  BackBuffer,
  ClipperWindow,
  ClipList,
  SetClipper,
  SetPalette,
  SetEntries,
  Lock,
  ColorKey,
  Blt,
  Flip,
  Restore,
  DcFill,
  DcDraw,
  Count_
};

struct DisplayModeInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  friend bool operator==(const DisplayModeInfo&, const DisplayModeInfo&) = default;
};

// Why the primary is shown again.
enum class ScreenChange : uint8_t {
  Flip,   // the back buffer became the front
  Blit,   // a copy onto the primary itself
  Other,  // a palette change, a fill, an unlock
};

// The primary's pixels as the screen shows them.
struct PrimaryPicture {
  const uint8_t* bits = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat format = PixelFormat::Indexed8;
  std::array<uint32_t, 256> colors{};          // 0x00RRGGBB of each index (8 bits)
  const PaletteEntries* palette = nullptr;     // the attached palette, if any

  // The colour of pixel (x, y) as 0x00RRGGBB.
  uint32_t At(int32_t x, int32_t y) const;
};

class MemorySurfaces : public SurfaceDevice {
 public:
  explicit MemorySurfaces(WindowSystem& windows) : windows_(windows) {}
  MemorySurfaces(const MemorySurfaces&) = delete;
  MemorySurfaces& operator=(const MemorySurfaces&) = delete;

  SurfaceResult Open(std::unique_ptr<SurfaceDisplay>& out) override;
  int32_t DesktopBitsPerPixel() override { return desktopBits_; }

  // --- Settings and faults ---
  // The desktop's depth: 8, 16, 24 or 32 (default 32; deeper than 8 is kept as 32-bit pixels).
  void SetDesktopBitsPerPixel(int32_t bits) { desktopBits_ = bits; }
  // Surfaces made from now on get rows this many bytes longer than needed.
  void SetExtraPitch(int32_t bytes) { extraPitch_ = bytes < 0 ? 0 : bytes; }
  // The n-th call of a kind (counted from the start, 1 for the first) reports Failed.
  void FailCall(SurfaceCall kind, uint64_t nth) { faults_.insert({kind, nth}); }
  uint64_t CallCount(SurfaceCall kind) const { return calls_[static_cast<size_t>(kind)]; }
  // The live primary and its back buffer lose their memory.
  void LosePrimary();
  // The mode set by a display object, none while the desktop's is in force.
  std::optional<DisplayModeInfo> displayMode() const { return mode_; }
  CooperativeLevel level() const { return level_; }
  WindowId cooperativeWindow() const { return window_; }
  // Objects not released yet: display objects, surfaces, clippers, palettes.
  int liveObjects() const { return live_; }

  // --- Used by the surface objects ---
  SurfaceResult Check(SurfaceCall kind);
  WindowSystem& windows() { return windows_; }
  int32_t extraPitch() const { return extraPitch_; }
  // The format and size of new surfaces and of the primary: the mode's, else the desktop's.
  PixelFormat CurrentFormat() const;
  Size CurrentSize();
  void SetLevel(WindowId w, CooperativeLevel level) {
    window_ = w;
    level_ = level;
  }
  void SetMode(std::optional<DisplayModeInfo> mode) { mode_ = mode; }
  void SetPrimary(Surface* s) { primary_ = s; }
  Surface* primary() const { return primary_; }
  // Shows the primary (when it is not lost) through Show.
  void Present(ScreenChange change);
  void Born() { ++live_; }
  void Died() { --live_; }

 protected:
  // The size of the shared desktop.
  virtual Size DesktopSize() = 0;
  // The primary changed: show it for `window`, the holder of the cooperative level.
  virtual void Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) = 0;

 private:
  WindowSystem& windows_;
  int32_t desktopBits_ = 32;
  int32_t extraPitch_ = 0;
  std::array<uint64_t, static_cast<size_t>(SurfaceCall::Count_)> calls_{};
  std::set<std::pair<SurfaceCall, uint64_t>> faults_;
  std::optional<DisplayModeInfo> mode_;
  CooperativeLevel level_ = CooperativeLevel::Normal;
  WindowId window_ = 0;
  Surface* primary_ = nullptr;
  int live_ = 0;
};

}  // namespace platform
