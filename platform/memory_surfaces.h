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
#include <map>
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
  VerticalBlank,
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
  // The part that differs from the picture shown before (all of it after a
  // palette change or when nothing was shown yet); empty when nothing changed.
  Rect changed;

  // The colour of pixel (x, y) as 0x00RRGGBB.
  uint32_t At(int32_t x, int32_t y) const;
  Rect Bounds() const { return {0, 0, width, height}; }
};

// Draws `part` of the picture (picture coordinates) as it appears inside
// `target` (output coordinates, from FitPicture) into an output of 0x00RRGGBB
// pixels: `out` is its pixel (0, 0), `outPitch` pixels a row, `outSize` its
// size. Whole-number enlargements convert each source pixel once and repeat
// it; shrinking averages the source pixels that fall on each output pixel.
// Returns the output rectangle that was written.
Rect ScalePicture(const PrimaryPicture& picture, const Rect& part, const Rect& target, uint32_t* out,
                  int32_t outPitch, Size outSize);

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
  // The n-th call of a kind (counted from the start, 1 for the first) reports
  // `result` (Failed unless another is chosen).
  void FailCall(SurfaceCall kind, uint64_t nth, SurfaceResult result = SurfaceResult::Failed) {
    faults_[{kind, nth}] = result;
  }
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
    if (w != window_) {
      Settle();
      shown_ = false;
    }
    window_ = w;
    level_ = level;
  }
  void SetMode(std::optional<DisplayModeInfo> mode) { mode_ = mode; }
  void SetPrimary(Surface* s) {
    primary_ = s;
    shown_ = false;
  }
  Surface* primary() const { return primary_; }
  // Shows the primary (when it is not lost) through Show. `area` is the part
  // of the primary that was drawn (all of it when not given); a flip works
  // out itself what differs from the page shown before.
  void Present(ScreenChange change, const Rect* area = nullptr);
  // The live primary as it stands (its `changed` is all of it); false when
  // there is none or it is lost.
  bool CurrentPicture(PrimaryPicture& out) const;
  // Where blits onto a surface whose clipper is bound to `window` may write:
  // the window's client area in screen coordinates, except that the holder
  // of the exclusive level has the whole screen.
  Rect WindowClip(WindowId window);
  // The live primary is about to stop showing what the screen shows (it is
  // lost or released) without a new picture.
  void PrimaryLeaving() { Settle(); }
  void Born() { ++live_; }
  void Died() { --live_; }

 protected:
  // The size of the shared desktop.
  virtual Size DesktopSize() = 0;
  // The primary changed: show it for `window`, the holder of the cooperative level.
  virtual void Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) = 0;
  // A back end that shows pictures later than it is told of them does so now,
  // while the primary still holds them.
  virtual void Settle() {}
  // Whether Show makes use of the part of a flipped picture that differs from
  // the page before (finding it compares both pages whole).
  virtual bool ShowsChangedPart() const { return true; }

 private:
  WindowSystem& windows_;
  int32_t desktopBits_ = 32;
  int32_t extraPitch_ = 0;
  std::array<uint64_t, static_cast<size_t>(SurfaceCall::Count_)> calls_{};
  std::map<std::pair<SurfaceCall, uint64_t>, SurfaceResult> faults_;
  std::optional<DisplayModeInfo> mode_;
  CooperativeLevel level_ = CooperativeLevel::Normal;
  WindowId window_ = 0;
  Surface* primary_ = nullptr;
  // Whether the screen shows the primary as it stands: then a flip needs to
  // show only what differs from the page it replaces.
  bool shown_ = false;
  int live_ = 0;
};

}  // namespace platform
