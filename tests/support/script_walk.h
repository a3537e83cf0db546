#pragma once
// A script read the way the engine reads it: the patterns it draws, in
// order, its holds, its moves added up, and whether it restarts or ends.
#include <cstdint>
#include <span>
#include <vector>

#include "saverhost/scene.h"

namespace testsupport {

struct WalkedScript {
  std::vector<int> drawn, holds;
  int dx = 0, dy = 0;
  bool restarts = false;
};

// Engine A's moves carry an unused item before their offsets; engine B's
// do not.
inline WalkedScript WalkScript(std::span<const uint8_t> s, saverhost::Engine engine) {
  WalkedScript w;
  for (size_t i = 0; i < s.size();) {
    const uint8_t op = s[i];
    if (op == saverhost::kOpWait) {
      w.holds.push_back(s[i + 1]);
      i += 2;
    } else if (op == saverhost::kOpEnd || op == saverhost::kOpRestart) {
      w.restarts = op == saverhost::kOpRestart;
      break;
    } else {
      const bool draw = op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed;
      const size_t length = draw || engine == saverhost::Engine::A ? 4 : 3;
      if (draw) w.drawn.push_back(s[i + 1]);
      w.dx += static_cast<int8_t>(s[i + length - 2]);
      w.dy += static_cast<int8_t>(s[i + length - 1]);
      i += length;
    }
  }
  return w;
}

}  // namespace testsupport
