#pragma once
// The text form of ".a" animation files, for writing them by hand and reading
// them back:
//
//   # comment
//   cell N SX SY W H DX DY [spare B0 B1 B2 B3 B4]   cells numbered from 0 in order
//   base N                                        stored offset of track 0 (default 0)
//   track K                                       the commands below belong to track K (0–9)
//     draw N      draw cell N (0–234, not 130)    mark         end of a cycle
//     wait N      wait N ÷ 6 frames               restart      back to the start
//     loopa N     repeat to enda N times          stop         the track stops
//     loopb N     repeat to endb N + 1 times      halt         the track stops (byte 255)
//     enda, endb  loop ends                       nop          ends the frame (byte 150)
//     byte N      any byte as it is
//
// A file disassembled and assembled again is the same byte for byte.
#include <string>
#include <string_view>

#include "formats/anim.h"

namespace animtext {

// False (with "line N: reason") on anything it does not understand.
bool Assemble(std::string_view text, formats::AnimFile* anim, std::string* error);
std::string Disassemble(const formats::AnimFile& anim);

}  // namespace animtext
