#pragma once
// ".ARC" archives built byte for byte, with any names, sizes and offsets,
// also those the packer refuses.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/archive.h"

namespace testsupport {

struct RawEntry {
  std::string name;  // stored as given (up to 12 bytes)
  std::string data;
  // When set, the directory claims these instead of the data's place.
  int64_t offset = -1;
  int64_t size = -1;
};

// Count, scrambled directory, then every entry's data in order.
inline std::string BuildArchive(const std::vector<RawEntry>& entries) {
  std::string out(4 + 20 * entries.size(), '\0');
  const auto count = static_cast<uint32_t>(entries.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(count >> (8 * i));
  for (size_t i = 0; i < entries.size(); ++i) {
    formats::ArcEntry e;
    for (size_t k = 0; k < entries[i].name.size() && k < 12; ++k) e.name[k] = static_cast<uint8_t>(entries[i].name[k]);
    e.offset = static_cast<uint32_t>(entries[i].offset >= 0 ? entries[i].offset : static_cast<int64_t>(out.size()));
    e.size = static_cast<uint32_t>(entries[i].size >= 0 ? entries[i].size : static_cast<int64_t>(entries[i].data.size()));
    std::array<uint8_t, 20> stored;
    formats::ScrambleEntry(e, stored);
    out.replace(4 + 20 * i, 20, reinterpret_cast<const char*>(stored.data()), 20);
    out += entries[i].data;
  }
  return out;
}

}  // namespace testsupport
