/*
 * Turns surface results into text and palette entries into the colour an 8-bit pixel shows.
 */
#include "platform/surfaces.h"

namespace platform {

const char* ToString(SurfaceResult r) {
  switch (r) {
    case SurfaceResult::Ok: return "ok";
    case SurfaceResult::Failed: return "failed";
    case SurfaceResult::InvalidParams: return "invalid parameters";
    case SurfaceResult::InvalidRect: return "rectangle outside the surface";
    case SurfaceResult::Unsupported: return "unsupported";
    case SurfaceResult::NotReady: return "no cooperative level set";
    case SurfaceResult::ExclusiveNeeded: return "needs the exclusive level";
    case SurfaceResult::NotFlippable: return "not flippable";
    case SurfaceResult::NoBackBuffer: return "no back buffer";
    case SurfaceResult::SurfaceLost: return "surface lost";
    case SurfaceResult::Locked: return "surface locked";
    case SurfaceResult::NotLocked: return "surface not locked";
    case SurfaceResult::OutOfMemory: return "out of memory";
    case SurfaceResult::InvalidObject: return "invalid object";
    case SurfaceResult::WindowSubclassed: return "window subclassed";
    case SurfaceResult::WindowAlreadySet: return "window already set";
    case SurfaceResult::ExclusiveAlreadySet: return "exclusive level already held";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown result";
}

Bgrx SystemColor(uint8_t index) {
  // Blue, green, red of entries 0–9, then of 246–255.
  static constexpr uint8_t kLow[10][3] = {{0, 0, 0},     {0, 0, 128},   {0, 128, 0},     {0, 128, 128},
                                          {128, 0, 0},   {128, 0, 128}, {128, 128, 0},   {192, 192, 192},
                                          {192, 220, 192}, {240, 202, 166}};
  static constexpr uint8_t kHigh[10][3] = {{240, 251, 255}, {164, 160, 160}, {128, 128, 128}, {0, 0, 255},
                                           {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},
                                           {255, 255, 0},   {255, 255, 255}};
  // Indices 10–245 match neither table and give a zero Bgrx; 250, for example, reads kHigh[4].
  const uint8_t* c = nullptr;
  if (index < 10) c = kLow[index];
  if (index >= 246) c = kHigh[index - 246];
  if (!c) return {};
  // The fourth byte is always 0.
  return {c[0], c[1], c[2], 0};
}

Bgrx ResolvePaletteEntry(const PaletteEntry& e) {
  // An explicit entry names a system colour by its red byte; green and blue are ignored.
  if (e.flags & kPaletteExplicit) return SystemColor(e.red);
  // Otherwise the entry's own colour, reordered to blue, green, red.
  return {e.blue, e.green, e.red, 0};
}

}  // namespace platform
