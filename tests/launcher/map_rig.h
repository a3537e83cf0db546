/*
 * Builds a SubMap that stands alone over its own script memory, variable block, pages and display,
 * and records fatal reports instead of stopping on them. Lay writes a MapLayout into script memory
 * at three fixed offsets: the map header and 3-byte cells at kMapAt, an object table with its
 * list, program, position and character tables at kTableAt, and an event list at kEventsAt. It
 * then stores those offsets in system variables and starts the map with command 0. Tests then
 * drive the map through Do and read back S, object records and fatals. They steer the map's input
 * tests through held and its pointer through pointer.
 */
#pragma once
// The sub-map on its own: script memory, the variable block, the pages and a
// recording fatal reporter, with a map, an object table and event areas laid
// out in script memory from a readable description.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "launcher/submap.h"

namespace launcher::testing {

// Every value becomes a number argument, in the given order.
inline ScriptArguments MapArgs(std::initializer_list<uint32_t> values) {
  ScriptArguments a;
  for (uint32_t v : values) {
    ScriptArgument s;
    s.type = mes::arg::kNumber;
    s.value = v;
    a.Add(s);
  }
  return a;
}

// The fields of an object record as PutObject writes them at byte offsets 0 to 13. The defaults
// are a drawn object 1 cell wide and 2 high.
struct MapObject {
  uint8_t flags = SubMap::kDrawn;
  uint8_t character = 0;
  uint8_t width = 1, height = 2;
  uint16_t x = 0, y = 0;
  uint8_t dirStep = 0;
  uint8_t program = 0;
  uint8_t action = 0;
  uint8_t count = 0;
  uint16_t position = 0;
};

// Five 16-bit fields at offsets 0 to 8, with the mask byte at offset 10.
struct MapEvent {
  uint16_t number, left, top, right, bottom;
  uint8_t mask;
};

// What a test lays out. Map rows: '.' a free cell of base tile 0, '#' a wall
// of base tile 1; overlays are none.
struct MapLayout {
  // Row 0's length gives the width, so every row must be that long.
  std::vector<std::string> rows = {"....", "....", "....", "...."};
  std::vector<MapObject> objects;
  std::vector<std::vector<uint8_t>> programs;          // program n's bytes
  std::vector<std::array<uint8_t, 4>> positions;       // view x, y, object x, y
  std::vector<std::array<uint16_t, 64>> characters;    // 16 groups of four codes
  std::vector<MapEvent> events;
};

// The rig is its own fatal reporter for both the variable block and the map.
class MapRig : public FatalReporter {
 public:
  // Where the parts go in script memory.
  static constexpr uint32_t kMapAt = 0x1000, kTableAt = 0x40000, kEventsAt = 0x60000;
  // Offsets inside the object table, stored into its 8-byte header by Lay.
  static constexpr uint32_t kListOffset = 0x10, kProgramTable = 0x800, kPositionTable = 0x1000,
                            kCharacterTable = 0x1400, kProgramsOffset = 0x8000;

  // Members are built in declaration order, and map comes last, so everything it takes by
  // reference already exists. The script memory is mapped into the address space before the
  // variable block is reset.
  MapRig() : vars(addresses, *this), map(pages, display, vars, addresses, memory, *this, Input()) {
    addresses.Map(kScriptMemoryAddress, memory.bytes());
    vars.Reset();
  }
  ~MapRig() override { addresses.Unmap(kScriptMemoryAddress); }

  // Keeps each caption and text so that a test can check them or print them with Fatals.
  void ReportFatal(std::string_view caption, std::string_view text) override {
    fatals.push_back({std::string(caption), std::string(text)});
  }

  // Lays `l` out, starts the map (mode 0) and shows it in a window at (0, 0)
  // as large as the map (at most 40 x 30) with the view at (0, 0).
  void Lay(const MapLayout& l) {
    uint8_t* m = memory.bytes().data();
    const uint32_t h = static_cast<uint32_t>(l.rows.size()), w = static_cast<uint32_t>(l.rows[0].size());
    StoreLe(m + kMapAt, 2, w);
    StoreLe(m + kMapAt + 2, 2, h);
    for (uint32_t y = 0; y < h; ++y) {
      // '#' gives base tile 1 with the wall bit. Every other character gives a free cell of base
      // tile 0.
      for (uint32_t x = 0; x < w; ++x) SetCell(x, y, l.rows[y][x] == '#' ? 1 : 0, SubMap::kNoTile, l.rows[y][x] == '#');
    }
    uint8_t* t = m + kTableAt;
    StoreLe(t, 2, kListOffset);
    StoreLe(t + 2, 2, kProgramTable);
    StoreLe(t + 4, 2, kPositionTable);
    StoreLe(t + 6, 2, kCharacterTable);
    for (size_t n = 0; n < l.objects.size(); ++n) PutObject(static_cast<uint32_t>(n), l.objects[n]);
    // A 0xFF byte after the last record ends the object list.
    t[kListOffset + SubMap::kObjectBytes * l.objects.size()] = 0xFF;
    // Programs are packed from kProgramsOffset with 4 spare bytes after each. For example, a
    // 3-byte program 0 sits at 0x8000 and program 1 at 0x8007. The program table holds each start
    // as a 16-bit offset.
    uint32_t at = kProgramsOffset;
    for (size_t p = 0; p < l.programs.size(); ++p) {
      StoreLe(t + kProgramTable + 2 * p, 2, at);
      for (uint8_t b : l.programs[p]) t[at++] = b;
      at += 4;
    }
    // Each position entry is 4 bytes, and each character entry is 64 16-bit codes, 128 bytes.
    for (size_t k = 0; k < l.positions.size(); ++k) std::copy_n(l.positions[k].begin(), 4, t + kPositionTable + 4 * k);
    for (size_t c = 0; c < l.characters.size(); ++c) {
      for (size_t i = 0; i < 64; ++i) StoreLe(t + kCharacterTable + 128 * c + 2 * i, 2, l.characters[c][i]);
    }
    uint8_t* e = m + kEventsAt;
    for (const MapEvent& ev : l.events) {
      const uint16_t fields[] = {ev.number, ev.left, ev.top, ev.right, ev.bottom};
      for (size_t i = 0; i < 5; ++i) StoreLe(e + 2 * i, 2, fields[i]);
      e[10] = ev.mask;
      e += SubMap::kEventBytes;
    }
    // 0xFFFF in the number field after the last event ends the list.
    StoreLe(e, 2, 0xFFFF);
    vars.SetSys32(kSysMapOffset, kMapAt);
    vars.SetSys32(kSysMapObjectsOffset, kTableAt);
    vars.SetSys32(kSysMapEventsOffset, kEventsAt);
    // Mode 0 must succeed, or the test stops here with the recorded fatals.
    ASSERT_TRUE(Do({0})) << Fatals();
    // The window is as large as the map, up to 40 by 30 cells.
    map.SetView(SubMap::kWindowWidth, std::min<uint32_t>(w, 40));
    map.SetView(SubMap::kWindowHeight, std::min<uint32_t>(h, 30));
  }

  // Cells follow the 4-byte header in row order at 3 bytes each. On a 4-wide map, cell (1, 2)
  // starts 4 + 3 * 9 = 31 bytes in. The base takes the low 10 bits of the first two bytes, and the
  // overlay's low 6 bits fill the top of them. The overlay's higher bits and the 0x80 wall bit go
  // in the third byte.
  void SetCell(uint32_t x, uint32_t y, uint32_t base, uint32_t overlay, bool wall) {
    const uint32_t w = LoadLe(memory.bytes().data() + kMapAt, 2);
    uint8_t* c = memory.bytes().data() + kMapAt + 4 + 3 * (y * w + x);
    StoreLe(c, 2, (base & 0x3FF) | (overlay & 0x3F) << 10);
    c[2] = static_cast<uint8_t>((overlay >> 6) | (wall ? 0x80 : 0));
  }

  void PutObject(uint32_t n, const MapObject& o) {
    uint8_t* r = memory.bytes().data() + kTableAt + kListOffset + SubMap::kObjectBytes * n;
    r[0] = o.flags;
    r[1] = o.character;
    r[2] = o.width;
    r[3] = o.height;
    StoreLe(r + 4, 2, o.x);
    StoreLe(r + 6, 2, o.y);
    r[8] = o.dirStep;
    r[9] = o.program;
    r[10] = o.action;
    r[11] = o.count;
    StoreLe(r + 12, 2, o.position);
  }
  MapObject Object(uint32_t n) {
    const uint8_t* r = memory.bytes().data() + kTableAt + kListOffset + SubMap::kObjectBytes * n;
    MapObject o;
    o.flags = r[0];
    o.character = r[1];
    o.width = r[2];
    o.height = r[3];
    o.x = static_cast<uint16_t>(LoadLe(r + 4, 2));
    o.y = static_cast<uint16_t>(LoadLe(r + 6, 2));
    o.dirStep = r[8];
    o.program = r[9];
    o.action = r[10];
    o.count = r[11];
    o.position = static_cast<uint16_t>(LoadLe(r + 12, 2));
    return o;
  }

  // Sends one map command with the given numbers as its arguments.
  bool Do(std::initializer_list<uint32_t> args) { return map.Command(MapArgs(args)); }
  uint16_t S() const { return vars.Reg16(kRegS); }
  // Joins every recorded fatal into one text for assertion messages.
  std::string Fatals() const {
    std::string s;
    for (const auto& [caption, text] : fatals) s += caption + ": " + text + "\n";
    return s;
  }

  AddressSpace addresses;
  ScriptMemory memory;
  Variables vars;
  Pages pages;
  // Each rectangle the display shows is recorded in shown.
  DisplayState display{[this](const platform::Rect& r) { shown.push_back(r); }};
  // Input test numbers in this set read as true, and all others read as false.
  std::set<uint32_t> held;  // input tests that are true
  // Where the map's pointer query says the pointer is, starting at (-1, -1).
  platform::Point pointer{-1, -1};
  std::vector<std::pair<std::string, std::string>> fatals;
  std::vector<platform::Rect> shown;
  SubMap map;

 private:
  MapInput Input() {
    MapInput in;
    in.test = [this](uint32_t t) { return held.count(t) != 0; };
    in.pointer = [this] { return pointer; };
    return in;
  }
};

}  // namespace launcher::testing
