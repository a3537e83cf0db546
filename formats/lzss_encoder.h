#pragma once
// LZSS encoder for the system's stream format (4096-byte ring that starts
// zero-filled, first write position 4078, matches of 3 to 18 bytes).
//
// Every position's longest match is found exactly with a binary-tree match
// finder, and the items are then chosen by an optimal parse (fewest bits:
// 9 for a literal, 17 for a match), so the output is never larger than a
// greedy longest-match encoder's. Matches refer only to ring positions the
// decoder has written or that it starts as zeros (0–4077). Deterministic.
#include <cstdint>
#include <span>
#include <vector>

namespace formats::lzss {

std::vector<uint8_t> Encode(std::span<const uint8_t> input);

}  // namespace formats::lzss
