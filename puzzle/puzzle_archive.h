#pragma once
// "puzzle.arc": a 32-bit entry count, a plain directory of 24-byte entries
// (16-byte NUL-padded name, stored size, offset) sorted by case-insensitive
// name, and bodies of a 32-bit decoded size followed by an LZSS stream.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"

namespace puzzle {

inline constexpr size_t kPuzzleHeaderBytes = 4;
inline constexpr size_t kPuzzleEntryBytes = 24;
inline constexpr size_t kPuzzleNameBytes = 16;
inline constexpr size_t kPuzzleBodyHeaderBytes = 4;
// No entry of the archive decodes to more than this.
inline constexpr uint32_t kMaxDecodedBytes = 4u << 20;

struct PuzzleArcEntry {
  std::string name;  // up to the first NUL, at most 16 bytes
  uint32_t size = 0;    // stored size, the 4-byte decoded size included
  uint32_t offset = 0;  // of the body, from the start of the file
};

// The directory order: bytes compared one by one with ASCII letters as lower
// case; a name that is a prefix of another sorts first.
int CompareNames(std::string_view a, std::string_view b);

// Entry `index` of the directory; false when the count does not fit the file
// or the index is past it.
bool ReadDirectoryEntry(formats::RandomAccessFile& file, uint32_t index, PuzzleArcEntry& out, std::string* error);
// The count, checked against the file's size (24 bytes an entry after the count).
bool ReadEntryCount(formats::RandomAccessFile& file, uint32_t& count, std::string* error);

// Looks `name` up by binary search and decodes its body into `out`. False
// (with a reason) when the name is absent, or the entry is damaged: a stored
// size below 4, a body past the end of the file, a decoded size above
// kMaxDecodedBytes, or a stream that ends before the decoded size.
bool ReadPuzzleEntry(formats::RandomAccessFile& file, std::string_view name, std::vector<uint8_t>& out,
                     std::string* error);

// Decodes one body (decoded size, then the LZSS stream).
bool DecodeBody(const std::vector<uint8_t>& body, std::vector<uint8_t>& out, std::string* error);

}  // namespace puzzle
