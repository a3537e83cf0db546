#pragma once
// Animation scripts written as readable C++ data and emitted as the byte
// strings the actor engines run (engine A or B, byte or 16-bit word items),
// checked against the engine before they are written out.
//
//   Script walk{"walk", Repeat(1, {DrawKeyed(103, -8), Wait(1), Wait(3)}) + Items{End()}};
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "saverhost/scene.h"

namespace scriptkit {

struct Item {
  enum class Kind { Draw, Move, Wait, Restart, End, Extra } kind = Kind::End;
  uint16_t op = saverhost::kOpEnd;  // the operation of a draw or an extra operation
  int pattern = 0;
  int dx = 0, dy = 0;
  int ticks = 0;
  std::vector<int> operands;  // extra operations
};
using Items = std::vector<Item>;

Item DrawCopy(int pattern, int dx = 0, int dy = 0);
Item DrawKeyed(int pattern, int dx = 0, int dy = 0);
Item DrawComposed(int pattern, int dx = 0, int dy = 0);
// Three layers: keyed onto the middle layer, then shown (operation 0x50).
Item DrawMiddle(int pattern, int dx = 0, int dy = 0);
Item Move(int dx, int dy);
Item Wait(int ticks);
Item Restart();
Item End();
// A scene's own operation with its operands, one item each.
Item Extra(uint16_t op, std::initializer_list<int> operands);

Items operator+(Items a, const Items& b);
// The items `times` times over.
Items Repeat(int times, const Items& items);
// Patterns first .. last, each drawn keyed with the move (dx, dy) and
// followed by the same items (usually waits).
Items Frames(int first, int last, const Items& after, int dx = 0, int dy = 0);
// `count` waits of `ticks` each.
Items Waits(int count, int ticks);

struct Script {
  std::string name;
  Items items;
};

// The bytes of the script for the engine: operands range-checked (patterns
// and waits 0..255, 0..65535 with word items; moves -128..127 in both, as
// word scripts count only a move's low byte), then the whole checked with
// saverhost::CheckScript. False with a reason naming the script and item when
// something does not fit.
bool Emit(const Script& script, const saverhost::SceneConfig& config, saverhost::Engine engine,
          std::vector<uint8_t>* out, std::string* error);

// Writes the scripts as C++: one byte array each (named after the table) and
// "const std::span<const uint8_t> NAME[N] = {...};" in the given order; a
// script without bytes is an empty span.
void WriteScriptTable(std::ostream& out, const std::vector<Script>& scripts, const std::vector<std::vector<uint8_t>>& bytes,
                      const std::string& name);

}  // namespace scriptkit
