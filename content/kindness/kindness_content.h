#pragma once
// What the kindness saver and its content generator agree on: the sheet
// sizes and where the fixed pieces lie on it, the frames the scene names, the
// cars and their speeds, the colours of the street the scene lays, the
// scripts and the resource numbers. The generator draws the sheets and writes
// the pattern tables and the scripts (content_kindness); the pictures are
// compiled-in resources.
#include <array>
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace kindness {

inline constexpr int kSheetWidth = 1760, kSheetHeight = 1976;
inline constexpr int kPreviewSheetWidth = 880, kPreviewSheetHeight = 200;
inline constexpr int kPatternCount = 89;
inline constexpr int kPreviewPatternCount = 9;
inline constexpr int kSlotCount = 10;

inline constexpr int kFigureWidth = 176, kFigureHeight = 128;
inline constexpr int kLoweringWidth = 142;
inline constexpr int kCarWidth = 232, kCarHeight = 168;
inline constexpr int kCrossingWidth = 272, kCrossingHeight = 256;
inline constexpr int kCrossingSheetX = 1392, kCrossingSheetY = 928;
inline constexpr int kKerbWidth = 176, kKerbHeight = 128;
inline constexpr int kKerbSheetX = 880, kKerbSheetY = 128;
inline constexpr int kPreviewFrameWidth = 60, kPreviewFrameHeight = 68;

// Frames the scene names.
enum Frame : int {
  kFrameWaiting = 0,      // she waits at the kerb (5: blinking)
  kFirstWalkingDown = 1,  // 1 .. 4: the two walk across, hand in hand
  kFrameWaitingBlink = 5,
  kFirstLooking = 54,     // 54 .. 56: the two look left, ahead, right
  kFrameCrossing = 57,    // the crossing, 272 x 256
  kFrameSteppingOut = 66,
  kFrameWorried = 67,     // the companion, at the edge of the road
  kFirstCompanionWalk = 68,  // 68 .. 71
  kFirstWalkingOff = 72,     // 72, 73: away to the right, waving back
  kFirstWave = 78,           // 78 .. 80
  kFrameStanding = 81,
  kFirstAnswer = 82,         // 82 .. 85: she turns to the companion and offers her hand
  kFrameHandInHand = 86,     // the two together: taking hands, letting go
  kFrameLowering = 87,       // the companion bows, 142 x 128
  kFrameThanks = 88,         // the companion at the far side, before she goes
};

// Where the companion stands beside her, and where the figures stand in their frames.
inline constexpr int kCompanionBeside = 40;
inline constexpr int kFigureFeet = 124;  // the row of the soles in a figure frame
// The part of the lowering companion's frame her pixels keep to, so that the
// kerb piece, stamped where the heroine waited, covers her.
inline constexpr int kLoweringKeepWidth = kKerbWidth - kCompanionBeside, kLoweringKeepHeight = kKerbHeight;

// Script positions the sequence waits for.
inline constexpr int kWorriedTurnPosition = 9;  // the companion's one-shot: the two change places in the drawing order
inline constexpr int kAnswerPosition = 12;      // her answer: the two take hands

// Cars: fifteen kinds, each with two frames a direction.
inline constexpr int kCarKinds = 15;
inline constexpr std::array<int, kCarKinds> kBaseSpeed = {8, 6, 6, 6, 6, 8, 6, 6, 8, 8, 5, 6, 7, 8, 5};
inline constexpr int CarPattern(int kind, int leftward, int frame) {
  const int i = kind * 4 + leftward * 2 + frame;  // 0 .. 59
  return i < 48 ? 6 + i : i < 56 ? 58 + (i - 48) : 74 + (i - 56);
}

// The street the scene lays under the crossing, the same in every column:
// pavement with its joints, a kerb, the road in index 1 with its lane lines,
// the near kerb and pavement. `roadTop` is the first row of the road.
inline constexpr uint8_t kAsphalt = 1, kPavement = 2, kPavementJoint = 3, kKerbTop = 4, kKerbFace = 5, kLineWhite = 6, kLineYellow = 7;
inline constexpr int kFirstArtColour = 8, kEndArtColour = 236;
inline constexpr uint8_t StreetColour(int y, int roadTop, int lanes) {
  const int roadEnd = roadTop + 128 * lanes;
  if (y < roadTop) {
    const int up = roadTop - 1 - y;  // rows above the road
    if (up < 2) return kKerbFace;
    if (up < 7) return kKerbTop;
    return (up - 7) % 24 == 23 ? kPavementJoint : kPavement;
  }
  if (y < roadEnd) {
    for (int k = 1; k < lanes; ++k)
      if (y >= roadTop + 128 * k - 2 && y <= roadTop + 128 * k + 1) return k * 2 == lanes ? kLineYellow : kLineWhite;
    return kAsphalt;
  }
  const int down = y - roadEnd;
  if (down < 5) return kKerbTop;
  if (down < 6) return kKerbFace;
  return (down - 6) % 24 == 23 ? kPavementJoint : kPavement;
}

enum class ScriptId : int {
  Waiting, Looking, SteppingOut, WalkingDown, HandInHand, Waving, Standing, Answer,
  CompanionWalk, Worried, Lowering, Thanks, WalkingOff,
  Preview,
};
inline constexpr int kScriptCount = 14;

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3 };

// The skeleton's settings for this saver: 10 slots, engine A, restarted
// flags, a finishing slot erases its frame again, sheets of 1760 x 1976.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::A;
  c.restartedFlags = c.finishingErasesAgain = true;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_kindness) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const saverhost::Pattern kPreviewPatterns[kPreviewPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];
// A car's script: its two frames, each shown two ticks, one step a tick.
extern const std::span<const uint8_t> kCarScripts[kCarKinds * 2];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }
inline std::span<const uint8_t> CarScript(int kind, int leftward) { return kCarScripts[kind * 2 + leftward]; }

}  // namespace kindness
