/*
 * Keeps a target palette and a current palette for entries 0-235. SetAtOnce copies the target into
 * a range at once. StartFade fixes one step per channel from the current distances, and each later
 * Tick moves only the faded range by those steps until a tick changes nothing. Colors hands the
 * current palette to the display.
 */
#include "launcher/fade.h"

#include <algorithm>
#include <tuple>

namespace launcher {
namespace {

// The range first .. first + count - 1 cut to the changeable entries, as [begin, end).
std::pair<uint32_t, uint32_t> Clip(int64_t first, int64_t count) {
  // Clip(230, 10) gives [230, 236), Clip(-5, 10) gives [0, 5), and a negative count gives an empty
  // range.
  const int64_t b = std::clamp<int64_t>(first, 0, DisplayPalette::kChangeable);
  const int64_t e = std::clamp<int64_t>(first + std::max<int64_t>(count, 0), b, DisplayPalette::kChangeable);
  return {static_cast<uint32_t>(b), static_cast<uint32_t>(e)};
}

uint8_t Step(uint8_t target, uint8_t current, uint32_t speed) {
  if (target == current) return 0;
  const int d = target > current ? target - current : current - target;
  // For example, target 200, current 0 and speed 16 give a step of 200 / 16 + 1 = 13. At speed 1 a
  // distance of 255 would give 256, so the step is capped at 255.
  return static_cast<uint8_t>(std::min<uint32_t>(255, static_cast<uint32_t>(d) / speed + 1));
}

uint8_t Toward(uint8_t current, uint8_t target, uint8_t step) {
  if (current < target) return static_cast<uint8_t>(std::min<int>(target, current + step));
  return static_cast<uint8_t>(std::max<int>(target, current - step));
}

}  // namespace

void DisplayPalette::SetTarget(std::span<const uint8_t> table) {
  for (uint32_t i = 0; i < kChangeable && 4 * i + 2 < table.size(); ++i) {
    target_[i] = {table[4 * i], table[4 * i + 1], table[4 * i + 2]};
  }
}

void DisplayPalette::SetAtOnce(int64_t first, int64_t count) {
  const auto [b, e] = Clip(first, count);
  for (uint32_t i = b; i < e; ++i) current_[i] = target_[i];
}

void DisplayPalette::StartFade(uint32_t speed, int64_t first, int64_t count) {
  if (speed == 0) speed = 1;
  // Steps are computed for all changeable entries, but only the clipped range moves during ticks.
  for (uint32_t i = 0; i < kChangeable; ++i) {
    steps_[i] = {Step(target_[i].r, current_[i].r, speed), Step(target_[i].g, current_[i].g, speed),
                 Step(target_[i].b, current_[i].b, speed)};
  }
  std::tie(first_, end_) = Clip(first, count);
  fading_ = true;
}

bool DisplayPalette::Tick() {
  if (!fading_) return false;
  bool changed = false;
  for (uint32_t i = first_; i < end_; ++i) {
    const Rgb before = current_[i];
    current_[i] = {Toward(before.r, target_[i].r, steps_[i].r), Toward(before.g, target_[i].g, steps_[i].g),
                   Toward(before.b, target_[i].b, steps_[i].b)};
    changed = changed || current_[i] != before;
  }
  // Reaching the target takes one further tick, which returns false and clears fading_.
  if (!changed) fading_ = false;
  return changed;
}

platform::ColorTable DisplayPalette::Colors() const {
  platform::ColorTable t{};
  // The display takes blue, green, red and a zero byte per entry; entries 236-255 stay zero.
  for (uint32_t i = 0; i < kChangeable; ++i) t[i] = {current_[i].b, current_[i].g, current_[i].r, 0};
  return t;
}

}  // namespace launcher
