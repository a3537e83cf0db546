#include "content/msgboard/scripts.h"

#include <string>

#include "content/msgboard/msgboard_content.h"

namespace msgboard {
namespace {

using namespace scriptkit;

// Frames in turn, each followed by a wait, round again.
Items Cycle(Item (*draw)(int, int, int), int base, std::initializer_list<int> ks, int wait) {
  Items out;
  for (int k : ks) out = out + Items{draw(base + k, 0, 0), Wait(wait)};
  return out + Items{Restart()};
}

}  // namespace

std::vector<int> PreviewDrawings() {
  // Walking in (patterns 0 .. 31, offsets 0 .. 28), turned to the viewer,
  // lifting, holding the sign up, lowering, waving, walking off (42 .. 56,
  // offsets to 56) and the blank that clears the last: every pattern.
  std::vector<int> d;
  for (int p = 0; p < 32; ++p) d.push_back(p);
  for (int p : {32, 33, 34, 35}) d.push_back(p);
  for (int i = 0; i < 14; ++i) d.push_back(36 + i % 2);
  for (int p = 38; p <= 57; ++p) d.push_back(p);
  return d;
}

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  for (int c = 0; c < kCarriers; ++c) {
    const int b = c * kPatternsPerCarrier;
    const std::string who = "carrier " + std::to_string(c) + " ";
    auto set = [&](int i, const char* name, Items items) { s[ScriptOf(c, i)] = {who + name, std::move(items)}; };
    set(0, "walking", Cycle(DrawMiddle, b, {0, 1, 2}, 2));
    for (int pose = 1; pose <= 5; ++pose) set(pose, "arrival pose", Cycle(DrawKeyed, b, {2 * pose + 1, 2 * pose + 2}, 2));
    set(6, "waiting", Cycle(DrawKeyed, b, {13, 14}, 9));
    set(7, "lifting",
        Repeat(4, {DrawKeyed(b + 15)}) + Repeat(4, {DrawKeyed(b + 16)}) + Items{DrawKeyed(b + 17), End()});
    set(8, "holding", Cycle(DrawKeyed, b, {18, 19}, 9));
    for (int i = 0; i < 5; ++i) set(9 + i, "lowering and turning", Cycle(DrawMiddle, b, {20 + 2 * i, 21 + 2 * i}, 2));
  }
  s[kTimerScript] = {"timer", {Wait(2), End()}};
  Items preview;
  const std::vector<int> drawings = PreviewDrawings();
  for (size_t i = 0; i < drawings.size(); ++i)
    preview = preview + Items{DrawComposed(drawings[i]), Wait(i + 1 == drawings.size() ? 55 : 2)};
  s[kPreviewScript] = {"preview", preview + Items{Restart()}};
  return s;
}

}  // namespace msgboard
