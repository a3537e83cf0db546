#pragma once
// Checks of a scene run for a long time, in memory: how long the picture it
// shows ever stays still (a scene whose actor walks on for good, or whose
// phase nobody runs, stalls), and whether the back buffer is what the
// background and the actors' frames make (nothing of an actor left behind,
// no hole in one).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "formats/canvas.h"
#include "saverhost/scene.h"
#include "tests/support/sanitized.h"

namespace testsupport {

// How long a long run of a scene in memory lasts, and how often a test that
// compares the whole screen after every tick does it, with and without the
// sanitizers.
inline constexpr uint64_t kSceneLongRunMs = kSanitized ? 3 * 60 * 1000 : 60 * 60 * 1000;  // a few minutes, or an hour
inline constexpr int kScreenCheckEvery = kSanitized ? 4 : 1;

struct SceneWatch {
  uint64_t ticks = 0;
  uint64_t longestStillMs = 0;  // the longest time between two samples that showed a change
};

// Ticks the scene for `ms` of time at `periodMs` a tick. Every `sampleMs` it
// compares what is shown (the back buffer and the colours) with the sample
// before; a change between two samples that undoes itself is not seen, so the
// figure can only be too long, never too short.
inline SceneWatch WatchScene(saverhost::Scene& scene, uint32_t periodMs, uint64_t ms, uint32_t sampleMs = 1000) {
  SceneWatch w;
  auto shown = [&] {
    const formats::Canvas& back = scene.backBuffer();
    std::vector<uint8_t> s(back.bits, back.bits + static_cast<size_t>(back.stride) * back.height);
    for (const auto& e : scene.display().palette().current) s.insert(s.end(), {e.red, e.green, e.blue});
    return s;
  };
  std::vector<uint8_t> last = shown();
  uint64_t lastChange = 0, nextSample = sampleMs;
  for (uint64_t t = periodMs; t <= ms; t += periodMs) {
    scene.Tick();
    ++w.ticks;
    if (t < nextSample) continue;
    nextSample += sampleMs;
    std::vector<uint8_t> now = shown();
    if (now != last) {
      w.longestStillMs = std::max(w.longestStillMs, t - lastChange);
      lastChange = t;
      last.swap(now);
    }
  }
  w.longestStillMs = std::max(w.longestStillMs, ms - lastChange);
  return w;
}

// The areas worth comparing after a tick: where each actor with a frame drew
// (its dirty rectangle), and the whole screen every `wholeEvery` ticks.
inline std::vector<platform::Rect> AreasToCheck(const saverhost::Scene& scene, int tick, int wholeEvery = 100) {
  if (tick % wholeEvery == 0) return {{0, 0, scene.backBuffer().stride, scene.backBuffer().height}};
  std::vector<platform::Rect> areas;
  for (int s = 0; s < scene.config().slotCount; ++s)
    if (scene.slot(s).pattern != scene.config().noPattern) areas.push_back(scene.dirty(s));
  return areas;
}

// The pixels of `area` where the back buffer differs from the background with
// the current frame of every slot `shown` names drawn keyed over it in slot
// order, each where it was drawn (the slot's previous position). `sheet` is
// the sprite sheet, rows top-down, `sheetWidth` wide. The first difference is
// described in `first`.
inline int ScreenMismatches(const saverhost::Scene& scene, std::span<const saverhost::Pattern> patterns,
                            const std::vector<uint8_t>& sheet, int sheetWidth, const std::function<bool(int slot)>& shown,
                            int left, int top, int right, int bottom, std::string* first = nullptr) {
  const formats::Canvas& back = scene.backBuffer();
  const formats::Canvas& background = scene.background();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min<int>(right, back.stride);
  bottom = std::min<int>(bottom, back.height);
  std::vector<int> slots;
  for (int s = 0; s < scene.config().slotCount; ++s)
    if (scene.slot(s).pattern != scene.config().noPattern && shown(s)) slots.push_back(s);
  int mismatches = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint8_t want = *formats::PixelAddress(background, x, y);
      int from = -1;
      for (int s : slots) {
        const saverhost::ActorSlot& a = scene.slot(s);
        const saverhost::Pattern& p = patterns[a.pattern];
        const int fx = x - (a.prevX + p.ox), fy = y - (a.prevY + p.oy);
        if (fx < 0 || fy < 0 || fx >= p.width || fy >= p.height) continue;
        if (uint8_t v = sheet[static_cast<size_t>(p.sy + fy) * sheetWidth + p.sx + fx]) {
          want = v;
          from = s;
        }
      }
      const uint8_t got = *formats::PixelAddress(back, x, y);
      if (got == want) continue;
      if (mismatches++ == 0 && first) {
        std::ostringstream text;
        text << "(" << x << ", " << y << ") shows " << int(got) << ", not " << int(want) << " of ";
        if (from >= 0) {
          text << "slot " << from;
        } else {
          text << "the background";
        }
        *first = text.str();
      }
    }
  return mismatches;
}

}  // namespace testsupport
