#pragma once
// The MES byte code: instruction opcodes, subcommand numbers, expression
// items and argument types. Shared by the interpreter and the script tools
// (assembler, disassembler), which include this header only.
//
// An instruction starts with its opcode byte. Operands:
//   target      32-bit little-endian offset from the code base
//   value list  expression, then a continuation byte: not 0 = another
//               expression follows for the next element, 0 = end
//   args        argument list: type 1 + NUL-terminated string, type 2 +
//               expression, any other type byte alone (a slot only), ended by 0
//   text        two-byte characters up to a 0x00 lead byte; narrow text:
//               one-byte characters up to 0x00
#include <cstdint>
#include <string_view>

namespace launcher::mes {

namespace op {
inline constexpr uint8_t kEnd = 0x00;
inline constexpr uint8_t kText = 0x01;          // text
inline constexpr uint8_t kNarrowText = 0x02;    // narrow text
inline constexpr uint8_t kSetFlags = 0x03;      // 16-bit index, value list
inline constexpr uint8_t kSetReg16 = 0x04;      // 8-bit index, value list
inline constexpr uint8_t kSetFlagsAt = 0x05;    // expr index, value list
inline constexpr uint8_t kSetByteArray = 0x06;  // expr index, 8-bit array, value list
inline constexpr uint8_t kSetWordArray = 0x07;  // expr index, 8-bit array, value list
inline constexpr uint8_t kSetDwordArray = 0x08; // expr index, 8-bit array, value list
inline constexpr uint8_t kIf = 0x09;            // expr, target: 1 goes on, anything else jumps
inline constexpr uint8_t kJump = 0x0A;          // target
inline constexpr uint8_t kSubcommand = 0x0B;    // expr (number), args
inline constexpr uint8_t kGoToFile = 0x0C;      // args (file name)
inline constexpr uint8_t kCallFile = 0x0D;      // args (file name)
inline constexpr uint8_t kMenuItem = 0x0E;      // args (item number), target; the body follows
inline constexpr uint8_t kCallProcedure = 0x0F; // args (procedure number)
inline constexpr uint8_t kSystem = 0x10;        // args (command number, parameters)
inline constexpr uint8_t kNewLine = 0x11;       // 8-bit operand
inline constexpr uint8_t kDefineProcedure = 0x12; // expr (number), target; the body follows
inline constexpr uint8_t kMenu = 0x13;
inline constexpr uint8_t kSetReg32 = 0x14;      // 8-bit index, value list
inline constexpr uint8_t kLast = kSetReg32;
}  // namespace op

// A byte that starts a two-byte character and is itself the first byte of
// a text instruction (the opcode 0x01 left out).
constexpr bool IsImplicitTextLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

namespace arg {
inline constexpr uint8_t kEnd = 0;
inline constexpr uint8_t kString = 1;
inline constexpr uint8_t kNumber = 2;
}  // namespace arg

// Limits of the argument list.
inline constexpr size_t kMaxArguments = 30;
inline constexpr size_t kMaxStringArgument = 23;  // bytes, without the NUL

namespace sub {
inline constexpr uint32_t kFont = 0;
inline constexpr uint32_t kNumber = 1;
inline constexpr uint32_t kMouse = 2;
inline constexpr uint32_t kSprite = 3;
inline constexpr uint32_t kSave = 4;
inline constexpr uint32_t kMusic = 5;
inline constexpr uint32_t kSound = 6;
inline constexpr uint32_t kLoadData = 7;
inline constexpr uint32_t kPicture = 8;
inline constexpr uint32_t kPalette = 9;
inline constexpr uint32_t kBlit = 10;
inline constexpr uint32_t kWait = 11;
inline constexpr uint32_t kTextColours = 12;
inline constexpr uint32_t kRunAt = 13;
inline constexpr uint32_t kHitTest = 14;
inline constexpr uint32_t kFindItem = 15;
inline constexpr uint32_t kLocalTime = 16;
inline constexpr uint32_t kMap = 17;
inline constexpr uint32_t kInputTest = 18;
inline constexpr uint32_t kLog = 19;
inline constexpr uint32_t kCount = 20;
}  // namespace sub

// The script language's name of each subcommand.
inline constexpr std::string_view kSubcommandNames[sub::kCount] = {
    "font",   "number",  "mouse", "sprite", "save",   "music",    "sound",    "loaddata",  "picture", "palette",
    "blit",   "wait",    "textcolours", "runat", "hittest", "finditem", "localtime", "map", "inputtest", "log"};

// Expression items (postfix, ended by kExprEnd). Bytes 0x00-0x7F push themselves.
namespace expr {
inline constexpr uint8_t kReg16 = 0x80;      // 8-bit n
inline constexpr uint8_t kWordArray = 0xA0;  // 8-bit n, index popped
inline constexpr uint8_t kByteArray = 0xC0;  // 8-bit n, index popped
inline constexpr uint8_t kAdd = 0xE0;
inline constexpr uint8_t kSub = 0xE1;
inline constexpr uint8_t kMul = 0xE2;
inline constexpr uint8_t kDiv = 0xE3;
inline constexpr uint8_t kMod = 0xE4;
inline constexpr uint8_t kRandom = 0xE5;     // 16-bit modulus
inline constexpr uint8_t kAnd = 0xE6;        // logical
inline constexpr uint8_t kOr = 0xE7;         // logical
inline constexpr uint8_t kBitAnd = 0xE8;
inline constexpr uint8_t kBitOr = 0xE9;
inline constexpr uint8_t kBitXor = 0xEA;
inline constexpr uint8_t kLess = 0xEB;
inline constexpr uint8_t kGreater = 0xEC;
inline constexpr uint8_t kLessEqual = 0xED;
inline constexpr uint8_t kGreaterEqual = 0xEE;
inline constexpr uint8_t kEqual = 0xEF;
inline constexpr uint8_t kNotEqual = 0xF0;
inline constexpr uint8_t kConst16 = 0xF1;    // 16-bit value
inline constexpr uint8_t kConst32 = 0xF2;    // 32-bit value
inline constexpr uint8_t kFlag = 0xF3;       // 16-bit n
inline constexpr uint8_t kFlagAt = 0xF4;     // index popped
inline constexpr uint8_t kDwordArray = 0xF5; // 8-bit n, index popped
inline constexpr uint8_t kReg32 = 0xF6;      // 8-bit n
inline constexpr uint8_t kEnd = 0xFF;

// Operand bytes that follow an item.
constexpr unsigned OperandBytes(uint8_t item) {
  switch (item) {
    case kReg16:
    case kWordArray:
    case kByteArray:
    case kDwordArray:
    case kReg32:
      return 1;
    case kRandom:
    case kConst16:
    case kFlag:
      return 2;
    case kConst32:
      return 4;
    default:
      return 0;
  }
}
// Values the item pops (0, 1 or 2).
constexpr unsigned Pops(uint8_t item) {
  if ((item >= kAdd && item <= kMod) || (item >= kAnd && item <= kNotEqual)) return 2;
  if (item == kWordArray || item == kByteArray || item == kDwordArray || item == kFlagAt) return 1;
  return 0;
}
}  // namespace expr

// A short file name: 1-8 characters, optionally a dot and 1-3 more; letters,
// digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~. With upperOnly, no lower-case
// letters (the form the script tools write).
constexpr bool IsShortFileName(std::string_view name, bool upperOnly = false) {
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  constexpr std::string_view kMarks = "!#$%&'()-@^_`{}~";
  for (std::string_view part : {stem, ext}) {
    for (char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (!upperOnly && c >= 'a' && c <= 'z') ||
                      kMarks.find(c) != std::string_view::npos;
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace launcher::mes
