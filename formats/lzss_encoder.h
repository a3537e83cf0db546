#pragma once
// LZSS encoder for the system's stream format (4096-byte ring that starts
// zero-filled, first write position 4078, matches of 3 to 18 bytes).
//
// Every position's longest match is looked for (formats/lzss_match_finder.h:
// runs and near copies known at once, chains of strings with the same start
// walked a bounded number of steps), and the items are then chosen by an
// optimal parse (fewest bits: 9 for a literal, 17 for a match). On the
// build's pictures the output is about 0.5% smaller than a greedy
// longest-match encoder's. The input is parsed in blocks of 256 KB, several
// at once on a machine with several cores: each block's finder first takes
// the 4 KB before it, so its matches may reach back across the join, and the
// blocks join into one stream. Block edges do not depend on the number of
// threads: the output is the same everywhere. Matches refer only to ring
// positions the decoder has written or that it starts as zeros (0–4077).
#include <cstdint>
#include <span>
#include <vector>

namespace formats::lzss {

// Parses on as many threads as the machine has cores.
std::vector<uint8_t> Encode(std::span<const uint8_t> input);
// Parses on `threads` threads (at least one); the output does not depend on it.
std::vector<uint8_t> Encode(std::span<const uint8_t> input, unsigned threads);

}  // namespace formats::lzss
