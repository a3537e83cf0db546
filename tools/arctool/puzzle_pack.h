#pragma once
// Building "puzzle.arc" (the packer side of puzzle/puzzle_archive.h): a plain
// directory of 24-byte entries sorted by case-insensitive name, bodies of the
// decoded size followed by the LZSS stream.
#include <cstdint>
#include <string>
#include <vector>

namespace arcpack {

struct PuzzlePackEntry {
  std::string name;  // stored as given: 1 to 16 printable ASCII bytes, no path separators
  std::vector<uint8_t> data;
};

// Sorts the entries by name and packs them. Refuses bad names, two names that
// differ only in case, an entry above the reader's size limit, and archives
// of 4 GiB or more.
bool PackPuzzle(std::vector<PuzzlePackEntry> entries, std::vector<uint8_t>* archive, std::string* error);

}  // namespace arcpack
