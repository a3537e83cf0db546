#pragma once
// The variable block: 4096 bytes that hold all of a script's state and are
// also the content of a save file. All values are little-endian.
//
//   offset  size  content
//        0   128  current script file name, NUL-terminated
//      128  2048  flags 0-2047, one byte each
//     2176     4  address of 16-bit array 0 (the address of offset 2232)
//     2180    52  16-bit registers A-Z (0-25)
//     2232    52  16-bit system variables 0-25 (16-bit array 0 starts here)
//     2284   104  32-bit registers dwA-dwZ (0-25)
//     2388    44  32-bit system variables 0-10 (32-bit array 0 starts here)
//     2432   800  shared area (32-bit array 0 elements 11-210)
//     3232   864  free area for script arrays
//
// The areas are contiguous and register, flag and array numbers are not
// bounded by their area: 16-bit register 26 is 16-bit system variable 0, and
// scripts rely on that. What is bounded is the block itself: a reference whose
// bytes do not lie inside it (or, for 32-bit arrays 1-255, inside one area of
// engine memory) is a fatal script error.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/memory.h"
#include "launcher/services.h"

namespace launcher {

inline constexpr size_t kBlockBytes = 4096;

namespace block {
inline constexpr uint32_t kName = 0;
inline constexpr uint32_t kNameBytes = 128;
inline constexpr uint32_t kFlags = 128;
inline constexpr uint32_t kFlagCount = 2048;
inline constexpr uint32_t kWordArray0Address = 2176;
inline constexpr uint32_t kReg16 = 2180;
inline constexpr uint32_t kSys16 = 2232;
inline constexpr uint32_t kReg32 = 2284;
inline constexpr uint32_t kSys32 = 2388;
inline constexpr uint32_t kShared = 2432;
inline constexpr uint32_t kSharedBytes = 800;
inline constexpr uint32_t kFree = 3232;
}  // namespace block

// Register numbers the engine itself uses.
inline constexpr uint32_t kRegR = 17;  // 32-bit dwR: the message-log entry
inline constexpr uint32_t kRegS = 18;  // 16-bit S: results; 32-bit dwS: input tests

// 16-bit system variables (16-bit array 0).
enum Sys16Var : uint32_t {
  kSysFreeArea = 0,
  kSysTextPage = 1,
  kSysControlFlags = 3,
  kSysMouseX = 4,
  kSysMouseY = 5,
  kSysTextLeft = 6,
  kSysTextTop = 7,
  kSysTextRight = 8,
  kSysTextBottom = 9,
  kSysCursorX = 10,
  kSysCursorY = 11,
  kSysTextColours = 12,
  kSysNumberFormat = 13,
  kSysFontWidth = 14,
  kSysFontHeight = 15,
  kSysTextStyle = 16,
  kSysAdvanceX = 17,
  kSysAdvanceY = 18,
  kSysPictureX = 19,
  kSysPictureY = 20,
  kSysPictureWidth = 21,
  kSysPictureHeight = 22,
  kSysTransparent = 23,
  kSysMenuItems = 24,
  kSysFoundItem = 25,
};

// 32-bit system variables (32-bit array 0).
enum Sys32Var : uint32_t {
  kSysBlockAddress = 0,
  kSysScratchOffset = 1,  // script-memory offset of the scratch area for pictures
  kSysAnimationOffset = 2,
  kSysMapOffset = 3,
  kSysMapObjectsOffset = 4,
  kSysMapEventsOffset = 5,
  kSysHitTableOffset = 6,
  kSysScriptAddress = 7,
  kSysMenuSlotsAddress = 8,
  kSysMenuItemsAddress = 9,
  kSysMapViewAddress = 10,
};

// Control flags (16-bit system variable 3); the initial value is 0x0F.
inline constexpr uint16_t kControlMenuDone = 0x08;
inline constexpr uint16_t kControlRestart = 0x10;
inline constexpr uint16_t kControlLogging = 0x20;
inline constexpr uint16_t kControlRecording = 0x40;
inline constexpr uint16_t kControlLogJump = 0x80;

// The ways scripts address the block.
enum class VarKind : uint8_t {
  Flag,        // flag n (a byte)
  Reg16,       // 16-bit register n
  Reg32,       // 32-bit register n
  ByteArray,   // byte array n element i: block offset (16-bit register n) + i
  WordArray,   // 16-bit array 0: offset 2232 + 2i; n >= 1: (16-bit register n-1) + 2i
  DwordArray,  // 32-bit array 0: offset 2388 + 4i; n >= 1: address (32-bit register n-1) + 4i
};

struct VarRef {
  VarKind kind = VarKind::Flag;
  uint32_t number = 0;
  uint32_t index = 0;  // arrays only
};

class Variables {
 public:
  // Maps the block at kVariableBlockAddress in `addresses`.
  Variables(AddressSpace& addresses, FatalReporter& fatal);
  ~Variables();
  Variables(const Variables&) = delete;
  Variables& operator=(const Variables&) = delete;

  // The state at start: the block zeroed, then the address values and the
  // initial system variables (control flags 0x0F, text window 0,0-640,480,
  // colours 0x0102, font and advances 16x16, free area 3232).
  void Reset();
  // Writes the address-valued entries and 16-bit system variable 0 again
  // (after a saved block was loaded over the block).
  void EstablishAddresses();

  // Reads or writes what a reference designates (stores keep the low 8, 16
  // or 32 bits). A reference outside the block or engine memory reports a
  // fatal script error: null or false.
  std::optional<uint32_t> Get(const VarRef& ref);
  bool Set(const VarRef& ref, uint32_t value);

  // The engine's own places, always inside the block.
  uint16_t Sys16(Sys16Var n) const { return static_cast<uint16_t>(Load(block::kSys16 + 2 * n, 2)); }
  void SetSys16(Sys16Var n, uint16_t v) { Store(block::kSys16 + 2 * n, 2, v); }
  uint32_t Sys32(Sys32Var n) const { return Load(block::kSys32 + 4 * n, 4); }
  void SetSys32(Sys32Var n, uint32_t v) { Store(block::kSys32 + 4 * n, 4, v); }
  uint16_t Reg16(uint32_t n) const { return n < 26 ? static_cast<uint16_t>(Load(block::kReg16 + 2 * n, 2)) : 0; }
  void SetReg16(uint32_t n, uint16_t v) {
    if (n < 26) Store(block::kReg16 + 2 * n, 2, v);
  }
  uint32_t Reg32(uint32_t n) const { return n < 26 ? Load(block::kReg32 + 4 * n, 4) : 0; }
  void SetReg32(uint32_t n, uint32_t v) {
    if (n < 26) Store(block::kReg32 + 4 * n, 4, v);
  }
  uint16_t ControlFlags() const { return Sys16(kSysControlFlags); }
  void SetControlFlags(uint16_t v) { SetSys16(kSysControlFlags, v); }

  // The current script name (bytes 0-127); a longer name is cut to 127 bytes.
  std::string ScriptName() const;
  void SetScriptName(std::string_view name);

  std::array<uint8_t, kBlockBytes>& bytes() { return block_; }
  const std::array<uint8_t, kBlockBytes>& bytes() const { return block_; }

 private:
  uint32_t Load(uint32_t offset, unsigned width) const { return LoadLe(block_.data() + offset, width); }
  void Store(uint32_t offset, unsigned width, uint32_t v) { StoreLe(block_.data() + offset, width, v); }
  // Where a reference lies and how wide it is; null (after the fatal report) when outside.
  uint8_t* Locate(const VarRef& ref, unsigned* width);

  std::array<uint8_t, kBlockBytes> block_{};
  AddressSpace& addresses_;
  FatalReporter& fatal_;
};

}  // namespace launcher
