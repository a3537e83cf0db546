#pragma once
// A 256-colour palette built from ramps: runs of neighbouring entries that go
// from dark to light through a few colour stops. Art picks a ramp and a level
// (0 darkest) instead of raw indices, so shading and outlines stay inside one
// material's colours.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace drawkit {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Ramp {
  int first = 0;
  int count = 0;
  bool Valid() const { return count > 0; }
  // The entry of a level, clamped to the ramp.
  uint8_t At(int level) const;
  // The entry for t in [0, 1] (0 darkest), rounded.
  uint8_t Level(double t) const;
  // As Level, dithered between the two nearest levels with a 4x4 ordered
  // pattern anchored at pixel (x, y).
  uint8_t Dither(double t, int x, int y) const;
};

class Palette {
 public:
  // Ramps are allocated from [firstFree, endFree).
  explicit Palette(int firstFree = 2, int endFree = 256);

  void Set(int index, Rgb c);
  Rgb Get(int index) const { return entries_[index & 0xFF]; }

  // `count` entries through the stops, evenly spaced, first stop darkest.
  // An invalid ramp (count 0) when the range is used up; error() says why.
  Ramp AddRamp(int count, std::initializer_list<Rgb> stops);
  // A ramp at a given place (not taken from the free range).
  Ramp RampAt(int first, int count, std::initializer_list<Rgb> stops);
  int nextFree() const { return next_; }
  const std::string& error() const { return error_; }

  // The ramp an index belongs to, if any, and its level there.
  const Ramp* RampOf(uint8_t index, int* level) const;
  // The same material `steps` levels darker (negative: lighter), clamped;
  // indices outside every ramp are returned unchanged.
  uint8_t Shift(uint8_t index, int steps) const;

  // The table as GP8 pictures store it: blue, green, red, 0 for each entry.
  std::array<uint8_t, 1024> ToGp8() const;

 private:
  void Paint(int first, int count, std::initializer_list<Rgb> stops);
  std::array<Rgb, 256> entries_{};
  std::vector<Ramp> ramps_;
  std::array<int16_t, 256> rampOf_{};
  int next_, end_;
  std::string error_;
};

}  // namespace drawkit
