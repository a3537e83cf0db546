#pragma once
// Falling cherry petals: two layers of fifteen, one drawn behind the figures
// and one in front, each petal swaying about its anchor as it falls, and the
// presentation's random numbers.
#include <array>
#include <cstdint>
#include <functional>

namespace opening {

// The presentation's random numbers: seed = (seed + 17) × 5723 mod 2^32,
// and the new seed modulo the bound.
class OvtRandom {
 public:
  static constexpr uint32_t kFirstSeed = 348679;
  uint32_t Next(uint32_t bound);
  uint32_t seed = kFirstSeed;
};

inline constexpr uint16_t kPetalRight = 0x100;      // moving right
inline constexpr uint16_t kPetalLeft = 0x200;       // moving left
inline constexpr uint16_t kPetalTurnRight = 0x001;  // may turn right at the left end of its sway
inline constexpr uint16_t kPetalTurnLeft = 0x002;   // may turn left at the right end of its sway

struct Petal {
  int16_t x = 0, y = 0;
  int16_t xSpeed = 0, ySpeed = 0;
  int16_t anchor = 0;  // x the sway swings about
  int16_t width = 0;   // of the sway, each side
  int16_t animation = 0;  // which of the petal canvases shows it (0–25)
  uint16_t flags = 0;     // 0: inactive

  bool active() const { return flags != 0; }
  friend bool operator==(const Petal&, const Petal&) = default;
};

enum class PetalMode : uint8_t { Normal = 0, Gust = 1, Ending = 2 };

inline constexpr int kPetalLayers = 2;
inline constexpr int kPetalsPerLayer = 15;
inline constexpr int kPetalAnimations = 26;
inline constexpr int kPetalSize = 16;

class PetalField {
 public:
  using Layer = std::array<Petal, kPetalsPerLayer>;
  // Draws petal canvas `animation` at (x, y).
  using DrawFn = std::function<void(int animation, int x, int y)>;

  explicit PetalField(OvtRandom& random) : random_(random) {}

  // Every petal of both layers inactive.
  void Clear();
  // One frame of a layer (0 rear, 1 front): start, draw, move each petal.
  void StepPetals(int layer, const DrawFn& draw);
  // 500 rounds of movement over both layers, rear then front, without
  // drawing, so that petals fill the screen before the first frame.
  void PrefillPetals();
  // Mode 1, and every falling petal blown left at five times its speed.
  void PetalGust();
  // Mode 2 (no new petals), every falling petal half as fast again downwards.
  void PetalEnding();
  // Mode 0.
  void PetalCalm();
  // No petal of either layer falls.
  bool PetalsGone() const;

  PetalMode mode = PetalMode::Normal;
  std::array<Layer, kPetalLayers> layers{};

 private:
  // Moves a petal sideways and down; false when it left the screen (it is inactive then).
  static bool Move(Petal& p, int leftEdge);

  OvtRandom& random_;
};

}  // namespace opening
