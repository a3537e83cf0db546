// Any bytes as a puzzle archive: the entry count, every directory entry, a
// lookup of every stored name and of the saver's own names, and the decoded
// bodies as bitmaps.
#include <cstdlib>
#include <string>

#include "puzzle/bmp.h"
#include "puzzle/puzzle_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::MemoryFile file(std::span<const uint8_t>(data, size));
  std::vector<uint8_t> out;
  uint32_t count = 0;
  if (puzzle::ReadEntryCount(file, count, nullptr)) {
    if (uint64_t{count} * puzzle::kPuzzleEntryBytes + puzzle::kPuzzleHeaderBytes > size) std::abort();
    for (uint32_t i = 0; i < std::min<uint32_t>(count, 64); ++i) {
      puzzle::PuzzleArcEntry entry;
      if (!puzzle::ReadDirectoryEntry(file, i, entry, nullptr)) std::abort();
      if (entry.name.size() > puzzle::kPuzzleNameBytes) std::abort();
      if (puzzle::ReadPuzzleEntry(file, entry.name, out, nullptr)) {
        if (out.size() > puzzle::kMaxDecodedBytes) std::abort();
        puzzle::Bitmap8 bitmap;
        puzzle::ParseBitmap8(out, bitmap, nullptr);
      }
    }
  }
  for (const char* name : {"char.bmp", "puzzle1.bmp", "puzzle8.bmp", "", "zzzzzzzzzzzzzzzzzzzz"}) {
    puzzle::ReadPuzzleEntry(file, name, out, nullptr);
  }
  return 0;
}
