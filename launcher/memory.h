#pragma once
// Engine memory as the scripts address it. Scripts hold 32-bit addresses of
// engine memory (the variable block, script memory, the menu tables, the map
// view record), add byte offsets to them and hand them back. Each area has a
// fixed place in one flat 32-bit numbering; address + n is the byte n places
// further in the same area, and an access that leaves its area is refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace launcher {

// Script memory: script files load at offset 0; offsets from 0x300000 on are
// the engine's scratch area for code it generates itself.
inline constexpr size_t kScriptMemoryBytes = 3149824;
inline constexpr uint32_t kScriptScratchOffset = 0x300000;

// Where the areas lie in the 32-bit numbering. 0 is never a valid address.
inline constexpr uint32_t kVariableBlockAddress = 0x00010000;
inline constexpr uint32_t kMenuSlotsAddress = 0x00020000;  // 50 slot addresses
inline constexpr uint32_t kMenuItemsAddress = 0x00021000;  // the item list
inline constexpr uint32_t kMapViewAddress = 0x00022000;    // the map view record
inline constexpr uint32_t kScriptMemoryAddress = 0x01000000;

class AddressSpace {
 public:
  // Makes `bytes` reachable from `base` on. False when the area would wrap
  // past 2^32 or overlap an area already mapped.
  bool Map(uint32_t base, std::span<uint8_t> bytes);
  void Unmap(uint32_t base);

  // The `length` bytes from `address` on when they lie inside one area, else null.
  uint8_t* Resolve(uint32_t address, size_t length) const;

 private:
  struct Area {
    uint32_t base;
    std::span<uint8_t> bytes;
  };
  std::vector<Area> areas_;
};

// The byte area scripts are loaded into and run from, allocated once.
class ScriptMemory {
 public:
  ScriptMemory() : bytes_(kScriptMemoryBytes, 0) {}
  std::span<uint8_t> bytes() { return bytes_; }
  // The room from `offset` to the end (empty when the offset lies past it).
  std::span<uint8_t> RoomFrom(uint32_t offset) {
    return offset < bytes_.size() ? std::span<uint8_t>(bytes_).subspan(offset) : std::span<uint8_t>();
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Little-endian loads and stores of 8, 16 and 32 bits.
inline uint32_t LoadLe(const uint8_t* p, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
inline void StoreLe(uint8_t* p, unsigned width, uint32_t v) {
  for (unsigned i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace launcher
