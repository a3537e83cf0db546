/*
 * Builds a 256-entry colour table out of ramps. Paint fills a run of entries by interpolating
 * colour stops and records in rampOf_ which ramp owns each index. RampOf and Shift read that
 * record to step darker or lighter within the same material. AddRamp hands out consecutive runs
 * from the free range, while RampAt writes at a fixed place. Failures return an invalid Ramp and
 * leave a message in error_ instead of throwing.
 */
#include "tools/drawkit/palette.h"

#include <algorithm>
#include <cmath>

namespace drawkit {
namespace {

// 4x4 ordered-dither thresholds, in sixteenths.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Works in int arithmetic, so b - a may be negative. lround rounds halves away from zero: Mix(0,
// 255, 0.5) is 127.5, which becomes 128.
uint8_t Mix(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

}  // namespace

uint8_t Ramp::At(int level) const {
  // An empty ramp yields index 0. Otherwise any level, even out of range, lands on one of the
  // ramp's own entries.
  if (count <= 0) return 0;
  return static_cast<uint8_t>(first + std::clamp(level, 0, count - 1));
}

uint8_t Ramp::Level(double t) const {
  // With 5 levels and t = 0.6, 0.6 * 4 = 2.4 rounds to level 2, giving first + 2.
  return At(static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (count - 1))));
}

uint8_t Ramp::Dither(double t, int x, int y) const {
  double v = std::clamp(t, 0.0, 1.0) * (count - 1);
  int base = static_cast<int>(std::floor(v));
  double frac = v - base;
  int threshold = kBayer[y & 3][x & 3];
  // The pixel takes the upper level when the fraction, in sixteenths, beats its Bayer threshold.
  // At a fraction of 0.25, 4 > threshold + 0.5 holds only for thresholds 0 to 3, so 4 of every 16
  // pixels go one level up.
  return At(frac * 16.0 > threshold + 0.5 ? base + 1 : base);
}

Palette::Palette(int firstFree, int endFree) : next_(std::clamp(firstFree, 0, 256)), end_(std::clamp(endFree, 0, 256)) {
  // -1 marks an index that belongs to no ramp.
  rampOf_.fill(-1);
}

void Palette::Set(int index, Rgb c) {
  if (index >= 0 && index < 256) entries_[index] = c;
}

void Palette::Paint(int first, int count, std::initializer_list<Rgb> stops) {
  std::vector<Rgb> s(stops);
  for (int i = 0; i < count; ++i) {
    Rgb c = s.empty() ? Rgb{} : s.front();
    if (s.size() > 1 && count > 1) {
      // Maps entry i onto the stop index space. With 5 entries and 3 stops, entry 3 gets pos 1.5,
      // which is halfway along the second segment. seg is capped so the last entry takes t = 1 of
      // the final segment. With one stop every entry is that colour; with none, black.
      double pos = static_cast<double>(i) * (s.size() - 1) / (count - 1);
      size_t seg = std::min(static_cast<size_t>(pos), s.size() - 2);
      double t = pos - seg;
      c = {Mix(s[seg].r, s[seg + 1].r, t), Mix(s[seg].g, s[seg + 1].g, t), Mix(s[seg].b, s[seg + 1].b, t)};
    }
    entries_[first + i] = c;
    // The ramp's number is taken before the push_back below, so it matches the slot the ramp gets.
    // A later ramp over the same indices takes them over.
    rampOf_[first + i] = static_cast<int16_t>(ramps_.size());
  }
  ramps_.push_back({first, count});
}

Ramp Palette::AddRamp(int count, std::initializer_list<Rgb> stops) {
  // On failure next_ is left unchanged. On success RampAt cannot fail, because next_ + count stays
  // within end_, which is at most 256.
  if (count <= 0 || next_ + count > end_) {
    error_ = "no room for a ramp of " + std::to_string(count) + " entries at " + std::to_string(next_);
    return {};
  }
  Ramp r = RampAt(next_, count, stops);
  next_ += count;
  return r;
}

Ramp Palette::RampAt(int first, int count, std::initializer_list<Rgb> stops) {
  if (first < 0 || count <= 0 || first + count > 256) {
    error_ = "ramp outside the palette";
    return {};
  }
  Paint(first, count, stops);
  return {first, count};
}

// level is counted from the owning ramp's first entry, so 0 is its darkest.
const Ramp* Palette::RampOf(uint8_t index, int* level) const {
  int r = rampOf_[index];
  if (r < 0) return nullptr;
  if (level) *level = index - ramps_[r].first;
  return &ramps_[r];
}

uint8_t Palette::Shift(uint8_t index, int steps) const {
  int level = 0;
  const Ramp* r = RampOf(index, &level);
  // Positive steps lower the level, which makes the colour darker because level 0 is darkest. At
  // clamps the result to the ramp's ends.
  return r ? r->At(level - steps) : index;
}

std::array<uint8_t, 1024> Palette::ToGp8() const {
  // Value-initialised, so each entry's fourth byte stays 0.
  std::array<uint8_t, 1024> t{};
  for (int i = 0; i < 256; ++i) {
    t[i * 4] = entries_[i].b;
    t[i * 4 + 1] = entries_[i].g;
    t[i * 4 + 2] = entries_[i].r;
  }
  return t;
}

}  // namespace drawkit
