/*
 * Builds animation scripts from Item values and turns them into the byte strings the engines run.
 * The helper constructors fill an Item with its kind, its operation and its operands, while
 * operator+, Repeat, Frames and Waits only join item lists. Emit encodes the items in order, one
 * byte per value, or two little-endian bytes when the scene uses word items. It range-checks
 * operands as it goes and passes the finished bytes to saverhost::CheckScript before handing them
 * out. WriteScriptTable prints already emitted scripts as C++ arrays plus a span table, and
 * expects `bytes` to run parallel to `scripts`.
 */
#include "tools/scriptkit/script_builder.h"

#include <iomanip>

namespace scriptkit {
namespace {

Item Draw(uint16_t op, int pattern, int dx, int dy) {
  Item i;
  i.kind = Item::Kind::Draw;
  i.op = op;
  i.pattern = pattern;
  i.dx = dx;
  i.dy = dy;
  return i;
}

// The operation byte of a move-only item: any byte the engine does not read
// as an operation of its own.
constexpr uint16_t kMoveOp = 0x01;

}  // namespace

Item DrawCopy(int pattern, int dx, int dy) { return Draw(saverhost::kOpDrawCopy, pattern, dx, dy); }
Item DrawKeyed(int pattern, int dx, int dy) { return Draw(saverhost::kOpDrawKeyed, pattern, dx, dy); }
Item DrawComposed(int pattern, int dx, int dy) { return Draw(saverhost::kOpDrawComposed, pattern, dx, dy); }
Item DrawMiddle(int pattern, int dx, int dy) { return Draw(saverhost::kOpDrawMiddle, pattern, dx, dy); }

Item Move(int dx, int dy) {
  Item i;
  i.kind = Item::Kind::Move;
  i.op = kMoveOp;
  i.dx = dx;
  i.dy = dy;
  return i;
}

Item Wait(int ticks) {
  Item i;
  i.kind = Item::Kind::Wait;
  i.op = saverhost::kOpWait;
  i.ticks = ticks;
  return i;
}

Item Restart() {
  Item i;
  i.kind = Item::Kind::Restart;
  i.op = saverhost::kOpRestart;
  return i;
}

// A default Item is already of kind End with operation kOpEnd, so nothing needs to be set.
Item End() { return Item{}; }

Item Extra(uint16_t op, std::initializer_list<int> operands) {
  Item i;
  i.kind = Item::Kind::Extra;
  i.op = op;
  i.operands = operands;
  return i;
}

Items operator+(Items a, const Items& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Items Repeat(int times, const Items& items) {
  Items out;
  // A count of zero or less gives an empty list.
  for (int t = 0; t < times; ++t) out.insert(out.end(), items.begin(), items.end());
  return out;
}

Items Frames(int first, int last, const Items& after, int dx, int dy) {
  Items out;
  // Each pattern gets one keyed draw followed by a copy of `after`. For example, Frames(3, 5,
  // {Wait(2)}) gives draws of 3, 4 and 5, each followed by Wait(2). When first > last, the result
  // is empty.
  for (int p = first; p <= last; ++p) out = out + Items{DrawKeyed(p, dx, dy)} + after;
  return out;
}

Items Waits(int count, int ticks) { return Repeat(count, {Wait(ticks)}); }

bool Emit(const Script& script, const saverhost::SceneConfig& config, saverhost::Engine engine,
          std::vector<uint8_t>* out, std::string* error) {
  const bool words = config.wordItems;
  const int maxUnsigned = words ? 0xFFFF : 0xFF;
  const int minSigned = words ? -0x8000 : -0x80;
  std::vector<uint8_t> bytes;
  // `index` is shared with `fail`, so each error names the item being encoded.
  size_t index = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "script " + script.name + ", item " + std::to_string(index) + ": " + why;
    return false;
  };
  // The low byte comes first. For example, v = -8 in a word script gives 0xF8 then 0xFF.
  auto put = [&](int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    if (words) bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  // The range is 0..255 for byte items, or 0..65535 for word items.
  auto unsignedOperand = [&](int v, const char* what) {
    if (v < 0 || v > maxUnsigned) return fail(std::string(what) + " " + std::to_string(v) + " out of range");
    put(v);
    return true;
  };
  // Moves are signed bytes, also in word scripts (where the high byte is not read).
  auto signedOperand = [&](int v) {
    if (v < -0x80 || v > 0x7F) return fail("move " + std::to_string(v) + " out of range");
    put(v);
    return true;
  };
  for (index = 0; index < script.items.size(); ++index) {
    const Item& it = script.items[index];
    switch (it.kind) {
      case Item::Kind::Draw:
        put(it.op);
        // The bytes go in the order operation, pattern, dx, dy. The first bad operand stops Emit,
        // and `*out` is left untouched.
        if (!unsignedOperand(it.pattern, "pattern") || !signedOperand(it.dx) || !signedOperand(it.dy)) return false;
        break;
      case Item::Kind::Move:
        put(it.op);
        // Engine A reads a move-only item as four items, the second unused.
        if (engine == saverhost::Engine::A && !config.moveOnlyThreeBytes) put(0);
        if (!signedOperand(it.dx) || !signedOperand(it.dy)) return false;
        break;
      case Item::Kind::Wait:
        put(it.op);
        if (!unsignedOperand(it.ticks, "wait")) return false;
        break;
      case Item::Kind::Restart:
      case Item::Kind::End:
        put(it.op);
        break;
      case Item::Kind::Extra:
        // Only Extra takes its operation from the caller, so only Extra checks it.
        if (it.op > maxUnsigned) return fail("operation out of range");
        put(it.op);
        for (int v : it.operands)
          if (v < minSigned || v > maxUnsigned) return fail("operand " + std::to_string(v) + " out of range");
          else put(v);
        break;
    }
  }
  std::string why;
  // If the engine check fails, nothing is written to `*out`.
  if (!saverhost::CheckScript(bytes, config, engine, &why)) {
    if (error) *error = "script " + script.name + ": " + why;
    return false;
  }
  *out = std::move(bytes);
  return true;
}

void WriteScriptTable(std::ostream& out, const std::vector<Script>& scripts, const std::vector<std::vector<uint8_t>>& bytes,
                      const std::string& name) {
  // The byte arrays are named after the table, so that one file can hold several tables.
  const std::string arrays = name + "Bytes";
  out << "namespace {\n";
  for (size_t i = 0; i < scripts.size(); ++i) {
    // An empty script gets no array, since C++ does not allow a zero-length array. Its table entry
    // is written as {} instead.
    if (bytes[i].empty()) continue;
    out << "// " << scripts[i].name << "\nconst uint8_t " << arrays << i << "[] = {";
    for (size_t j = 0; j < bytes[i].size(); ++j) {
      if (j % 16 == 0) out << "\n   ";
      // std::dec is restored after each byte so that the script names and sizes that follow are
      // printed in decimal.
      out << " 0x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(bytes[i][j]) << std::dec << ",";
    }
    out << "\n};\n";
  }
  // The table size comes from `scripts`, and `bytes` is read at the same indexes. So `bytes` needs
  // at least as many entries as `scripts`.
  out << "}  // namespace\n\nconst std::span<const uint8_t> " << name << "[" << scripts.size() << "] = {\n";
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (bytes[i].empty()) {
      out << "    {},  // " << scripts[i].name << "\n";
    } else {
      out << "    " << arrays << i << ",  // " << scripts[i].name << "\n";
    }
  }
  out << "};\n";
}

}  // namespace scriptkit
