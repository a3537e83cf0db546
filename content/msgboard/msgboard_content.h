#pragma once
// What the message-board saver and its content generator agree on: the
// sheets, the carriers' frames and where their signs lie, the scripts, the
// resource numbers and the colours the glyph writer uses.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace msgboard {

inline constexpr int kSheetWidth = 1856, kSheetHeight = 1664;        // the pictures
inline constexpr int kCanvasWidth = 2200, kCanvasHeight = 2200;      // the sheet canvases they are decoded into
inline constexpr int kPreviewSheetWidth = 928, kPreviewSheetHeight = 64;
inline constexpr int kCarriers = 13;
inline constexpr int kPatternsPerCarrier = 30;
inline constexpr int kPatternCount = kCarriers * kPatternsPerCarrier;  // 390
inline constexpr int kPreviewPatternCount = 58;
inline constexpr int kFrameWidth = 64, kFrameHeight = 128;
inline constexpr int kSlotCount = 30;

// The sheet column of a carrier's pattern k (0 .. 29); column 18 is not used.
inline constexpr int ColumnOf(int k) {
  return k <= 14 ? k : k == 15 ? 13 : k == 16 ? 15 : k <= 18 ? 16 : k == 19 ? 17 : k - 1;
}
inline constexpr int kSignColumnA = 16, kSignColumnB = 17;
// The sign's face in its frames: 48 x 48 at (8, 72) in column 16, at (8, 71) in column 17.
inline constexpr int kSignSize = 48;
inline constexpr int kSignX = 8, kSignYA = 72, kSignYB = 71;
// The glyph writer's colours: ink where a character is set, the face elsewhere.
inline constexpr uint8_t kSignInk = 16, kSignFace = 230;

// The carriers' scripts s0 .. s13, then the timer and the preview.
inline constexpr int kCarrierScripts = 14;
inline constexpr int kTimerScript = kCarriers * kCarrierScripts;       // 182
inline constexpr int kPreviewScript = kTimerScript + 1;                // 183
inline constexpr int kScriptCount = kPreviewScript + 1;                // 184
inline constexpr int ScriptOf(int carrier, int s) { return carrier * kCarrierScripts + s; }

// Full-screen art uses palette entries 2 .. 235: 0 is the key, 1 the fill,
// and 236 .. 255 never take part in the fades.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewMask = 4 };

// The skeleton's settings: 30 slots, engine B with 16-bit word items, three
// layers and redraw flags, no pattern 0xFFFF.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.wordItems = true;
  c.threeLayers = true;
  c.redrawFlags = true;
  c.noPattern = 0xFFFF;
  c.sheetWidth = kCanvasWidth;
  c.sheetHeight = kCanvasHeight;
  return c;
}

// --- generated (content_msgboard) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const saverhost::Pattern kPreviewPatterns[kPreviewPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

}  // namespace msgboard
