#pragma once
// A small random generator of the drawing kit's own (a linear congruential
// one), so that generated art never changes between builds or libraries.
#include <cstdint>

namespace drawkit {

class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  // [0, 1)
  double Unit() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return static_cast<int>(Unit() * n) % n; }

 private:
  uint32_t state_;
};

}  // namespace drawkit
