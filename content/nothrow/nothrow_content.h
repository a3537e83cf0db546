#pragma once
// What the nothrow saver and its content generator agree on: the sheet, the
// frames the scene names, the scripts and the archive's entries. The
// generator writes the pattern table and the scripts (content_nothrow); the
// pictures go into KUVO.ARC.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace nothrow {

inline constexpr int kSheetWidth = 1664, kSheetHeight = 612;
inline constexpr int kPreviewSheetWidth = 456, kPreviewSheetHeight = 224;
inline constexpr int kPatternCount = 89;
inline constexpr int kSlotCount = 100;
inline constexpr int kFigureSize = 128;
inline constexpr int kFadeEntries = 236;
inline constexpr uint8_t kFill = 1;  // black; no background pixel uses it
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

// Her frames (0 .. 31), the companion's (32 .. 38) and the runner's (39 .. 43).
enum Frame : int {
  kFrameStand = 0,
  kFrameLookLeft = 1,
  kFrameLookRightA = 2,
  kFrameLookRightB = 3,
  kFrameYawn = 4,
  kFrameHum = 5,
  kFrameRunnerMood = 6,
  kFrameWave = 7,
  kFrameFidget = 8,        // 8 .. 11
  kFramePickUpHigh = 12,
  kFramePickUpLow = 13,
  kFrameCarry = 14,        // 14, 15
  kFrameHandOver = 16,     // 16, 17
  kFrameCatch = 18,        // 18, 19
  kFrameReach = 20,        // 20, 21
  kFrameThrowRight = 22,   // 22 .. 24
  kFrameThrowLeft = 25,    // 25 .. 27
  kFrameWalkRight = 28,    // 28, 29
  kFrameWalkLeft = 30,     // 30, 31
  kFrameCompanionIdle = 32,  // 32, 33
  kFrameCompanionSurprise = 34,
  kFrameCompanionPout = 35,
  kFrameCompanionLaugh = 36,
  kFrameCompanionDance = 37,  // 37, 38
  kFrameRunRight = 39,        // 39, 40
  kFrameRunLeft = 41,         // 41, 42
  kFrameSit = 43,
  kFigureFrames = 44,
  kFrameFirstThing = 44,      // thing in slot s: 44 + (s - 16); 44 and 45 are 64 x 64, the rest 64 x 56
  kFrameDrifter = 73,         // 73 .. 75, 168 x 96
  kFrameWalker = 76,          // 76, 77, 48 x 40
  kFrameFirstPreview = 78,    // 78 .. 88, on the preview sheet
};
inline constexpr int kThings = 29;
inline constexpr int kDrifterWidth = 168, kDrifterHeight = 96;
inline constexpr int kWalkerWidth = 48, kWalkerHeight = 40;
inline constexpr int ThingFrame(int slot) { return kFrameFirstThing + slot - 16; }
inline constexpr int ThingHeight(int slot) { return slot < 18 ? 64 : 56; }

enum class ScriptId : int {
  Stand, LookLeft, LookRightA, LookRightB, Yawn, Hum, RunnerMood, Fidget, PostThrow,
  PickUpHigh, PickUpLow, Carry, HandOver, HoldOut, Catch, Reach, ThrowRight, ThrowLeft, WalkRight, WalkLeft,
  CompanionIdle, Reaction1, Reaction2, Reaction3, CompanionLong,
  RunRight, RunLeft, RunnerSit,
  Drifter0, Drifter1, Drifter49, Walker, Thing,
  PreviewRoom, PreviewHeroine, PreviewRunner, PreviewCompanion,
};
inline constexpr int kScriptCount = 37;

// The archive and its entries.
inline constexpr const char* kArchiveName = "KUVO.ARC";
inline constexpr const char* kSetLetters = "abc";
inline constexpr const char* kPreviewSheet = "kuvop.gp8";
struct BackgroundSize {
  const char* prefix;
  int width, height;
};
// Largest first: the first that the screen holds in both directions.
inline constexpr BackgroundSize kBackgrounds[4] = {{"1280", 1280, 1024}, {"1024", 1024, 768}, {"800", 800, 600}, {"640", 640, 480}};

// The skeleton's settings: 100 slots, engine A, no mask sheet (erasing copies
// the background), a sheet of 1664 x 612.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::A;
  c.maskSheet = false;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_nothrow) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace nothrow
