/*
 * A plain greedy LZSS encoder and three seeded generators of sample data: sprite-like figures,
 * word text and random bytes. EncodeGreedy puts kFirstWrite zero bytes in front of the input, so
 * matches can point back into those zeros. At each position it takes the longest match found
 * through hash chains and writes literals and matches with ItemWriter. Each generator seeds its
 * own mt19937, so the same arguments always give the same bytes.
 */
#include "tools/lzss/lzss_reference.h"

#include <algorithm>
#include <random>
#include <string>

#include "formats/lzss_items.h"

namespace lzss {

using namespace formats::lzss;

std::vector<uint8_t> EncodeGreedy(std::span<const uint8_t> input) {
  // Distances up to 4078: the part of the ring a classic encoder searches
  // (the other 18 positions hold its look-ahead).
  constexpr uint32_t kWindow = kRingSize - kMaxMatch;
  const size_t n = input.size();
  std::vector<uint8_t> text;
  text.reserve(kFirstWrite + n);
  text.assign(kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());

  // Exact longest match: hash chains of three-byte prefixes, walked to the window's end.
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  // `head` has 65536 entries because hash keeps the top 16 bits of a 32-bit product. `previous`
  // links each position to the one before it in the same chain. Chains run from newest to oldest,
  // so the walk can stop at the first candidate outside the window.
  std::vector<uint32_t> head(1 << 16, kNone);
  std::vector<uint32_t> previous(text.size(), kNone);
  auto hash = [&](size_t t) {
    return ((text[t] | text[t + 1] << 8 | text[t + 2] << 16) * 2654435761u) >> 16;
  };
  auto insert = [&](size_t t) {
    // Positions too close to the end to hold kMinMatch bytes are left out of the chains.
    if (t + kMinMatch > text.size()) return;
    uint32_t& h = head[hash(t)];
    previous[t] = h;
    h = static_cast<uint32_t>(t);
  };
  // The zero prefix is put into the chains first, so the first input bytes can match it.
  for (size_t t = 0; t < kFirstWrite; ++t) insert(t);

  std::vector<uint8_t> out;
  ItemWriter writer(&out);
  size_t t = kFirstWrite;
  while (t < text.size()) {
    const size_t limit = std::min<size_t>(kMaxMatch, text.size() - t);
    size_t best = 0, best_from = 0;
    if (limit >= kMinMatch) {
      // A matching hash does not mean matching bytes, so each candidate is compared byte by byte.
      // The walk stops early once a match reaches the limit, since nothing can be longer.
      for (uint32_t c = head[hash(t)]; c != kNone && t - c <= kWindow; c = previous[c]) {
        size_t len = 0;
        while (len < limit && text[c + len] == text[t + len]) ++len;
        if (len > best) {
          best = len;
          best_from = c;
          if (len == limit) break;
        }
      }
    }
    // Only matches of at least kMinMatch bytes are used; anything shorter becomes a single
    // literal.
    size_t step = best >= kMinMatch ? best : 1;
    if (step == 1) {
      writer.Literal(text[t]);
    } else {
      // Positions are stored as ring slots. With the 4096-byte ring implied by the window comment,
      // a text position of 5000 is stored as 904.
      writer.Match(static_cast<uint32_t>(best_from % kRingSize), static_cast<uint32_t>(best));
    }
    // Every position a match covers goes into the chains, so later searches can match inside it.
    for (size_t k = 0; k < step; ++k) insert(t + k);
    t += step;
  }
  return out;
}

std::vector<uint8_t> SampleSpriteSheet(uint32_t stride, uint32_t height, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> sheet(static_cast<size_t>(stride) * height, 0);
  constexpr uint32_t kCell = 96;
  // Only whole 96-pixel cells are drawn, so a strip narrower than a cell on the right or at the
  // bottom stays 0.
  for (uint32_t cy = 0; cy + kCell <= height; cy += kCell) {
    // One figure a row of cells: an ellipse body with shading bands, an
    // outline, a face; frames differ by a swing and a few stray pixels.
    const uint32_t base = 16 + rng() % 200;
    const int rx = 20 + static_cast<int>(rng() % 20), ry = 30 + static_cast<int>(rng() % 14);
    int frame = 0;
    for (uint32_t cx = 0; cx + kCell <= stride; cx += kCell, ++frame) {
      // Frames 0 to 7 give -2, -1, 0, 1, 2, 1, 0, -1 and then repeat, so the figure sways two
      // pixels each way.
      const int swing = (frame % 8 < 4 ? frame % 4 : 4 - frame % 4) - 2;
      const int mx = static_cast<int>(cx + kCell / 2) + swing, my = static_cast<int>(cy + kCell / 2);
      for (int y = my - ry - 1; y <= my + ry + 1; ++y) {
        for (int x = mx - rx - 1; x <= mx + rx + 1; ++x) {
          const double dx = double(x - mx) / rx, dy = double(y - my) / ry;
          const double d = dx * dx + dy * dy;
          uint8_t c = 0;
          // Inside d <= 0.85 the colour rises with dx + dy, giving a diagonal shading. The ring
          // between 0.85 and 1 gets base - 1 as an outline. Pixels that stay 0 are not written, so
          // the background is kept.
          if (d <= 0.85) {
            c = static_cast<uint8_t>(base + static_cast<int>((dx + dy + 2) * 2));
          } else if (d <= 1.0) {
            c = static_cast<uint8_t>(base - 1);
          }
          if (c && y > my - ry / 2 && y < my - ry / 3 && (x == mx - rx / 3 || x == mx + rx / 3)) c = 1;
          if (c) sheet[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = c;
        }
      }
      // Six random pixels per cell, at random places and of random colours, make the frames
      // differ.
      for (int k = 0; k < 6; ++k) {
        uint32_t x = cx + rng() % kCell, y = cy + rng() % kCell;
        sheet[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(rng());
      }
    }
  }
  return sheet;
}

std::vector<uint8_t> SampleText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {
      "the",   "picture", "saver",  "window", "palette", "colour", "screen", "archive", "entry", "name",
      "of",    "and",     "a",      "to",     "in",      "is",     "it",     "that",    "with",  "for",
      "when",  "every",   "frame",  "tick",   "scene",   "figure", "tile",   "board",   "music", "voice",
      "fades", "draws",   "reads",  "walks",  "throws",  "runs",   "waits",  "shows",   "ends",  "starts"};
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < size) {
    text += kWords[rng() % std::size(kWords)];
    uint32_t r = rng() % 16;
    // One word in 16 ends a sentence with ".\r\n", one in 16 is followed by ", ", and the rest by
    // a space.
    text += r == 0 ? ".\r\n" : r == 1 ? ", " : " ";
  }
  // The text is cut to exactly `size` bytes, even in the middle of a word.
  text.resize(size);
  return {text.begin(), text.end()};
}

std::vector<uint8_t> SampleRandom(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

}  // namespace lzss
