#pragma once
// Yardsticks for the encoder: a plain greedy longest-match encoder (what a
// classic binary-tree LZSS encoder produces: at every step the longest match
// within the ring, else a literal) and sample inputs of the kinds the
// collection stores (sprite sheets, text, incompressible bytes).
#include <cstdint>
#include <span>
#include <vector>

namespace lzss {

std::vector<uint8_t> EncodeGreedy(std::span<const uint8_t> input);

// An 8-bit sprite sheet, rows of stride bytes: figures on a transparent
// (index 0) background, each row of cells the frames of one figure.
std::vector<uint8_t> SampleSpriteSheet(uint32_t stride, uint32_t height, uint32_t seed);
// Words, spaces, punctuation and line breaks.
std::vector<uint8_t> SampleText(size_t size, uint32_t seed);
std::vector<uint8_t> SampleRandom(size_t size, uint32_t seed);

}  // namespace lzss
