#pragma once
// The scrambling of ".ARC" directory entries. Every reader and writer of these
// archives (the saver host, the launcher, the packer) takes its masks from here;
// changing a value makes every existing archive unreadable.
#include <cstdint>

namespace formats {

inline constexpr uint8_t kArcNameMask = 0xA7;          // each of the 12 name bytes
inline constexpr uint32_t kArcSizeMask = 0x3C95E14Bu;  // the size field
inline constexpr uint32_t kArcOffsetMask = 0xD2687F19u;  // the offset field

}  // namespace formats
