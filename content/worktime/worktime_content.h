#pragma once
// What the worktime saver and its content generator agree on: the sheet
// sizes, the places and frames the scene names, the scripts, the resource
// numbers and the colour range of the art. The generator writes the pattern
// table and the scripts (content_worktime); the pictures are compiled-in
// resources.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace worktime {

inline constexpr int kSheetWidth = 2432, kSheetHeight = 880;
inline constexpr int kPreviewSheetWidth = 560, kPreviewSheetHeight = 128;
inline constexpr int kPatternCount = 208;
inline constexpr int kSlotCount = 10;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black

// The scene's own script operation: draw the current frame again, keyed, in
// place. One byte; it lets a script mark the moment before a draw as a cue.
inline constexpr uint8_t kOpRedraw = 0x85;

// Every frame lies inside the box of its kind, its top-left at the actor's
// position: the frames are trimmed on the sheet, their offsets say where
// they lie in the box.
struct Nominal {
  int width, height;
};
inline constexpr Nominal kCounterBox{104, 72};    // the main figure at the counter
inline constexpr Nominal kClosingBox{200, 128};   // the main figure in the closing scene
inline constexpr Nominal kSecondBox{128, 136};    // the second figures (shorter in act 1 and act 3)
inline constexpr Nominal kWalkerBox{128, 144};    // the customer and the closing runner
inline constexpr Nominal kTopBox{120, 120};       // the three top loops
inline constexpr Nominal kClosingTopBox{304, 88};  // the closing scene's top loop
inline constexpr Nominal kPreviewBox{64, 64};
inline constexpr int kPreviewX = 48, kPreviewY = 28;  // where the preview's frames lie in its window

// Frames the scene names.
enum Frame : int {
  kFrameColleagueLoop = 25,   // 25 .. 29: act 1's colleague at her first loop
  kCueBackToWorkAct1 = 44,    // act 1: the main figure goes back to work
  kCueLaughAct1 = 67,         // act 1: the main figure laughs
  kCueBackToWorkAct2 = 73,    // act 2
  kCueLaughAct2 = 81,         // act 2
  kFirstTopFrame = 154,       // 154 .. 162: three frames of each top loop
  kFirstWalkerFrame = 163,    // 163 .. 167 out, 168 .. 172 in, 173 stop, 174 .. 177 at the counter
  kCueServed = 176,           // the customer takes her bag: the main figure bows
  kFirstPreviewFrame = 178,   // 178 .. 192 on the preview's sheet
  kFirstPreviewLoopFrame = 179,
  kLastPreviewLoopFrame = 190,
  kFirstClosingTopFrame = 193,  // 193 .. 198
  kFirstRunnerFrame = 199,      // 199 .. 207: the closing scene's runner
};

// Full-screen art uses palette entries 2 .. 235 only: 0 is the key, 1 the
// black fill, and 236 .. 255 never take part in the fades.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum class ScriptId : int {
  // the main figure (slot 0)
  IdleA, IdleB, IdleC,
  // the customer (slot 3) and the closing runner
  WalkerIn, WalkerOut, WalkerStop, WalkerA, WalkerB, RunIn,
  // above (slot 2)
  TopClock, TopWindow, TopShelf, TopNight,
  Preview,
  // act 1's colleague (slot 1)
  Act1Loop, Act1Farewell, Act1Dusting, Act1Clock, Act1Leave, Act1WalkOff,
  // act 2's colleague
  Act2WalkIn, Act2Arrange, Act2Bow, Act2Wipe, Act2Taste, Act2Caught, Act2Share, Act2Lift, Act2Wait, Act2Stack, Act2Bye,
  Act2WalkOff,
  // act 3's colleague
  Act3WalkIn, Act3Look, Act3Sweep, Act3Wave, Act3SweepOn, Act3Find, Act3Show, Act3WalkOff,
};
inline constexpr int kScriptCount = 40;

enum Resource : uint32_t { kScenePicture = 1, kPreviewPicture = 2 };

// The skeleton's settings for this saver: 10 slots on engine A, one sprite
// sheet without a mask, the redraw operation, and the after-step hook
// called before a restart.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::A;
  c.maskSheet = false;
  c.afterStepBeforeRestart = true;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  c.extraOps = {{kOpRedraw, 1}};
  return c;
}

// --- generated (content_worktime) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace worktime
