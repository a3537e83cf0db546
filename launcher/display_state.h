#pragma once
// The part of the launcher's display that the system commands reach: the
// three palette tables (the script palette, the saved palette and the table
// after it, which the engine never writes), the sprite animator's draw
// offset, and the repaint of a rectangle of the window (ShowRect). The pages,
// fades and the animator that use them come with the display itself.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/geometry.h"

namespace launcher {

class DisplayState {
 public:
  static constexpr size_t kEntries = 256;
  static constexpr size_t kTableBytes = kEntries * 4;  // red, green, blue, spare

  // `show` invalidates a rectangle of the window and has it repainted at once.
  explicit DisplayState(std::function<void(const platform::Rect&)> show = {}) : show_(std::move(show)) {}

  std::span<uint8_t, kTableBytes> scriptPalette() { return Table(0); }
  std::span<uint8_t, kTableBytes> savedPalette() { return Table(1); }
  std::span<uint8_t, kTableBytes> thirdTable() { return Table(2); }

  platform::Point drawOffset() const { return drawOffset_; }
  void SetDrawOffset(platform::Point p) { drawOffset_ = p; }

  void ShowRect(const platform::Rect& r) {
    if (show_) show_(r);
  }

 private:
  std::span<uint8_t, kTableBytes> Table(size_t n) {
    return std::span<uint8_t, kTableBytes>(tables_.data() + n * kTableBytes, kTableBytes);
  }

  std::array<uint8_t, 3 * kTableBytes> tables_{};
  platform::Point drawOffset_;
  std::function<void(const platform::Rect&)> show_;
};

}  // namespace launcher
