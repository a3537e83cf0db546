/*
 * Keeps a list of mapped areas, each a base and a byte span. Map refuses base 0, any area that
 * would pass 2^32 and any overlap; Resolve scans the areas in order for one that holds the whole
 * requested range.
 */
#include "launcher/memory.h"

#include <algorithm>

namespace launcher {

bool AddressSpace::Map(uint32_t base, std::span<uint8_t> bytes) {
  const uint64_t end = uint64_t{base} + bytes.size();
  if (base == 0 || end > (uint64_t{1} << 32)) return false;
  for (const Area& a : areas_) {
    const uint64_t aEnd = uint64_t{a.base} + a.bytes.size();
    // Half-open ranges: an area at 0x10000 of 0x100 bytes ends where one at 0x10100 may begin.
    if (base < aEnd && a.base < end) return false;
  }
  areas_.push_back({base, bytes});
  return true;
}

void AddressSpace::Unmap(uint32_t base) {
  std::erase_if(areas_, [base](const Area& a) { return a.base == base; });
}

uint8_t* AddressSpace::Resolve(uint32_t address, size_t length) const {
  for (const Area& a : areas_) {
    if (address < a.base) continue;
    // Computed in 64 bits, so offset + length cannot wrap before the comparison.
    const uint64_t offset = address - a.base;
    if (offset + length <= a.bytes.size()) return a.bytes.data() + offset;
  }
  return nullptr;
}

}  // namespace launcher
