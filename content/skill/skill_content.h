#pragma once
// What the skill saver and its content generator agree on: the sheet sizes,
// the frames the scene names, where the frames meet (the ring, the drops, the
// holds), the scripts, the resource numbers and the colour range of the art.
// The generator writes the pattern table and the scripts (content_skill); the
// pictures are compiled-in resources.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace skill {

inline constexpr int kSheetWidth = 1664, kSheetHeight = 1112;
inline constexpr int kPreviewSheetWidth = 364, kPreviewSheetHeight = 192;
inline constexpr int kPatternCount = 128;
inline constexpr int kSlotCount = 10;
inline constexpr int kPlayerSize = 128;                      // the player's frames
inline constexpr int kTargetWidth = 144, kTargetHeight = 184;  // the target's frames
inline constexpr int kClimbSize = 184;                        // the player on the target
inline constexpr int kBallSize = 32;
inline constexpr int kPreviewWidth = 52, kPreviewHeight = 64, kPreviewX = 52, kPreviewY = 28;

// Frames the scene and its scripts name.
enum Frame : int {
  kFrameTargetRest = 0,
  kFrameHit = 1,         // 1 .. 4: the ball goes through the net
  kFrameTumble = 5,      // 5 .. 8: the hoop falls through the air
  kFrameFall = 10,       // 10 .. 17: it lands and topples over
  kFrameSlide = 16,      // lying on the floor
  kFrameSwing = 18,      // 18 .. 21: the bracket gives way
  kFrameBall = 22,       // 22 .. 27: the ball turning
  kFrameReady = 28,      // 28 .. 31
  kFrameThrow = 32,      // 32 wind-up, 33 release, 34 watching
  kFrameHang = 36,       // 36 .. 39
  kFrameWalkLeft = 40,   // 40 .. 45, dribbling
  kFrameWalkRight = 46,  // 46 .. 51
  kFrameLongShot = 52,   // 52 .. 57: steps, gathering (56), the jump shot (57)
  kFrameShotLand = 58,   // 58 .. 59
  kFrameTakeOff = 60,    // 60 .. 63
  kFramePush = 64,       // 64 .. 69: pushing the fallen hoop away
  kFrameSit = 70,        // 70 .. 71
  kFrameCatch = 72,      // 72 .. 73
  kFrameExit = 83,       // 83 .. 86
  kFrameDrop = 87,       // 87 .. 88
  kFrameLand = 89,       // 89 .. 91
  kFrameJump = 92,       // 92 .. 97
  kFrameClimb = 98,      // 98 .. 100, the player on the target, 184 x 184
  kFrameDazed = 101,     // 101 .. 103
  kFrameClosing = 104,   // 104 .. 106
  kFirstPreviewFrame = 107,
};
inline constexpr int kPreviewSteps = kPatternCount - kFirstPreviewFrame;

// Where the frames meet, relative to the target's position (its rest frame's
// top-left, at (16, 16) on the screen). The ball's position when it is in the
// ring; where it leaves the net after a hit and after the dunk; where the
// player hangs on the ring, and holds on as the bracket gives way.
inline constexpr int kTargetX = 16, kTargetY = 16;
inline constexpr int kRingBallX = 64, kRingBallY = 37;
inline constexpr int kNetDropX = 52, kNetDropY = 124;
inline constexpr int kDunkDropX = 53, kDunkDropY = 152;
inline constexpr int kHangX = 56, kHangY = 20;
inline constexpr int kHoldX = 48, kHoldY = 32;
inline constexpr int kFallenShift = 56;  // the fallen hoop lies this far left of where it hung
// The ball in its frame: its centre and radius.
inline constexpr int kBallCentreX = 16, kBallCentreY = 22, kBallRadius = 9;

// Full-screen art uses palette entries 2 .. 235 only: 0 is the key, 1 the
// black fill, and 236 .. 255 never take part in the fades.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum class ScriptId : int {
  TargetRest, TargetHit, TargetSwing, TargetTumble, TargetFalling, TargetFall, TargetLying, TargetSlide,
  WalkLeft, WalkRight, Ready, Throw, Catch, LongShot, ShotLand, TakeOff, Jump, Hang, Climb, Drop, Falling,
  Land, Sit, Dazed, Closing, Exit, Pause, Push,
  Spin, Preview,
};
inline constexpr int kScriptCount = 30;

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewMask = 4 };

// The skeleton's settings for this saver: 10 slots, engine B, sheets of 1664 x 1112.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_skill) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace skill
