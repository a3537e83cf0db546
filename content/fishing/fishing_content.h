#pragma once
// What the fishing saver and its content generator agree on: the sheet
// sizes, the frames the scene names and where it puts them, the catch table,
// the scripts and the resource numbers. The generator draws the sheets and
// writes the pattern tables and the scripts (content_fishing); the pictures
// are compiled-in resources.
#include <array>
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace fishing {

inline constexpr int kSheetWidth = 2160, kSheetHeight = 2064;
inline constexpr int kPreviewSheetWidth = 780, kPreviewSheetHeight = 300;
inline constexpr int kPreviewWidth = 152, kPreviewHeight = 112;  // the preview's background and its frames
inline constexpr int kPreviewLightWidth = 12, kPreviewLightHeight = 64;
inline constexpr int kPatternCount = 156;
inline constexpr int kPreviewPatternCount = 12;
inline constexpr int kSlotCount = 15;

// Frame sizes by group.
inline constexpr int kHeroineWidth = 360, kHeroineHeight = 264;
inline constexpr int kBoatWidth = 312, kBoatHeight = 232;
inline constexpr int kBirdWidth = 120, kBirdHeight = 48;
inline constexpr int kThrowerWidth = 176, kThrowerHeight = 144;
inline constexpr int kSeatedWidth = 64, kSeatedHeight = 72;
inline constexpr int kFloatWidth = 56, kFloatHeight = 16;
inline constexpr int kLoadWidth = 128, kLoadHeight = 96;
inline constexpr int kOverlayWidth = 312;
inline constexpr int kCatchMaxWidth = 56, kCatchMaxHeight = 120;

// Frames the scene names.
enum Frame : int {
  kFrameReady = 0,          // standing with the rod; the first frame of both casts
  kFrameSecondCastEnd = 8,  // the second cast (0 .. 8) reaches the water here
  kFrameFarewell = 20,
  kFirstThrower = 21,  // 21/22 arriving, 23/24 tossing, 25/26 leaving
  kFrameContent = 27,
  kFirstHandedOut = 28,  // 28 .. 37, and 48 .. 57
  kFirstTossed = 38,     // 38 .. 47
  kFirstHandedOutB = 48,
  kFrameHandPick = 58,
  kFrameHandGive = 59,
  kFirstCatch = 60,  // 60 .. 69
  kFirstLoad = 70,   // 70 .. 73, growing
  kFrameReel = 74,   // 74, 75
  kFrameShow = 76,   // 76, 77
  kFrameBoatStart = 78,  // 78, 79
  kFirstWaiting = 80,    // 80 .. 82
  kFrameSeated = 83,     // 83, 84
  kFrameCompanionCaught = 85,
  kFrameFloat = 86,  // 86, 87
  kFrameBoatLeave = 88,  // 88, 89
  kFrameBoatRock = 90,   // 90, 91
  kFirstBirdA = 92,      // 92 .. 108
  kFrameOverlayBelow = 109,
  kFrameHold = 110,
  kFrameOverlayLeft = 111,
  kFrameOverlayHull = 112,
  kFirstBirdB = 113,  // 113 .. 129
  kFirstCast = 130,   // 130 .. 141
  kFrameCastHold = 138,
  kFirstStrike = 142,  // 142 .. 155
  kFrameStrikeCatch = 146,
  kFrameStrikeJerk = 150,
};
inline constexpr int kBirdFrames = 17;
inline constexpr int kLoadFrames = 4;
inline constexpr int kTossedKinds = 10;
inline constexpr int kHandedOutKinds = 20;

// The catches: pattern and the column of the frame where the line holds it.
inline constexpr int kCatchKinds = 11;
inline constexpr int kCompanionKind = 10;
inline constexpr std::array<int, kCatchKinds> kCatchPattern = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 85};
inline constexpr std::array<int, kCatchKinds> kCatchOffset = {19, 18, 30, 32, 25, 10, 17, 21, 15, 16, 30};

// Where the catch hangs while she lands it: after the strike draws each of
// these frames, at her position plus (x - the kind's offset, y).
struct CatchPlace {
  int frame, x, y;
};
inline constexpr std::array<CatchPlace, 6> kCatchPath = {{{146, 128, 192}, {147, 154, 120}, {154, 198, 84},
                                                          {148, 184, 64}, {155, 196, 102}, {149, 218, 112}}};
inline constexpr int kCatchFirstX = 96, kCatchFirstY = 196;  // where it comes out of the water
inline constexpr int kCatchShownX = 120, kCatchShownY = 108;  // in her hand, shown

// The heights of the tossed things (patterns 38 .. 47).
inline constexpr std::array<int, kTossedKinds> kTossedHeight = {72, 48, 48, 72, 48, 56, 88, 72, 40, 48};

// Places relative to another actor.
inline constexpr int kHeroineFromBoatX = -152, kHeroineFromBoatY = -24;
inline constexpr int kFloatFromHeroineX = 72, kFloatFromHeroineY = 248;
inline constexpr int kSeatedFromBoatX = 128, kSeatedFromBoatY = 80;
inline constexpr int kLoadFromBoatX = 104, kLoadFromBoatY = 56;
inline constexpr int kWaterlineFromBoat = 152;
inline constexpr int kTossFromThrowerX = 32, kTossFromThrowerY = 144;
// The thing she hands out, in her raised hand (frame 59).
inline constexpr int kHandOutFromHeroineX = 193, kHandOutFromHeroineY = 66;
// The positions of the handing-out loop where a thing shows and goes.
inline constexpr int kHandOutShowPosition = 14, kHandOutHidePosition = 20;

// Full-screen art uses palette entries 2 .. 235: 0 is the key, 1 the fill
// (the sea), and 236 .. 255 never take part in the fade.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;
// The backdrop the scene lays: a sky ramp and a sea ramp, darkest first.
inline constexpr int kSkyFirst = 2, kSkyCount = 8;
inline constexpr int kSeaFirst = 10, kSeaCount = 8;

enum class ScriptId : int {
  BoatRock, BoatStart, BoatLeave,
  Ready, Cast, SecondCast, HoldRod, Waiting, Strike, Showing, Reel, HandOut, Content, Farewell,
  Float, Seated,
  BirdA, BirdB,
  ThrowerArrive, ThrowerToss, ThrowerLeave,
  PreviewMain, PreviewLight,
};
inline constexpr int kScriptCount = 23;

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewBackground = 4 };

// The skeleton's settings for this saver: 15 slots, engine A, restarted
// flags, a finishing slot erases its frame again, sheets of 2160 x 2064.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::A;
  c.restartedFlags = c.finishingErasesAgain = true;
  c.settledFramesStay = true;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_fishing) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const saverhost::Pattern kPreviewPatterns[kPreviewPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];
// A loop that shows one frame, for every frame that is shown on its own
// (catches, things, loads, overlays); empty for the others.
extern const std::span<const uint8_t> kStills[kPatternCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }
inline std::span<const uint8_t> Still(int pattern) { return kStills[pattern]; }

}  // namespace fishing
