#pragma once
// What the running saver and its content generator agree on: the sheet
// sizes, the frames and pieces the scene names, the scripts, the resource
// numbers and the colour range of the art. The generator writes the pattern
// tables and the scripts (content_running); the pictures are compiled-in
// resources.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace running {

inline constexpr int kSheetWidth = 1792, kSheetHeight = 904;           // the pictures
inline constexpr int kCanvasWidth = 2000, kCanvasHeight = 1000;        // the sheet canvases they are decoded into
inline constexpr int kPreviewSheetWidth = 896, kPreviewSheetHeight = 128;
inline constexpr int kPatternCount = 50;
inline constexpr int kFigureSize = 128;  // frames 0 .. 33
inline constexpr int kSlotCount = 30;

// Frames. The companion faces left unless her name says right; the heroine
// faces right (the way she runs).
enum Frame : int {
  kCompanionStand = 0,      // hands behind her back
  kCompanionWave = 1,       // waving hello
  kCompanionPeekRight = 2,  // leaning out at a piece's right edge
  kCompanionPeekLeft = 3,   // leaning out at a piece's left edge
  kCompanionHushRight = 4,  // finger on her lips, at the right edge
  kCompanionHushLeft = 5,   // giggling, at the left edge
  kHeroineStand = 6,
  kHeroineLast = 7,         // arms up at the finish: the last pose
  kHeroineStartled = 8,
  kRunFirst = 9,            // the run cycle 9 .. 14
  kRunLast = 14,
  kHeroineLaugh = 15,       // the second reaction 15, 16
  kHeroineSheepish = 16,
  kHeroineDrink = 17,
  kHeroineCheer = 18,       // at the finish
  kStopFirst = 19,          // stopping 19, 20, 21
  kBreathFirst = 22,        // breathing 22, 23, 24
  kHeroineFixed = 25,       // wiping her brow
  kCompanionWalkLeft = 26,
  kCompanionWalkRight = 27,
  kCompanionOffer = 28,     // holding out a drink
  kCompanionCheer = 29,
  kCompanionGiggle = 30,
  kReactFirst = 31,         // the reaction 31, 32, 33
  kLastFigureFrame = 33,
  // Pieces, standing on their bottom edge.
  kHouse = 34,
  kHedge = 35,
  kBigTree = 36,
  kFiller = 37,             // a slim tree between the features
  kGardenWall = 38,
  kFinish = 39,
  kNoticeBoard = 40,
  kFlowerBed = 41,
  kFountain = 42,
  kShop = 43,
  // Effects and the closing tableau.
  kExclaim = 44,            // held 39 ticks above the heroine's head
  kSweat = 45,
  kNotes = 46,
  kBalloons = 47,
  kTrophy = 48,
  kBouquet = 49,
};

struct PieceSize {
  int width, height;
};
// Pieces 34 .. 43.
inline constexpr PieceSize kPieceSizes[10] = {{256, 304}, {480, 168}, {304, 264}, {136, 272}, {296, 264},
                                              {408, 232}, {96, 184},  {320, 104}, {392, 200}, {448, 240}};
inline constexpr PieceSize PieceSizeOf(int pattern) { return kPieceSizes[pattern - kHouse]; }
// What course slots 1 .. 15 hold: features in odd slots, the filler between.
inline constexpr int kCourse[15] = {kHedge,    kFiller, kBigTree, kFiller, kGardenWall, kFiller, kNoticeBoard, kFiller,
                                    kFountain, kFiller, kShop,    kFiller, kFlowerBed,  kFiller, kFinish};

// Where the companion hides: her frame's x relative to the piece's x when
// she is out of sight at its left edge (offset 0; she steps out to the
// left as the offset grows), and relative to the piece's right edge at its
// right edge (she steps out to the right).
inline constexpr int kHideLeftX = -22;
inline constexpr int kHideRightX = -106;

// Full-screen art uses palette entries 2 .. 235 only: 0 is the key, 1 the
// black fill, and 236 .. 255 never take part in the fades.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum class ScriptId : int {
  // One frame: the pieces shown once (on the middle layer), the figures
  // held until they get another script.
  House, Piece35, Piece36, Piece37, Piece38, Piece39, Piece40, Piece41, Piece42, Piece43,
  CompanionStand, CompanionWave, PeekRight, PeekLeft, HushRight, HushLeft, CompanionStandMiddle,
  CompanionWalkLeft, CompanionWalkRight, CompanionWalkLeftMiddle, CompanionWalkRightMiddle, CompanionOfferMiddle,
  CompanionCheer, CompanionGiggle,
  HeroineLast, HeroineCheer, HeroineFixed, HeroineDrink, HeroineLook, HeroineLaugh,
  // Animations.
  Run, Stop, Breath, React, React2, NoticeHold, ShopHold, Exclaim, Sweat, Notes,
  Balloons, Trophy, Bouquet, Timer, Preview,
  Count
};
inline constexpr int kScriptCount = static_cast<int>(ScriptId::Count);

// The one-shot of a piece's pattern (34 .. 43).
inline constexpr ScriptId PieceScript(int pattern) { return static_cast<ScriptId>(static_cast<int>(ScriptId::House) + pattern - kHouse); }

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewMask = 4 };

// The preview's frames: 64 x 64 at (64, 28), and the companion's two 28 x 60
// frames at (100, 30).
inline constexpr int kPreviewRunFrames = 6;
inline constexpr int kPreviewPatternCount = 14;

// The skeleton's settings: 30 slots; engine A whose erase pass runs in full
// screen only, moves of three bytes, three layers and keep flags.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::A;
  c.erasePassFullScreenOnly = true;
  c.moveOnlyThreeBytes = true;
  c.finishingErasesAgain = true;
  c.threeLayers = true;
  c.keepFlags = true;
  c.sheetWidth = kCanvasWidth;
  c.sheetHeight = kCanvasHeight;
  return c;
}

// The picture under the scenery, painted by the scene: the sky in bands
// from the top (darkest) down to 4/5 of the way to the ground line, then the
// fill (index 1) to the ground line; below it, row by row, the verge and the
// road (the last row repeated).
inline constexpr int kSkyBands = 6;
inline constexpr int kGroundRows = 128;

// --- generated (content_running) ---
extern const uint8_t kSkyColours[kSkyBands];
extern const uint8_t kGroundColours[kGroundRows];
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const saverhost::Pattern kPreviewPatterns[kPreviewPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace running
