#pragma once
// The headless surfaces: surfaces in memory, the primary shown in the
// framebuffer of the window that holds the cooperative level (so that
// --screenshot shows what was flipped), and every flip, and every copy onto
// the primary itself, recorded with its virtual time and palette.
#include <cstdint>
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
  const std::vector<FrameRecord>& frames() const { return frames_; }

 protected:
  Size DesktopSize() override;
  void Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) override;

 private:
  HeadlessPlatform& owner_;
  std::vector<FrameRecord> frames_;
};

}  // namespace platform::headless
