/*
 * Moves the petals through fixed slots using the shared OvtRandom, so the order of calls decides
 * every position. StepPetals refills empty slots as the mode allows, then draws and moves each
 * slot. Move turns a petal at the ends of its sway and clears it once it leaves the screen.
 * PrefillPetals runs the same movement without drawing. The mode setters change how slots are
 * refilled, and PetalGust and PetalEnding also change petals that are already falling.
 */
#include "opening/petals.h"

namespace opening {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kBottom = 464;  // a petal at or below this row has fallen
constexpr int kLeftEdge = -15;  // a petal left of this has blown away
constexpr int kPrefillRounds = 500;

int16_t I16(int v) { return static_cast<int16_t>(v); }

}  // namespace

uint32_t OvtRandom::Next(uint32_t bound) {
  // The arithmetic wraps modulo 2^32. From the first seed, (348679 + 17) × 5723 = 1995587208, so
  // Next(50) gives 8. With a bound of 0 the seed still advances.
  seed = (seed + 17u) * 5723u;
  return bound == 0 ? 0 : seed % bound;
}

void PetalField::Clear() {
  for (Layer& l : layers) l.fill(Petal{});
}

bool PetalField::Move(Petal& p, int leftEdge) {
  // Example: anchor 100, width 10, speed 3 gives x 103, 106, 109, 112. Since 112 − 100 ≥ 10, x is
  // clamped to 110 and the petal turns left, keeping its two low turn bits.
  if (p.flags & kPetalRight) {
    p.x = I16(p.x + p.xSpeed);
    if (p.x >= kScreenWidth) {
      p.flags = 0;
      return false;
    }
    if (p.x - p.anchor >= p.width && (p.flags & kPetalTurnLeft)) {
      p.x = I16(p.anchor + p.width);
      p.flags = static_cast<uint16_t>((p.flags & 3) | kPetalLeft);
    }
  } else if (p.flags & kPetalLeft) {
    p.x = I16(p.x - p.xSpeed);
    // leftEdge is −15 during frames and 0 during the prefill.
    if (p.x < leftEdge) {
      p.flags = 0;
      return false;
    }
    if (p.anchor - p.x >= p.width && (p.flags & kPetalTurnRight)) {
      p.x = I16(p.anchor - p.width);
      p.flags = static_cast<uint16_t>((p.flags & 3) | kPetalRight);
    }
  }
  // The drop applies even in a frame where the petal turned. Reaching row 464 clears the petal.
  p.y = I16(p.y + p.ySpeed);
  if (p.y >= kBottom) {
    p.flags = 0;
    return false;
  }
  return true;
}

void PetalField::StepPetals(int layer, const DrawFn& draw) {
  if (layer < 0 || layer >= kPetalLayers) return;
  for (Petal& p : layers[static_cast<size_t>(layer)]) {
    if (!p.active()) {
      if (mode == PetalMode::Ending) continue;
      if (mode == PetalMode::Normal) {
        // Only the value 1 of 0–49 starts a petal. An empty slot that does not start one still
        // uses one draw.
        if (random_.Next(50) != 1) continue;
        p.y = 0;
        // Start: x 0–623, sway 4–62 each side, xSpeed 1–2, ySpeed 1–3.
        p.x = p.anchor = I16(random_.Next(624));
        p.xSpeed = I16(random_.Next(2) + 1);
        p.ySpeed = I16(random_.Next(3) + 1);
        p.width = I16(random_.Next(59) + 4);
        p.animation = I16(random_.Next(kPetalAnimations));
        // Only choice 3 carries the turn bit that Move checks for the first direction, so only it
        // swings back and forth. Choices 1 and 2 keep their first direction until they leave.
        switch (random_.Next(3) + 1) {
          case 3: p.flags = kPetalRight | kPetalTurnRight | kPetalTurnLeft; break;
          case 1: p.flags = kPetalRight | kPetalTurnRight; break;
          default: p.flags = kPetalLeft | kPetalTurnLeft; break;
        }
      } else {
        const uint32_t d = random_.Next(400);
        // Gust refills enter either at the right edge at rows 101–199 (d from 201 to 399) or at
        // the top, then move left at 2–13 with no sway.
        if (d > 200) {
          p.y = I16(static_cast<int>(d / 2));
          p.x = kScreenWidth - 1;
        } else {
          p.y = 0;
          p.x = I16(random_.Next(624));
        }
        p.anchor = p.x;
        p.xSpeed = I16(random_.Next(12) + 2);
        p.ySpeed = I16(random_.Next(3) + 1);
        p.width = 0;
        p.animation = I16(random_.Next(kPetalAnimations));
        p.flags = kPetalLeft | kPetalTurnLeft;
      }
    }
    // Each petal is drawn before it moves, so a petal leaving this frame is still drawn at its
    // last place.
    if (draw) draw(p.animation, p.x, p.y);
    Move(p, kLeftEdge);
  }
}

void PetalField::PrefillPetals() {
  for (int round = 0; round < kPrefillRounds; ++round) {
    for (Layer& layer : layers) {
      for (Petal& p : layer) {
        // Every empty slot is refilled at once, anywhere in rows 0–399. Without turn bits these
        // petals never swing: choice 2 moves left, choices 1 and 3 move right.
        if (!p.active()) {
          p.y = I16(random_.Next(400));
          p.x = p.anchor = I16(random_.Next(624));
          p.xSpeed = I16(random_.Next(4) + 1);
          p.ySpeed = I16(random_.Next(4) + 1);
          p.width = I16(random_.Next(60) + 4);
          p.animation = I16(random_.Next(kPetalAnimations));
          p.flags = random_.Next(3) + 1 == 2 ? kPetalLeft : kPetalRight;
        }
        Move(p, 0);
      }
    }
  }
}

void PetalField::PetalGust() {
  mode = PetalMode::Gust;
  for (Layer& layer : layers)
    for (Petal& p : layer)
      if (p.active()) {
        p.flags = kPetalLeft | kPetalTurnLeft;
        // All falling petals lose any right turn and keep moving left, e.g. a speed of 2 becomes
        // 10.
        p.xSpeed = I16(p.xSpeed * 5);
      }
}

void PetalField::PetalEnding() {
  mode = PetalMode::Ending;
  for (Layer& layer : layers)
    for (Petal& p : layer)
      if (p.active()) p.ySpeed = I16(p.ySpeed * 3 / 2);
}

// Gusted petals keep their new speed until they leave.
void PetalField::PetalCalm() { mode = PetalMode::Normal; }

bool PetalField::PetalsGone() const {
  for (const Layer& layer : layers)
    for (const Petal& p : layer)
      if (p.active()) return false;
  return true;
}

}  // namespace opening
