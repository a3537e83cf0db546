#pragma once
// LZSS encoder for the system's stream format (4096-byte ring that starts
// zero-filled, first write position 4078, matches of 3 to 18 bytes).
//
// Every position's longest match is found exactly with a binary-tree match
// finder, and the items are then chosen by an optimal parse (fewest bits: 9
// for a literal, 17 for a match), so the output is never larger than a greedy
// longest-match encoder's. The input is parsed in blocks of 256 KB, several
// at once on a machine with several cores: each block's trees first take the
// 4 KB before it, so its matches are the ones a single pass finds, and the
// blocks join into one stream. Block edges do not depend on the number of
// cores: the output is the same everywhere. Matches refer only to ring
// positions the decoder has written or that it starts as zeros (0–4077).
#include <cstdint>
#include <span>
#include <vector>

namespace formats::lzss {

std::vector<uint8_t> Encode(std::span<const uint8_t> input);

}  // namespace formats::lzss
