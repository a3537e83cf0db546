#pragma once
// The headless surfaces: surfaces in memory, the primary shown in the
// framebuffer of the window that holds the cooperative level (so that
// --screenshot shows what was flipped). Turning the primary into RGB waits
// until somebody looks at the framebuffer, so that a run of hours costs only
// the drawing. Flips, and copies onto the primary itself, are counted; tests
// that ask get each one recorded with its virtual time and palette.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/memory_surfaces.h"

namespace platform::headless {

class HeadlessPlatform;

// One picture that reached the screen.
struct FrameRecord {
  uint64_t frame = 0;                    // 1 for the first
  uint32_t timeMs = 0;                   // the clock then
  ScreenChange kind = ScreenChange::Flip;  // Flip, or Blit onto the primary
  PaletteEntries palette{};              // the primary's palette then (zeros without one)
};

class HeadlessSurfaces final : public MemorySurfaces {
 public:
  explicit HeadlessSurfaces(HeadlessPlatform& owner);
  // From now on every frame is recorded (none are by default).
  void RecordFrames() { recording_ = true; }
  const std::vector<FrameRecord>& frames() const { return frames_; }
  // Frames shown so far, recorded or not.
  uint64_t frameCount() const { return frameCount_; }
  // Brings the framebuffer of the window that shows the primary up to date.
  void Settle() override;

 protected:
  Size DesktopSize() override;
  void Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) override;
  // The framebuffer takes the whole picture when it is looked at.
  bool ShowsChangedPart() const override { return false; }

 private:
  HeadlessPlatform& owner_;
  bool recording_ = false;
  uint64_t frameCount_ = 0;
  std::vector<FrameRecord> frames_;
  // The window whose framebuffer is behind the primary.
  std::optional<WindowId> pending_;
};

}  // namespace platform::headless
