/*
 * Implements the variable block that scripts and save files share: the 4096 bytes are mapped into
 * the engine's address space for the object's whole life, Reset gives them their start values, and
 * Get and Set turn a script reference into a byte place and width. Both go through Locate, which
 * picks the offset by kind, reads array base places from registers inside the block itself, and
 * reports a fatal script error (named by Describe) when the bytes fall outside. EstablishAddresses
 * must run again after a saved block is copied over the bytes, so the address values match this
 * run.
 */
#include "launcher/variables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace launcher {
namespace {

// Builds the Japanese name of a reference for fatal messages; array kinds also give the element
// index.
std::string Describe(const VarRef& ref) {
  char text[96];
  switch (ref.kind) {
    case VarKind::Flag:
      std::snprintf(text, sizeof text, "フラグ %u", ref.number);
      break;
    case VarKind::Reg16:
      std::snprintf(text, sizeof text, "16 ビットレジスタ %u", ref.number);
      break;
    case VarKind::Reg32:
      std::snprintf(text, sizeof text, "32 ビットレジスタ %u", ref.number);
      break;
    case VarKind::ByteArray:
      std::snprintf(text, sizeof text, "バイト配列 %u の要素 %u", ref.number, ref.index);
      break;
    case VarKind::WordArray:
      std::snprintf(text, sizeof text, "16 ビット配列 %u の要素 %u", ref.number, ref.index);
      break;
    case VarKind::DwordArray:
      std::snprintf(text, sizeof text, "32 ビット配列 %u の要素 %u", ref.number, ref.index);
      break;
  }
  return text;
}

}  // namespace

// The block stays mapped at kVariableBlockAddress until the destructor unmaps it, so engine
// addresses can reach block_ directly.
Variables::Variables(AddressSpace& addresses, FatalReporter& fatal) : addresses_(addresses), fatal_(fatal) {
  addresses_.Map(kVariableBlockAddress, block_);
}

Variables::~Variables() { addresses_.Unmap(kVariableBlockAddress); }

void Variables::Reset() {
  // Zeroing has to come first, since it would otherwise erase the address values and defaults
  // written after it.
  block_.fill(0);
  EstablishAddresses();
  SetSys16(kSysControlFlags, 0x0F);
  SetSys16(kSysTextRight, 640);
  SetSys16(kSysTextBottom, 480);
  SetSys16(kSysTextColours, 0x0102);
  SetSys16(kSysFontWidth, 16);
  SetSys16(kSysFontHeight, 16);
  SetSys16(kSysAdvanceX, 16);
  SetSys16(kSysAdvanceY, 16);
}

void Variables::EstablishAddresses() {
  // Offset 2176 is a 4-byte field holding the engine address of offset 2232, where 16-bit array 0
  // starts.
  Store(block::kWordArray0Address, 4, kVariableBlockAddress + block::kSys16);
  SetSys16(kSysFreeArea, block::kFree);
  SetSys32(kSysBlockAddress, kVariableBlockAddress);
  SetSys32(kSysScriptAddress, kScriptMemoryAddress);
  SetSys32(kSysMenuSlotsAddress, kMenuSlotsAddress);
  SetSys32(kSysMenuItemsAddress, kMenuItemsAddress);
  SetSys32(kSysMapViewAddress, kMapViewAddress);
}

uint8_t* Variables::Locate(const VarRef& ref, unsigned* width) {
  // Offsets are computed in 32 bits with wrap-around, as the engine's
  // addresses are; only the result is checked.
  uint32_t offset = 0;
  const uint32_t n = ref.number, i = ref.index;
  switch (ref.kind) {
    case VarKind::Flag:
      *width = 1;
      offset = block::kFlags + n;
      break;
    case VarKind::Reg16:
      *width = 2;
      offset = block::kReg16 + 2 * n;
      break;
    case VarKind::Reg32:
      *width = 4;
      offset = block::kReg32 + 4 * n;
      break;
    case VarKind::ByteArray:
      *width = 1;
      // The base offset is 16-bit register n, which may run on into the system variables. Example:
      // register 3 holding 3232 with index 5 gives offset 3237. For n > 255 the offset is
      // UINT32_MAX, which the final check rejects.
      offset = n <= 255 ? Load(block::kReg16 + 2 * n, 2) + i : UINT32_MAX;
      break;
    case VarKind::WordArray:
      *width = 2;
      if (n == 0) {
        // Example: 16-bit array 0 element 2 is offset 2236, 16-bit system variable 2.
        offset = block::kSys16 + 2 * i;
      } else {
        offset = n <= 255 ? Load(block::kReg16 + 2 * (n - 1), 2) + 2 * i : UINT32_MAX;
      }
      break;
    case VarKind::DwordArray: {
      *width = 4;
      if (n == 0) {
        offset = block::kSys32 + 4 * i;
        break;
      }
      // 32-bit arrays 1-255 hold engine addresses, not block offsets. Example: array 1 element 3
      // is 32-bit register 0 plus 12, resolved over 4 bytes, so it may point anywhere in engine
      // memory.
      if (n <= 255) {
        const uint32_t address = Load(block::kReg32 + 4 * (n - 1), 4) + 4 * i;
        if (uint8_t* p = addresses_.Resolve(address, 4)) return p;
        char text[64];
        std::snprintf(text, sizeof text, " (アドレス 0x%08X)", address);
        fatal_.ReportFatal(kCaptionScriptError, Describe(ref) + text + " がエンジンのメモリの外を指しています。");
        return nullptr;
      }
      offset = UINT32_MAX;
      break;
    }
  }
  // The sum is taken in 64 bits so that UINT32_MAX plus a width cannot wrap to a small offset.
  // Example: flag 4000 gives offset 4128, which is rejected.
  if (uint64_t{offset} + *width <= kBlockBytes) return block_.data() + offset;
  fatal_.ReportFatal(kCaptionScriptError, Describe(ref) + " が変数領域の外を指しています。");
  return nullptr;
}

std::optional<uint32_t> Variables::Get(const VarRef& ref) {
  unsigned width = 0;
  const uint8_t* p = Locate(ref, &width);
  if (!p) return std::nullopt;
  return LoadLe(p, width);
}

bool Variables::Set(const VarRef& ref, uint32_t value) {
  unsigned width = 0;
  uint8_t* p = Locate(ref, &width);
  if (!p) return false;
  StoreLe(p, width, value);
  return true;
}

std::string Variables::ScriptName() const {
  const auto begin = block_.begin();
  // The search stops after 127 bytes, so a name with no NUL still yields at most 127 characters.
  const auto end = std::find(begin, begin + (block::kNameBytes - 1), uint8_t{0});
  return std::string(begin, end);
}

void Variables::SetScriptName(std::string_view name) {
  const size_t n = std::min<size_t>(name.size(), block::kNameBytes - 1);
  // All 128 bytes are cleared, so a shorter name leaves no tail of the old one and byte 127 stays
  // 0.
  std::fill_n(block_.begin(), block::kNameBytes, 0);
  std::memcpy(block_.data(), name.data(), n);
}

}  // namespace launcher
