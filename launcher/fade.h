#pragma once
// The display palette: the target the window should show and the palette it
// shows now, and the fade that moves one toward the other. Only entries
// 0-235 ever change; 236-255 stay black.
//
// Starting a fade at speed s gives each channel of entries 0-235 the step
// |target - current| / s + 1 (0 when they are equal); speed 0 counts as 1.
// Every tick moves each channel of the fade's range by its step toward the
// target without passing it; the first tick that changes nothing ends the
// fade. So a channel from 0 after k ticks at speed 16 is
// min(target, k * (target / 16 + 1)).
#include <array>
#include <cstdint>
#include <span>

#include "platform/display.h"

namespace launcher {

class DisplayPalette {
 public:
  static constexpr uint32_t kChangeable = 236;  // entries 0-235

  struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };

  // The changeable entries of `table` (256 x red, green, blue, spare) become the target.
  void SetTarget(std::span<const uint8_t> table);
  void SetTargetEntry(uint32_t i, Rgb c) {
    if (i < kChangeable) target_[i] = c;
  }

  // Entries first .. first + count - 1, cut to 0-235, take their target at once.
  void SetAtOnce(int64_t first, int64_t count);
  // Starts a fade of the range (cut to 0-235) at `speed`.
  void StartFade(uint32_t speed, int64_t first, int64_t count);
  // One tick of a running fade; true when it changed a colour (the window repaints).
  bool Tick();
  bool fading() const { return fading_; }

  const Rgb& current(uint32_t i) const { return current_[i]; }
  const Rgb& target(uint32_t i) const { return target_[i]; }
  // The current palette as the display takes it.
  platform::ColorTable Colors() const;

 private:
  std::array<Rgb, 256> target_{};
  std::array<Rgb, 256> current_{};
  std::array<Rgb, 256> steps_{};
  uint32_t first_ = 0, end_ = 0;
  bool fading_ = false;
};

}  // namespace launcher
