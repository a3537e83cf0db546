#pragma once
// Virtual key codes as the programs of the collection know them.
#include <cstdint>

namespace platform::vk {
inline constexpr uint32_t kBack = 0x08;
inline constexpr uint32_t kTab = 0x09;
inline constexpr uint32_t kReturn = 0x0D;
inline constexpr uint32_t kShift = 0x10;
inline constexpr uint32_t kControl = 0x11;
inline constexpr uint32_t kMenu = 0x12;  // Alt
inline constexpr uint32_t kEscape = 0x1B;
inline constexpr uint32_t kSpace = 0x20;
inline constexpr uint32_t kLeft = 0x25;
inline constexpr uint32_t kUp = 0x26;
inline constexpr uint32_t kRight = 0x27;
inline constexpr uint32_t kDown = 0x28;
inline constexpr uint32_t kNumpad0 = 0x60;
inline constexpr uint32_t kNumpad2 = 0x62;
inline constexpr uint32_t kNumpad4 = 0x64;
inline constexpr uint32_t kNumpad6 = 0x66;
inline constexpr uint32_t kNumpad8 = 0x68;
inline constexpr uint32_t kF1 = 0x70;
inline constexpr uint32_t kF10 = 0x79;
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).
}  // namespace platform::vk
