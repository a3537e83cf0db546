#pragma once
// What the graffiti saver and its content generator agree on: the sheets,
// the frames the scene names, the seven drawings with the strokes that paint
// them, the geometry of her walk and of the spray nozzle, the scripts and
// the archive's entries. The generator writes the pattern tables and the
// scripts (content_graffiti); the pictures go into PULKA.ARC.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "saverhost/scene.h"

namespace graffiti {

inline constexpr int kSheetWidth = 2200, kSheetHeight = 2400;
inline constexpr int kPreviewSheetWidth = 608, kPreviewSheetHeight = 224;
inline constexpr int kPatternCount = 125;
inline constexpr int kPreviewPatternCount = 8;
inline constexpr int kHeroineSize = 128;
inline constexpr int kSlotCount = 10;
inline constexpr int kHeroineSlot = 0;
inline constexpr uint8_t kWall = 16;       // the bare wall
inline constexpr int kFadeEntries = 236;   // palette entries 0 .. 235 fade in
inline constexpr int kInvalidationMargin = 64;
// The wall's own operation: a frame copied opaque onto the wall and the
// screen, without taking the previous one off first.
inline constexpr uint16_t kOpOntoWall = 0x50;

// The art uses entries 16 .. 235: 16 is the wall, 236 .. 255 never fade in.
inline constexpr int kFirstArtColour = 16, kEndArtColour = 236;

// Her frames.
enum Frame : int {
  kFrameIntro = 0,        // 0 .. 2
  kFrameShake = 6,
  kFramePoseA = 13,
  kFramePoseB = 14,
  kFrameStand = 96,
  kFramePoseUpper = 106,  // before a drawing comes alive in area 0 or 1
  kFramePoseLower = 107,  // ... in area 2 or 3
  kFramePoseDone = 115,   // at the right edge of a finished drawing
};
inline constexpr int WalkFrame(int direction, int i) { return 15 + 5 * direction + i; }
inline constexpr int SprayFrame(int direction, int i) { return 55 + 5 * direction + i; }
inline constexpr int kFramesPerDirection = 5;

// Directions of a line, clockwise from up.
enum Direction : int { kUp, kUpRight, kRight, kDownRight, kDown, kDownLeft, kLeft, kUpLeft };
inline constexpr int kDirections = 8;

// The direction of a line by the signs of dx and dy and the ratio |dy|/|dx|,
// in integers: below 1/2 horizontal, up to 3/2 diagonal, beyond vertical; a
// line with dx 0 goes straight up or down. A line of no length keeps
// `current`.
constexpr int LineDirection(int dx, int dy, int current) {
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (dx == 0 && dy == 0) return current;
  if (dx == 0) return dy < 0 ? kUp : kDown;
  if (2 * ay < ax) return dx > 0 ? kRight : kLeft;
  if (2 * ay <= 3 * ax) return dx > 0 ? (dy < 0 ? kUpRight : kDownRight) : (dy < 0 ? kUpLeft : kDownLeft);
  return dy < 0 ? kUp : kDown;
}

// A line walked pixel by pixel: its length is the count of steps along the
// longer axis; pixel k lies k steps along it, the other axis rounded.
struct Line {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Length() const { return std::max(std::abs(x1 - x0), std::abs(y1 - y0)); }
  // Pixel k (the end point once k reaches the length).
  void At(int k, int* x, int* y) const {
    const int n = Length();
    if (k >= n) {
      *x = x1;
      *y = y1;
      return;
    }
    auto along = [&](int from, int to) {
      const int d = to - from, ad = std::abs(d);
      const int off = (2 * k * ad + n) / (2 * n);
      return from + (d < 0 ? -off : off);
    };
    *x = along(x0, x1);
    *y = along(y0, y1);
  }
};
inline constexpr int kWalkStep = 4;  // pixels of the line per advance

// Where her can sprays, relative to her top-left corner, by direction.
struct NozzleRect {
  int x, y, width, height;
};
inline constexpr NozzleRect kNozzle[kDirections] = {
    {50, 122, 28, 10}, {44, 122, 20, 20}, {54, 108, 10, 28}, {44, 102, 20, 20},
    {50, 112, 28, 10}, {64, 102, 20, 20}, {64, 108, 10, 28}, {64, 122, 20, 20},
};
// The point of a stroke she stands over: her top-left is the point less this.
inline constexpr int kStandX = 64, kStandY = 122;

// The seven drawings: a picture pattern (its first frame; the next pattern
// shows the same picture, the one after it the second frame) and the strokes
// that paint it, each a list of points relative to the drawing's origin.
struct StrokePoint {
  int32_t x = 0, y = 0;
};
using Stroke = std::span<const StrokePoint>;
struct Drawing {
  int pattern = 0;
  int width = 0, height = 0;
  std::span<const Stroke> strokes;
};
inline constexpr int kDrawings = 7;
extern const Drawing kDrawingTable[kDrawings];
inline constexpr int kBareRightMargin = 16;  // columns of bare wall at a picture's right edge

enum class ScriptId : int {
  Walk0, Walk1, Walk2, Walk3, Walk4, Walk5, Walk6, Walk7,
  Spray0, Spray1, Spray2, Spray3, Spray4, Spray5, Spray6, Spray7,
  Intro, Pose, Stand, Shake, PoseUpper, PoseLower, PoseDone,
  Slide1, Slide2, Slide3, Slide4, Slide5, Slide6, Slide7,
  Preview,
};
inline constexpr int kScriptCount = 31;
inline constexpr ScriptId WalkScript(int d) { return static_cast<ScriptId>(static_cast<int>(ScriptId::Walk0) + d); }
inline constexpr ScriptId SprayScript(int d) { return static_cast<ScriptId>(static_cast<int>(ScriptId::Spray0) + d); }
inline constexpr ScriptId SlideScript(int drawing) {
  return static_cast<ScriptId>(static_cast<int>(ScriptId::Slide1) + drawing);
}
inline constexpr int kSlideHold = 8;    // ticks each frame of a sliding drawing stays
inline constexpr int kSlideStep = -16;  // pixels a sliding drawing moves per frame

// The archive and its entries.
inline constexpr const char* kArchiveName = "PULKA.ARC";
inline constexpr const char* kSetPicture[2] = {"pulka1.gp8", "pulka2.gp8"};
inline constexpr const char* kSetMask[2] = {"mask1.gp8", "mask2.gp8"};
inline constexpr const char* kPreviewPicture = "pre_pul.gp8";
inline constexpr const char* kPreviewMask = "pre_mask.gp8";

// The skeleton's settings: 10 slots stepped from the last down, engine B,
// the wall's own operation, a mask sheet of 2200 x 2400, and a repainted
// area 64 pixels wider than a frame on every side (the spray lands below her
// frame).
inline saverhost::SceneConfig SceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = kSlotCount;
  c.engine = saverhost::Engine::B;
  c.reverseStepOrder = true;
  c.extraOps = {{kOpOntoWall, 4}};
  c.maskSheet = true;
  c.sheetWidth = kSheetWidth;
  c.sheetHeight = kSheetHeight;
  c.invalidationMargin = kInvalidationMargin;
  return c;
}

// --- generated (content_graffiti) ---
extern const saverhost::Pattern kPatterns[kPatternCount];
extern const saverhost::Pattern kPreviewPatterns[kPreviewPatternCount];
extern const std::span<const uint8_t> kScripts[kScriptCount];

inline std::span<const uint8_t> Script(ScriptId id) { return kScripts[static_cast<int>(id)]; }

}  // namespace graffiti
