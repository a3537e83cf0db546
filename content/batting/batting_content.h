#pragma once
// What the batting saver and its content generator agree on: the sheet
// sizes, the frames the scripts draw, where the frames meet (the ball off the
// bat, the catch area, the catcher in the exchange), the scripts, the
// resource numbers and the colour range of the art. The generator writes the
// pattern table and the scripts (content_batting); the pictures are
// compiled-in resources.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace batting {

inline constexpr int kSheetWidth = 1224, kSheetHeight = 1560;
inline constexpr int kPreviewSheetWidth = 612, kPreviewSheetHeight = 224;
inline constexpr int kPatternCount = 167;
inline constexpr int kSlotCount = 10;
inline constexpr int kBatterWidth = 136, kBatterHeight = 152;
inline constexpr int kFielderSize = 88;
inline constexpr int kBallSize = 16;
inline constexpr int kPreviewWidth = 68, kPreviewHeight = 72, kPreviewX = 44, kPreviewY = 28;

// The two fielders, told apart by colour; A runs in slot 1, B in slot 2
// (until the first catcher is moved to slot 1).
enum Fielder : int { kFielderA = 0, kFielderB = 1 };
enum Facing : int { kFacingRight = 0, kFacingLeft = 1 };

// Frames. Batter frames face right; those of the other direction follow.
enum Frame : int {
  kFrameWalk = 0,       // 0 .. 7 right, 8 .. 15 left
  kFrameTurn = 16,      // 16, 17 turning from right to left; 18, 19 from left to right
  kFrameSwing = 20,     // 20 .. 33 the swing's poses facing right, 34 .. 47 facing left
  kFrameExchange = 48,  // 48 .. 53 with fielder A, 54 .. 59 with fielder B
  kFrameRest = 60,
  kFrameBall = 61,      // 61 .. 64
  kFrameRun = 65,       // per fielder 8: 4 right, 4 left (65 A, 73 B)
  kFrameCatch = 81,     // per fielder 12: 6 right, 6 left (81 A, 93 B)
  kFrameLook = 105,     // per fielder 4: 2 right, 2 left (105 A, 109 B)
  kFrameDescend = 113,  // per fielder 4 (113 A, 117 B)
  kFrameStand = 121,    // per fielder 2: landing, then the hold pose (121 A, 123 B)
  kFrameHold = 125,     // 125 A, 126 B
  kFirstPreviewFrame = 127,
};
inline constexpr int kSwingPoses = 14;
inline constexpr int kPreviewSteps = kPatternCount - kFirstPreviewFrame;

inline constexpr int RunFrame(int fielder, int facing) { return kFrameRun + fielder * 8 + facing * 4; }
inline constexpr int CatchFrame(int fielder, int facing) { return kFrameCatch + fielder * 12 + facing * 6; }
inline constexpr int LookFrame(int fielder, int facing) { return kFrameLook + fielder * 4 + facing * 2; }
inline constexpr int DescendFrame(int fielder) { return kFrameDescend + fielder * 4; }
inline constexpr int StandFrame(int fielder) { return kFrameStand + fielder * 2; }
inline constexpr int HoldFrame(int fielder) { return kFrameHold + fielder; }
inline constexpr int ExchangeFrame(int fielder) { return kFrameExchange + fielder * 6; }

// Where the frames meet. The ball starts at the batter's position facing
// left and 136 to the right of it facing right (the bat's tip at the top
// corner of her frame), and is 8 x 8 at the top-left of its frame. A fielder
// catches what comes into the 72 x 32 area 16 below the top of her frame. In
// an exchange, the catcher stands at (32, 64) of the batter's frame, where
// the fielder beside her was.
inline constexpr int kBallReach = 136;
inline constexpr int kBallBox = 8;
inline constexpr int kCatchWidth = 72, kCatchTop = 16, kCatchBottom = 48;
inline constexpr int kCatcherX = 32, kCatcherY = 64;

// Full-screen art uses palette entries 2 .. 235 only: 0 is the key, 1 the
// fill, and 236 .. 255 never take part in the fades. The picture's entry 1 is
// a dark colour of its own; the mask's, which the scene shows, is black.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum class ScriptId : int {
  WalkRight, WalkLeft, TurnToLeft, TurnToRight,
  SwingRight1, SwingLeft1, SwingRight2, SwingLeft2,
  ExchangeA, ExchangeB, Rest,
  BallUpRight, BallUpLeft,
  // Per fielder (A then B) and facing (right then left) where it matters.
  RunARight, RunALeft, RunBRight, RunBLeft,
  CatchARight, CatchALeft, CatchBRight, CatchBLeft,
  LookARight, LookALeft, LookBRight, LookBLeft,
  DescendA, DescendB, StandA, StandB, HoldA, HoldB, WalkOffA, WalkOffB,
  FastARight, FastALeft, FastBRight, FastBLeft,
  Preview,
};
inline constexpr int kScriptCount = 38;

// The script of fielder A facing right, `first`, for another fielder and facing.
inline constexpr ScriptId FielderScript(ScriptId first, int fielder, int facing) {
  return static_cast<ScriptId>(static_cast<int>(first) + fielder * 2 + facing);
}
// Of the scripts kept per fielder only (A, then B).
inline constexpr ScriptId FielderScript(ScriptId first, int fielder) {
  return static_cast<ScriptId>(static_cast<int>(first) + fielder);
}

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewMask = 4 };

// The skeleton's settings for this saver: 10 slots, engine B, sheets of 1224 x 1560.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_batting) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace batting
