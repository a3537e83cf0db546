#pragma once
// What the bowling saver and its content generator agree on: the sheets and
// the places of the pieces every heroine sheet shares, the frames the scene
// names, the scripts and the archive's entries. The generator writes the
// pattern table and the scripts (content_bowling); the pictures go into
// BALLING.ARC.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace bowling {

inline constexpr int kSheetWidth = 1680, kSheetHeight = 1008;
inline constexpr int kPreviewWidth = 152, kPreviewHeight = 112;
inline constexpr int kPatternCount = 222;
inline constexpr int kSlotCount = 40;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black
// The art uses entries 2 .. 235: 0 is the key, 1 the fill.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

// Pieces every heroine sheet holds at the same place.
inline constexpr int kLaneX = 0, kLaneY = 0, kLaneWidth = 640, kLaneHeight = 176;
inline constexpr int kLaneLeftEnd = 64, kLanePiece = 8, kLaneRightEnd = 168;
inline constexpr int kLaneRightEndX = 472;  // in the sheet
inline constexpr int kReturnX = 640, kReturnY = 0, kReturnWidth = 128, kReturnHeight = 80;
inline constexpr int kSheetPictureX = 0, kSheetPictureY = 312, kSheetPictureWidth = 640, kSheetPictureHeight = 136;
inline constexpr int kPinSize = 72, kBallSize = 32;
inline constexpr int kReturnFrameWidth = 136, kReturnFrameHeight = 80;
inline constexpr int kMarkWidth = 25, kMarkHeight = 35, kDigitWidth = 16, kDigitHeight = 24;
// Where the ball rests on the return, from its top-left.
inline constexpr int kRestX = 87, kRestY = 24;

// Frames the scene names.
enum Frame : int {
  kFramePin = 0,          // standing; 1 .. 10 falling
  kFirstBall = 21,        // 21 .. 25 rolling
  kFrameLane = 26,
  kFrameRackEmpty = 27,   // 28 .. 30 the ball coming up, 31 resting
  kFrameBallResting = 31,
  kFirstHeroine0 = 45, kFirstHeroine1 = 85, kFirstHeroine2 = 118, kFirstResults = 157, kFirstPreview = 193,
  kFrameSisterStanding = 132,  // heroine 2's second figure, stamped while she gets ready
  kFrameBadge = 157,
  kFirstLargeDigit = 159,      // 159 + d
  kFirstPlate = 169,           // two frames a heroine
  kFrameLabel = 192,
};

// The heroine whose sheet holds a frame (45 .. 156), or -1.
inline int HeroineOfFrame(int frame) {
  if (frame >= kFirstHeroine0 && frame < kFirstHeroine1) return 0;
  if (frame >= kFirstHeroine1 && frame < kFirstHeroine2) return 1;
  if (frame >= kFirstHeroine2 && frame < kFirstResults) return 2;
  return -1;
}

// Archive entries, as the scene asks for them.
inline constexpr const char* kArchiveName = "BALLING.ARC";
inline constexpr const char* kHeroineSheet[3] = {"neza.gp8", "sorvika.gp8", "sevra.gp8"};
inline constexpr const char* kHeroineMask[3] = {"mask.gp8", "masksorv.gp8", "masksevr.gp8"};
inline constexpr const char* kResultsSheet = "score.gp8";
inline constexpr const char* kResultsMask = "masksc.gp8";
inline constexpr const char* kPreviewSheet = "pre.gp8";
inline constexpr const char* kPreviewMask = "premask.gp8";
inline constexpr const char* kPreviewBackground = "prebg.gp8";

enum class ScriptId : int {
  PinStanding, PinFalling, BallRolling, BallFlying, RackEmpty, BallResting, BallComingUp, TurnPause, ResultsPause,
  // heroine 0
  H0Start, H0WalkDown, H0PickUp, H0WalkUp, H0Stand, H0ThrowA, H0ThrowB, H0FollowThrough, H0WalkAway, H0WalkOff,
  H0AllDown, H0Miss,
  // heroine 1
  H1Start, H1WalkDown, H1PickUp, H1WalkUp, H1Stand, H1ThrowA, H1ThrowB, H1FollowThrough, H1AllDown, H1Miss,
  H1Surprised, H1Watches, H1Relieved,
  // heroine 2 (slot 1) and her second figure (slot 0)
  H2WalkIn, H2GetReady, H2Throw, H2AllDown, H2PushAgain, H2Sulks,
  H2SecondStands, H2SecondCheers, H2SecondUrges, H2SecondConsoles,
  // the results: figures by heroine and place, name plates, the badge
  Winner0, Second0, Third0, Winner1, Second1, Third1, Winner2, Second2, Third2,
  PlateWinner0, PlateWinner1, PlateWinner2, PlateSecond0, PlateSecond1, PlateSecond2,
  PlateThird0, PlateThird1, PlateThird2, Badge,
  Preview,
};
inline constexpr int kScriptCount = static_cast<int>(ScriptId::Preview) + 1;

// Engine B for slots 0 .. 8, engine A (erased in a pass, redrawn while
// waiting) for slots 9 .. 39, every move-only item three bytes; 40 slots,
// sheets of 1680 x 1008 with a mask sheet.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.engineBSlotsBelow = 9;
  c.moveOnlyThreeBytes = true;
  c.maskSheet = true;
  c.settledFramesStay = true;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_bowling) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace bowling
