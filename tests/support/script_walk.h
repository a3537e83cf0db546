#pragma once
// What an engine A script draws, in order, with its holds: for tests of the
// generated scripts.
#include <cstdint>
#include <span>
#include <vector>

#include "saverhost/scene.h"

namespace testsupport {

struct WalkedScript {
  std::vector<int> drawn, holds;
  bool restarts = false;
};

inline WalkedScript WalkScript(std::span<const uint8_t> s) {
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
      if (op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed) w.drawn.push_back(s[i + 1]);
      i += 4;
    }
  }
  return w;
}

}  // namespace testsupport
