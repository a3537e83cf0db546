#pragma once
// What the flowers saver and its content generator agree on: the sheet
// sizes, the frames the scene names, the scripts, the resource numbers and
// the colour range of the art. The generator writes the pattern table and
// the scripts (content_flowers); the pictures are compiled-in resources.
#include <cstdint>
#include <span>

#include "saverhost/scene.h"

namespace flowers {

inline constexpr int kSheetWidth = 1408, kSheetHeight = 600;
inline constexpr int kPreviewSheetWidth = 344, kPreviewSheetHeight = 168;
inline constexpr int kPatternCount = 156;
inline constexpr int kFigureSize = 128;                      // full-screen figure frames
inline constexpr int kFlowerWidth = 48, kFlowerHeight = 64;  // pattern 96
inline constexpr int kSlotCount = 30;

// Frames the scene's phases name.
enum Frame : int {
  kFramePoseC = 3,        // stamped after pose C (and after the first pose B)
  kFramePoseB = 7,        // stamped after the second pose B
  kFrameSmallEnd = 10,    // the flower the small effect leaves; stamped for good
  kFrameBloomEnd = 17,    // the full bloom
  kFrameGrow2End = 53,    // the flower grow 2 leaves; stamped for good
  kFrameKneel = 60,       // stamped while a butterfly rises and flies off
  kFrameGrow1End = 95,    // the flower grow 1 leaves; stamped for good
  kFrameFlower = 96,      // the flowers of the row
  kFirstPreviewFrame = 108,
};

// Full-screen art uses palette entries 2 .. 235 only: 0 is the key, 1 the
// black fill, and 236 .. 255 never take part in the fades.
inline constexpr int kFirstArtColour = 2, kEndArtColour = 236;

enum class ScriptId : int {
  Flower, Walk, Crouch, Kneel, PoseA, PoseB, PoseC, PoseD,
  Rise1, Rise2, Fly1, Fly2, Grow1, Grow2, Bloom, Sparkle, Small,
  Frame17, Frame10, Frame95, Frame53,
  Preview,
};
inline constexpr int kScriptCount = 22;

enum Resource : uint32_t { kScenePicture = 1, kSceneMask = 2, kPreviewPicture = 3, kPreviewMask = 4 };

// The skeleton's settings for this saver: 30 slots, engine B, sheets of 1408 x 600.
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  return c;
}

// --- generated (content_flowers) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace flowers
