// Any bytes as a ".a" animation file: either it is refused, or every table
// stays within what a player holds, and writing it gives the same bytes back.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "formats/anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  formats::AnimFile anim;
  std::string error;
  if (!formats::ParseAnim(bytes, &anim, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (anim.cells.size() > formats::kAnimMaxCells) std::abort();
  for (const std::vector<uint8_t>& t : anim.tracks) {
    if (t.size() > formats::kAnimMaxScript) std::abort();
  }
  std::vector<uint8_t> again;
  if (!formats::WriteAnim(anim, &again, &error)) std::abort();
  // Offsets are written again from track 0's and the scripts' lengths: the same bytes.
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
  formats::AnimFile back;
  if (!formats::ParseAnim(again, &back, &error) || !(back == anim)) std::abort();
  formats::CheckAnim(anim, 64, 64, 16, 16);
  return 0;
}
