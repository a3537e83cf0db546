#pragma once
// The picture a three-layer scene's slots should make, composed afresh from
// the clean layer and the slots' current frames, to compare with the layers
// the scene keeps up tick by tick.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/canvas.h"
#include "saverhost/scene.h"

namespace testsupport {

struct Composition {
  int width = 0, height = 0;
  std::vector<uint8_t> middle, back;  // rows top-down
  uint8_t Middle(int x, int y) const { return middle[static_cast<size_t>(y) * width + x]; }
  uint8_t Back(int x, int y) const { return back[static_cast<size_t>(y) * width + x]; }
};

// The middle layer is the clean layer with every middle-layer frame keyed over
// it in slot order. The back buffer starts as the middle layer; then, in slot
// order, each back-buffer frame is drawn in its mode (keyed, copied, or
// composed over the middle layer) and each running middle-layer slot shows its
// rectangle of the middle layer again, which covers back-buffer frames of
// lower slots. A frame counts where `shown` says (by default: every slot with
// a current pattern, running or not), at the place it was drawn.
inline Composition Compose(const saverhost::Scene& scene, const std::function<bool(int)>& shown = {}) {
  const formats::Canvas& clean = scene.cleanLayer();
  Composition out;
  out.width = clean.stride;
  out.height = clean.height;
  out.middle.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.middle[static_cast<size_t>(y) * out.width], formats::PixelAddress(clean, 0, y), out.width);
  const int slots = scene.config().slotCount;
  auto present = [&](int i) {
    if (scene.slot(i).pattern == scene.config().noPattern) return false;
    return shown ? shown(i) : true;
  };
  const formats::Canvas& sprites = scene.spriteSheet();
  auto each = [&](int i, auto&& pixel) {
    const saverhost::ActorSlot& s = scene.slot(i);
    saverhost::Scene::Clipped c = scene.ClipToCanvas(s.pattern, s.prevX, s.prevY);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        pixel(c.dx + x, c.dy + y, *formats::PixelAddress(sprites, c.sx + x, c.sy + y));
  };
  for (int i = 0; i < slots; ++i)
    if (present(i) && scene.slot(i).onMiddle)
      each(i, [&](int x, int y, uint8_t v) {
        if (v) out.middle[static_cast<size_t>(y) * out.width + x] = v;
      });
  out.back = out.middle;
  for (int i = 0; i < slots; ++i) {
    if (!present(i)) continue;
    const saverhost::ActorSlot& s = scene.slot(i);
    if (s.onMiddle && s.state == saverhost::kSlotFree) continue;
    each(i, [&](int x, int y, uint8_t v) {
      const size_t at = static_cast<size_t>(y) * out.width + x;
      if (s.onMiddle) {
        out.back[at] = out.middle[at];
      } else if (s.mode == saverhost::kBlitCompose) {
        out.back[at] = v ? v : out.middle[at];
      } else if (s.mode == saverhost::kBlitCopy) {
        out.back[at] = v;
      } else if (v) {
        out.back[at] = v;
      }
    });
  }
  return out;
}

// Where a canvas differs from a composed layer ("" when nowhere).
inline std::string FirstDifference(const formats::Canvas& canvas, const std::vector<uint8_t>& want, const char* what) {
  for (int y = 0; y < canvas.height; ++y) {
    if (std::memcmp(formats::PixelAddress(canvas, 0, y), &want[static_cast<size_t>(y) * canvas.stride], canvas.stride) == 0) continue;
    for (int x = 0; x < canvas.stride; ++x) {
      uint8_t got = *formats::PixelAddress(canvas, x, y), expected = want[static_cast<size_t>(y) * canvas.stride + x];
      if (got != expected)
        return std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
               ", composed " + std::to_string(expected);
    }
  }
  return "";
}

// Both layers checked: "" when the scene's layers are the composition.
inline std::string LayersDiffer(const saverhost::Scene& scene, const std::function<bool(int)>& shown = {}) {
  Composition c = Compose(scene, shown);
  std::string d = FirstDifference(scene.middleLayer(), c.middle, "middle layer");
  if (d.empty()) d = FirstDifference(scene.backBuffer(), c.back, "back buffer");
  return d;
}

}  // namespace testsupport
