#pragma once
// The MES script language: readable source for the launcher's byte code,
// its assembler and its disassembler.
//
// One statement a line; "name:" before a statement (or alone) defines a
// label; ';' starts a comment. Expressions are infix (see mes_expr.h).
// ARGS is an argument list in parentheses: "text" or b"bytes" (strings, at
// most 23 bytes), slot(N) (a bare type byte N), or an expression.
//
//   end                          0x00  this level ends
//   "text\n"                           text: two-byte runs, narrow runs and
//                                      new lines (\n), each its own instruction
//   text "…"  ktext "…"  narrow "…"    one text instruction: two-byte characters
//                                      with opcode 0x01, two-byte characters
//                                      whose first byte is the opcode, narrow
//   newline [N]                  0x11  (N = 0 when left out)
//   flag[N] = v, …               0x03  flags N, N+1, … (N a bare number)
//   flag[expr] = v, …            0x05  computed index
//   A = v, …  reg[N] = v, …      0x04  16-bit registers (names: A-Z, system variables)
//   dwA = v, …  dreg[N] = v, …   0x14  32-bit registers
//   byte[N][i] = v, …            0x06  (word: 0x07, dword: 0x08)
//   if expr else goto T          0x09  goes on when expr is 1, else jumps
//   if expr { … } else if expr { … } else { … }   the same with made-up labels
//   goto T                       0x0A  T a label of this section or a number
//   sub expr(ARGS)               0x0B  any subcommand; by name: font, number,
//                                      mouse, sprite, save, music, sound,
//                                      loaddata, picture, palette, blit, wait,
//                                      textcolours, runat, hittest, finditem,
//                                      localtime, map, inputtest, log (ARGS)
//   chain(ARGS)                  0x0C  go to another file
//   callfile(ARGS)               0x0D  call a file
//   item(ARGS) { … }             0x0E  menu item; the body is its own section
//                                      (its own code base: labels inside are
//                                      offsets from the body, and no jump may
//                                      cross a section's edge)
//   call(ARGS)                   0x0F  call a procedure
//   system(ARGS)                 0x10  system command
//   proc expr { … }              0x12  define a procedure (the body is skipped)
//   proc expr skip T             0x12  the same, ending at label T
//   menu                         0x13  the menu loop
//   db v|"…", …  dw v, …  dd v, …      data bytes, 16-bit and 32-bit values
//   hit item, left, top, right, bottom   one hit-table record (five dw)
//   hitend                             the record that ends a hit table
//   const NAME = value                 a named constant
//
// File names given as "..." to chain, callfile, loaddata, picture, music,
// sound and system commands 1 and 2 must be upper-case 8.3 names; b"..."
// passes any name as it is.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mes {

struct ListingLine {
  int line = 0;         // source line
  int section = 0;      // 0: the file; 1, 2, …: menu item bodies in order
  uint32_t offset = 0;  // from the start of the section
  std::vector<uint8_t> bytes;
};

struct Assembly {
  std::vector<uint8_t> code;
  std::vector<ListingLine> listing;
  std::string warnings;  // "NAME:LINE: warning: …" lines
};

// Assembles `source`. On failure, *errors holds one "NAME:LINE: error: …"
// line per problem found. A procedure or menu item block whose last
// statement is not end, goto or chain runs on into what follows: a warning.
bool Assemble(std::string_view source, std::string_view sourceName, Assembly* out, std::string* errors);

// The listing: section, offset, bytes and the source line, one line each.
std::string FormatListing(const Assembly& assembly, std::string_view source);

// Source that assembles to exactly `code`. Code reached from the start (and
// from procedures and menu items) is shown as statements, the rest as data.
bool Disassemble(std::span<const uint8_t> code, std::string* text, std::string* error);

}  // namespace mes
