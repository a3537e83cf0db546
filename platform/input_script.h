#pragma once
// The headless input script of --input: entries "T:kind[:arg]" separated by
// ';', T the milliseconds after the start. Kinds: key:VK, keydown:VK,
// keyup:VK, syskey:VK, char:C, move:X,Y, click, rclick, ldown, lup,
// command:ID, blur, focus, close. VK, C and ID may be decimal or 0x hex; X and
// Y are screen coordinates (32-bit, may be negative).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// One scripted input. Positions are screen coordinates.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, Key, SysKey, Char, Move, LeftClick, RightClick, LeftDown, LeftUp, Command,
                    FocusLost, FocusGained, CloseBox, End,
                    // After End, for a program a key does not end: its windows are
                    // closed a second later, and its loop is ended a second after that.
                    CloseAll, QuitAll };
  Kind kind = Kind::Key;
  uint32_t code = 0;  // virtual key, character or command id
  Point pos;          // Move
};

// Appends the entries of `text` to `out`; false with `error` naming the
// first bad entry.
bool ParseInputScript(const std::string& text, std::vector<std::pair<uint64_t, InputEvent>>& out,
                      std::string* error);

}  // namespace platform
