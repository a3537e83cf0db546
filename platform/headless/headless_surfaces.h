#pragma once
// The headless surfaces: surfaces in memory, the primary shown in the
// framebuffer of the window that holds the cooperative level (so that
// --screenshot shows what was flipped), every flip recorded with its virtual
// time and palette, and faults on demand: the n-th call of a kind fails, or
// the primary is lost.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/surfaces.h"

namespace platform::headless {

class HeadlessPlatform;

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

// One picture that reached the screen.
struct FrameRecord {
  enum class Kind : uint8_t { Flip, Blit };  // Blit: a copy onto the primary itself
  uint64_t frame = 0;                        // 1 for the first
  uint32_t timeMs = 0;                       // the clock then
  Kind kind = Kind::Flip;
  PaletteEntries palette{};                  // the primary's palette then (zeros without one)
};

struct DisplayModeInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  friend bool operator==(const DisplayModeInfo&, const DisplayModeInfo&) = default;
};

class HeadlessSurfaces final : public SurfaceDevice {
 public:
  explicit HeadlessSurfaces(HeadlessPlatform& owner) : owner_(owner) {}

  SurfaceResult Open(std::unique_ptr<SurfaceDisplay>& out) override;
  int32_t DesktopBitsPerPixel() override { return desktopBits_; }

  // --- Test interface ---
  // The desktop's depth: 8, 16, 24 or 32 (default 32; deeper than 8 is kept as 32-bit pixels).
  void SetDesktopBitsPerPixel(int32_t bits) { desktopBits_ = bits; }
  // Surfaces made from now on get rows this many bytes longer than needed.
  void SetExtraPitch(int32_t bytes) { extraPitch_ = bytes < 0 ? 0 : bytes; }
  // The n-th call of a kind (counted from the start, 1 for the first) reports Failed.
  void FailCall(SurfaceCall kind, uint64_t nth) { faults_.insert({kind, nth}); }
  uint64_t CallCount(SurfaceCall kind) const { return calls_[static_cast<size_t>(kind)]; }
  // The live primary and its back buffer lose their memory.
  void LosePrimary();
  const std::vector<FrameRecord>& frames() const { return frames_; }
  // The mode set by a display object, none while the desktop's is in force.
  std::optional<DisplayModeInfo> displayMode() const { return mode_; }
  CooperativeLevel level() const { return level_; }
  WindowId cooperativeWindow() const { return window_; }
  // Objects not released yet: display objects, surfaces, clippers, palettes.
  int liveObjects() const { return live_; }

  // --- Used by the surface objects ---
  // Counts the call; Failed when it was asked to fail.
  SurfaceResult Check(SurfaceCall kind);
  HeadlessPlatform& owner() { return owner_; }
  int32_t extraPitch() const { return extraPitch_; }
  // The format of new surfaces and of the primary: the mode's, else the desktop's.
  PixelFormat CurrentFormat() const;
  Size CurrentSize() const;
  void SetLevel(WindowId w, CooperativeLevel level) {
    window_ = w;
    level_ = level;
  }
  void SetMode(std::optional<DisplayModeInfo> mode) { mode_ = mode; }
  // The surface that is the primary now (set while one exists).
  void SetPrimary(Surface* s) { primary_ = s; }
  Surface* primary() const { return primary_; }
  // Shows the primary in the cooperative window; with a kind, records the frame.
  void Present(std::optional<FrameRecord::Kind> record);
  void Born() { ++live_; }
  void Died() { --live_; }

 private:
  HeadlessPlatform& owner_;
  int32_t desktopBits_ = 32;
  int32_t extraPitch_ = 0;
  std::array<uint64_t, static_cast<size_t>(SurfaceCall::Count_)> calls_{};
  std::set<std::pair<SurfaceCall, uint64_t>> faults_;
  std::vector<FrameRecord> frames_;
  std::optional<DisplayModeInfo> mode_;
  CooperativeLevel level_ = CooperativeLevel::Normal;
  WindowId window_ = 0;
  Surface* primary_ = nullptr;
  int live_ = 0;
};

}  // namespace platform::headless
