/*
 * Runs the map subcommand over a view record that scripts reach at kMapViewAddress, a map grid of
 * 3-byte cells, and an object list and program table in script memory. Command checks the view for
 * the modes that need it and dispatches. Most modes rebuild the object pointers with LoadObjects
 * first, because the script can change memory between calls. Drawing takes three passes: FillCells
 * copies map tiles into the window's cells, PlaceSprites lays object tiles over them, and Draw
 * renders every window cell onto page 0. Reads outside memory are fatal map errors and set
 * failed_.
 */
#include "launcher/submap.h"

#include <algorithm>

namespace launcher {
namespace {

// Indexed by view field, in the order of the ViewField values, for CheckView's messages.
constexpr const char* kViewFieldNames[SubMap::kViewFields] = {
    "マップデータのアドレス", "表示位置 x", "表示位置 y", "マップの幅", "マップの高さ", "ウィンドウの x",
    "ウィンドウの y", "ウィンドウの幅", "ウィンドウの高さ", "左の余白", "上の余白", "右の余白", "下の余白"};

}  // namespace

SubMap::SubMap(Pages& pages, DisplayState& display, Variables& variables, AddressSpace& addresses,
               ScriptMemory& memory, FatalReporter& fatal, MapInput input)
    : pages_(pages),
      display_(display),
      vars_(variables),
      addresses_(addresses),
      memory_(memory),
      fatal_(fatal),
      input_(std::move(input)) {
  // Scripts read and write view_ through this address until the destructor unmaps it.
  addresses_.Map(kMapViewAddress, view_);
  ClearCells();
}

SubMap::~SubMap() { addresses_.Unmap(kMapViewAddress); }

// ---------------------------------------------------------------- data access

bool SubMap::Fail(const std::string& text) {
  // Command clears failed_ at its start, so the flag reflects only the current subcommand.
  failed_ = true;
  fatal_.ReportFatal(kCaptionMapError, text);
  return false;
}

uint8_t* SubMap::Bytes(uint64_t offset, uint64_t length, const std::string& what) {
  const std::span<uint8_t> bytes = memory_.bytes();
  // Offset is tested first, so size - offset cannot wrap, and offset + length is never formed, so
  // it cannot overflow.
  if (offset <= bytes.size() && length <= bytes.size() - offset) return bytes.data() + offset;
  Fail(FormatText("%s (オフセット 0x%llX から %llu バイト) がスクリプトメモリの外です。", what.c_str(),
               static_cast<unsigned long long>(offset), static_cast<unsigned long long>(length)));
  return nullptr;
}

bool SubMap::CheckView() {
  auto bad = [&](ViewField f, const char* rule) {
    return Fail(FormatText("ビューレコードの%s (フィールド %u) が %u です。%s", kViewFieldNames[f], unsigned{f}, view(f),
                        rule));
  };
  // Width and height are checked before x and y, so kCols - width and kRows - height cannot go
  // below zero. For example, a window 40 wide at x = 1 fails.
  if (view(kWindowWidth) > kCols) return bad(kWindowWidth, "0-40 でなければなりません。");
  if (view(kWindowHeight) > kRows) return bad(kWindowHeight, "0-30 でなければなりません。");
  if (view(kWindowX) > kCols - view(kWindowWidth)) return bad(kWindowX, "ウィンドウが画面の 40 マスを越えます。");
  if (view(kWindowY) > kRows - view(kWindowHeight)) return bad(kWindowY, "ウィンドウが画面の 30 マスを越えます。");
  // Keeping the dimensions to 16 bits bounds the grid size that MapData computes.
  if (view(kMapWidth) > 0xFFFF) return bad(kMapWidth, "0-65535 でなければなりません。");
  if (view(kMapHeight) > 0xFFFF) return bad(kMapHeight, "0-65535 でなければなりません。");
  return true;
}

bool SubMap::LoadObjects() {
  // objects_ holds raw pointers into script memory, valid only until the script changes the list.
  objects_.clear();
  const uint64_t table = vars_.Sys32(kSysMapObjectsOffset);
  // The 8-byte header holds four 16-bit offsets from the table's start: field 0 is the object
  // list, 1 the program starts, 2 the position table and 3 the character tiles.
  const uint8_t* header = Bytes(table, 8, "オブジェクト表の見出し");
  if (!header) return false;
  const uint64_t list = table + LoadLe(header, 2);
  for (uint32_t n = 0;; ++n) {
    const uint64_t at = list + uint64_t{kObjectBytes} * n;
    const uint8_t* first = Bytes(at, 1, FormatText("オブジェクトリストの %u 番目", n));
    if (!first) return false;
    // A first byte of 0xFF ends the list. Only that byte has to lie inside memory.
    if (*first == 0xFF) return true;
    // The terminator is tested first, so kMaxObjects records followed by 0xFF are accepted, while
    // a record past that count is fatal.
    if (n == kMaxObjects) {
      return Fail(FormatText("オブジェクトリスト (オフセット 0x%llX) が %u 個で終わっていません。",
                          static_cast<unsigned long long>(list), kMaxObjects));
    }
    uint8_t* record = Bytes(at, kObjectBytes, FormatText("オブジェクト %u", n));
    if (!record) return false;
    objects_.push_back(record);
  }
}

bool SubMap::ObjectAt(uint32_t n, const char* what, Object* out) {
  if (n < objects_.size()) {
    *out = Object(objects_[n]);
    return true;
  }
  return Fail(FormatText("%sのオブジェクト番号 %u がリストにありません (%zu 個)。", what, n, objects_.size()));
}

// Callers run LoadObjects earlier in the same command, so the header read here is known to lie
// inside memory.
uint64_t SubMap::TableOffset(uint32_t field) const {
  const uint64_t table = vars_.Sys32(kSysMapObjectsOffset);
  // The header was checked by LoadObjects.
  return table + LoadLe(memory_.bytes().data() + table + 2 * field, 2);
}

const uint8_t* SubMap::MapData() {
  // The pointer is cached for one command; Command and StartMap clear it.
  if (mapData_) return mapData_;
  const uint64_t w = view(kMapWidth), h = view(kMapHeight);
  // CheckView is used only so that the report names the offending field.
  if (w > 0xFFFF || h > 0xFFFF) {
    CheckView();  // names the field
    return nullptr;
  }
  // The map is resolved through the address space, so it need not lie in script memory. The length
  // is 4 header bytes plus 3 per cell; for example, 100 × 50 cells gives 15004.
  mapData_ = addresses_.Resolve(view(kMapAddress), 4 + w * h * 3);
  if (!mapData_) {
    Fail(FormatText("マップデータ (アドレス 0x%08X、%llu × %llu マス) がエンジンのメモリの外です。", view(kMapAddress),
                 static_cast<unsigned long long>(w), static_cast<unsigned long long>(h)));
  }
  return mapData_;
}

bool SubMap::Wall(int64_t x, int64_t y, bool* failed) {
  const int64_t w = view(kMapWidth), h = view(kMapHeight);
  // Cells outside the map count as walls.
  if (x < 0 || y < 0 || x >= w || y >= h) return true;
  const uint8_t* map = MapData();
  if (!map) {
    *failed = true;
    return true;
  }
  // Bit 7 of each cell's third byte marks a wall.
  return (map[4 + (y * w + x) * 3 + 2] & 0x80) != 0;
}

// The program's start is a 16-bit entry in the program-start table. The count is cleared, and
// ReadAction then loads the first action.
bool SubMap::StartProgram(uint32_t n, Object o, uint8_t program) {
  const uint8_t* entry =
      Bytes(TableOffset(1) + 2 * uint64_t{program}, 2, FormatText("オブジェクト %u のプログラム %u の開始位置", n, program));
  if (!entry) return false;
  o.setProgram(program);
  o.setPosition(LoadLe(entry, 2));
  o.setCount(0);
  return ReadAction(n, o);
}

bool SubMap::ReadAction(uint32_t n, Object o) {
  // Position 0: the program has ended and the object stands.
  if (o.position() == 0) return true;
  const uint64_t table = vars_.Sys32(kSysMapObjectsOffset);
  // Program positions are offsets from the object table's start, not from the program-start table.
  auto read = [&](uint32_t position, uint8_t* b) {
    const uint8_t* p =
        Bytes(table + position, 1, FormatText("オブジェクト %u のプログラム %u の位置 0x%X", n, o.program(), position));
    if (p) *b = *p;
    return p != nullptr;
  };
  uint8_t b = 0;
  uint32_t position = o.position();
  if (!read(position, &b)) return false;
  // A 0 byte loops back to the program's start. A start of 0 makes the object stand still. A
  // program whose first byte is 0 would have nothing to loop over, so it is fatal.
  if (b == 0) {
    // The end: back to the program's start.
    const uint8_t* entry = Bytes(TableOffset(1) + 2 * uint64_t{o.program()}, 2,
                                 FormatText("オブジェクト %u のプログラム %u の開始位置", n, o.program()));
    if (!entry) return false;
    position = LoadLe(entry, 2);
    if (position == 0) {
      o.setPosition(0);
      return true;
    }
    if (!read(position, &b)) return false;
    if (b == 0) {
      return Fail(FormatText("オブジェクト %u のプログラム %u (位置 0x%X) は最初のバイトが 0 で、終わりしかありません。", n,
                          o.program(), position));
    }
  }
  // The high nibble is the action and the low nibble plus 1 is the count; for example, 0x23 gives
  // action 2 for 4 counts.
  o.setPosition(position + 1);
  o.setAction(b >> 4);
  o.setCount(static_cast<uint8_t>((b & 0x0F) + 1));
  return true;
}

bool SubMap::CheckDirection(uint32_t d) {
  if (d <= kRight) return true;
  return Fail(FormatText("方向 %u は 0-3 (上、下、左、右) の範囲外です。", d));
}

// ---------------------------------------------------------------- modes

bool SubMap::Command(const ScriptArguments& args) {
  failed_ = false;
  mapData_ = nullptr;  // scripts may have moved or changed the map since
  const uint32_t mode = args.Number(0), a = args.Number(1), b = args.Number(2), c = args.Number(3);
  // The modes that work in the window or move objects check the view record first.
  static constexpr bool kUsesView[23] = {false, true, true, false, false, false, true, false, true, true, true, true,
                                         false, false, true, true, false, false, false, false, false, false, false};
  // Modes 23 and above, and modes 18 and 19, fall to the default case and do nothing.
  if (mode < 23 && kUsesView[mode] && !CheckView()) return false;
  switch (mode) {
    case 0:
      return StartMap();
    case 1:
      return Place(a, b, c);
    case 2:
      return FillCells();
    case 3:
      ClearCells();
      return true;
    case 4:
      if (!LoadObjects()) return false;
      // Mode 4 restarts every object's current program from its beginning.
      for (uint32_t n = 0; n < objects_.size(); ++n) {
        Object o(objects_[n]);
        if (!StartProgram(n, o, o.program())) return false;
      }
      return true;
    case 5: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "プログラムの設定", &o)) return false;
      // During an auto-walk, mode 5 still checks the object number but leaves its program alone.
      if (walk_.active) return true;
      return StartProgram(a, o, static_cast<uint8_t>(b));
    }
    case 6:
      return PlaceSprites();
    case 7: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "フラグの設定", &o)) return false;
      o.setFlags(static_cast<uint8_t>(b));
      return true;
    }
    case 8:
    case 9: {
      uint16_t result = kResultNormal;
      if (!StepAll(&result)) return false;
      // Mode 8 also refills the cells, places the sprites and draws; mode 9 only steps. Both leave
      // the step result in register S.
      if (mode == 8 && !(FillCells() && PlaceSprites() && Draw())) return false;
      vars_.SetReg16(kRegS, result);
      return true;
    }
    case 10:
    case 11:
      return Draw();
    case 12:
      events_.mode = a;
      events_.enabled = a != 0;
      // Resetting last to 0xFFFF lets the first event found after enabling be reported.
      events_.last = 0xFFFF;
      return true;
    case 13: {
      uint16_t result = 0xFFFF;
      if (!EventCheck(&result)) return false;
      vars_.SetReg16(kRegS, result);
      return true;
    }
    case 14: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "移動", &o) || !CheckDirection(b)) return false;
      const Outcome r = Move(a, static_cast<uint8_t>(b), true, true);
      if (r.failed()) return false;
      // The trail grows only when the object actually moved. S is 0 whether it moved or not.
      if (r.kind == Outcome::kMoved) RecordTrail(o);
      vars_.SetReg16(kRegS, 0);
      return true;
    }
    case 15: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "自動歩行", &o)) return false;
      return StartWalk(a, b, c);
    }
    case 16:
      if (!walk_.active) return true;
      return LoadObjects() && EndWalk();
    case 17:
      vars_.SetReg16(kRegS, walk_.active ? 0xFFFF : 0);
      return true;
    case 20: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "足跡", &o)) return false;
      // Reads trail entry 2b.
      const TrailEntry& e = trail(2 * b);
      o.setX(e.x);
      o.setY(e.y);
      o.setDirStep(e.dirStep);
      return true;
    }
    case 21: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "早歩き", &o)) return false;
      // A quick walk takes kQuickSteps from the remaining steps only when at least that many
      // remain.
      if (walk_.active && walk_.steps >= kQuickSteps) {
        walk_.steps -= kQuickSteps;
        walk_.quick = kQuickSteps;
        o.setAction(15);
      }
      return true;
    }
    case 22: {
      Object o;
      if (!LoadObjects() || !ObjectAt(a, "向きの設定", &o) || !CheckDirection(b)) return false;
      o.setDirection(static_cast<uint8_t>(b));
      return true;
    }
    default:
      return true;
  }
}

bool SubMap::StartMap() {
  const uint64_t offset = vars_.Sys32(kSysMapOffset);
  // The header holds the 16-bit width and height, then 3 bytes per cell follow. The whole grid is
  // checked before the view changes, so a failure leaves the view as it was.
  const uint8_t* header = Bytes(offset, 4, "マップデータの見出し");
  if (!header) return false;
  const uint32_t w = LoadLe(header, 2), h = LoadLe(header + 2, 2);
  if (!Bytes(offset + 4, uint64_t{w} * h * 3, FormatText("マップデータ (%u × %u マス)", w, h))) return false;
  // Stored as an engine address, so MapData can resolve it like any address a script writes.
  SetView(kMapAddress, static_cast<uint32_t>(kScriptMemoryAddress + offset));
  SetView(kMapWidth, w);
  SetView(kMapHeight, h);
  mapData_ = nullptr;
  ClearCells();
  events_ = Events{};
  return true;
}

void SubMap::ClearCells() { cells_.fill(Cell{}); }

bool SubMap::Place(uint32_t entry, uint32_t n, uint32_t direction) {
  Object o;
  if (!LoadObjects() || !ObjectAt(n, "配置", &o) || !CheckDirection(direction)) return false;
  const uint8_t* p = Bytes(TableOffset(2) + 4 * uint64_t{entry}, 4, FormatText("位置表の項目 %u", entry));
  if (!p) return false;
  // The view is reduced so that the window stays inside the map.
  const int64_t maxX = std::max<int64_t>(0, int64_t{view(kMapWidth)} - view(kWindowWidth));
  const int64_t maxY = std::max<int64_t>(0, int64_t{view(kMapHeight)} - view(kWindowHeight));
  SetView(kViewX, static_cast<uint32_t>(std::min<int64_t>(p[0], maxX)));
  SetView(kViewY, static_cast<uint32_t>(std::min<int64_t>(p[1], maxY)));
  o.setX(p[2]);
  o.setY(p[3]);
  o.setDirection(static_cast<uint8_t>(direction));
  // The whole trail starts at the placed position, so trail reads before any move return the
  // placement.
  trail_.fill(TrailEntry{static_cast<uint16_t>(o.x()), static_cast<uint16_t>(o.y()), o.dirStep()});
  return true;
}

bool SubMap::FillCells() {
  const int64_t w = view(kMapWidth), h = view(kMapHeight);
  const uint8_t* map = MapData();
  if (!map) return false;
  // Only the window's cells are rewritten; the others keep their earlier contents.
  for (int32_t row = 0; row < static_cast<int32_t>(view(kWindowHeight)); ++row) {
    for (int32_t col = 0; col < static_cast<int32_t>(view(kWindowWidth)); ++col) {
      Cell& c = cells_[static_cast<size_t>(row * kCols + col)];
      c = Cell{};
      const int64_t x = int64_t{view(kViewX)} + col, y = int64_t{view(kViewY)} + row;
      if (x >= w || y >= h) continue;  // past the map's edge: nothing
      const uint8_t* m = map + 4 + (y * w + x) * 3;
      const uint32_t v = LoadLe(m, 2);
      // The low 10 bits of the 16-bit word are the base tile. The top 6 bits, plus the low nibble
      // of the third byte above them, form the overlay tile. For example, word 0x0C05 gives base 5
      // and overlay 3.
      c.base = static_cast<uint16_t>(v & 0x3FF);
      c.overlay = static_cast<uint16_t>((v >> 10) | (m[2] & 0x0F) << 6);
    }
  }
  return true;
}

bool SubMap::PlaceSprites() {
  if (!LoadObjects()) return false;
  const int64_t vx = view(kViewX), vy = view(kViewY);
  const int64_t ww = view(kWindowWidth), wh = view(kWindowHeight);
  for (uint32_t n = 0; n < objects_.size(); ++n) {
    const Object o(objects_[n]);
    if (!(o.flags() & kDrawn)) continue;
    // Each character has 128 bytes of tile codes, and each direction-and-step value has 8 bytes,
    // which is four 16-bit codes.
    const uint64_t group = TableOffset(3) + 128 * uint64_t{o.character()} + 8 * uint64_t{o.dirStep()};
    // Only the object's cells inside the window.
    const int64_t row0 = std::max<int64_t>(0, vy - o.y()), row1 = std::min<int64_t>(o.height(), vy + wh - o.y());
    const int64_t col0 = std::max<int64_t>(0, vx - o.x()), col1 = std::min<int64_t>(o.width(), vx + ww - o.x());
    for (int64_t row = row0; row < row1; ++row) {
      for (int64_t col = col0; col < col1; ++col) {
        const int64_t wx = o.x() + col - vx, wy = o.y() + row - vy;
        // Objects of more than four cells read on past their group.
        const uint32_t i = static_cast<uint32_t>(row * o.width() + col);
        const uint8_t* p = Bytes(group + 2 * uint64_t{i}, 2,
                                 FormatText("オブジェクト %u のキャラクタ %u のタイル", n, unsigned{o.character()}));
        if (!p) return false;
        const uint32_t code = LoadLe(p, 2);
        // kNoTile itself is allowed and leaves the cell as it is.
        if (code > kNoTile) {
          return Fail(FormatText("キャラクタ %u (方向と歩み %u、%u 番目) のタイル番号 %u は 0-1023 の範囲外です。",
                              unsigned{o.character()}, unsigned{o.dirStep()}, i, code));
        }
        if (code == kNoTile) continue;
        Cell& c = cells_[static_cast<size_t>(wy * kCols + wx)];
        // Objects drawn above go into the overlay with kAboveMark, so DrawCell takes their tile
        // from page 3 and draws it after the sprites.
        if (o.flags() & kAbove) {
          c.overlay = static_cast<uint16_t>(code | kAboveMark);
          continue;
        }
        // The object's index sits above bit 10 and the tile in the low 10 bits. A third object in
        // the same cell is dropped.
        const auto value = static_cast<uint16_t>(code | n << 10);
        if (c.sprite1 == kEmpty) {
          c.sprite1 = value;
        } else if (c.sprite2 == kEmpty) {
          // The one lower on the map is drawn last; on equal rows the earlier object.
          const uint32_t other = c.sprite1 >> 10;
          // sprite2 is drawn over sprite1. A pinned character never goes on top.
          const bool meLast = o.character() != kPinnedCharacter && other < objects_.size() &&
                              o.y() > Object(objects_[other]).y();
          if (meLast) {
            c.sprite2 = value;
          } else {
            c.sprite2 = c.sprite1;
            c.sprite1 = value;
          }
        }
      }
    }
  }
  return true;
}

bool SubMap::Draw() {
  const int32_t wx = static_cast<int32_t>(view(kWindowX)), wy = static_cast<int32_t>(view(kWindowY));
  for (int32_t row = 0; row < static_cast<int32_t>(view(kWindowHeight)); ++row) {
    for (int32_t col = 0; col < static_cast<int32_t>(view(kWindowWidth)); ++col) {
      // Cell (col, row) goes to the window's position on screen, counted in tiles.
      DrawCell(cell(col, row), (wx + col) * kTile, (wy + row) * kTile);
    }
  }
  UpdateStatusRegisters();
  // The whole screen area is shown, not only the window.
  display_.ShowRect(platform::Rect::FromXYWH(0, 0, kCols * kTile, kRows * kTile));
  return true;
}

void SubMap::DrawCell(const Cell& c, int32_t px, int32_t py) {
  Page& screen = pages_[0];
  // A cell that would not fit on page 0 is skipped.
  if (!screen.HasMemory() || px + kTile > screen.width || py + kTile > screen.height) return;
  // Row r of tile t of a sheet page; null when the page cannot hold the sheet.
  auto tileRow = [this](uint32_t page, uint32_t t, int32_t r) -> const uint8_t* {
    const Page& p = pages_[page];
    if (!p.HasMemory() || p.width < kCols * kTile || p.height < kRows * kTile) return nullptr;
    // Sheets fill the bottom kRows × kTile rows of their page, with kCols tiles per row. Tile t
    // sits at column t % kCols and row t / kCols, so 45 is column 5, row 1.
    const int32_t y = p.height - kRows * kTile + kTile * static_cast<int32_t>(t / kCols) + r;
    return p.Row(y) + kTile * static_cast<int32_t>(t % kCols);
  };
  const auto key = static_cast<uint8_t>(vars_.Sys16(kSysTransparent));
  std::array<uint8_t, kTile * kTile> buffer;
  for (int32_t r = 0; r < kTile; ++r) {
    // With no base tile, the pixels already on page 0 form the background.
    const uint8_t* from = c.base != kNoTile ? tileRow(2, c.base, r) : screen.Row(py + r) + px;
    if (from) std::copy_n(from, kTile, buffer.begin() + r * kTile);
  }
  auto layer = [&](uint32_t page, uint32_t t) {
    for (int32_t r = 0; r < kTile; ++r) {
      const uint8_t* from = tileRow(page, t, r);
      if (!from) return;
      for (int32_t k = 0; k < kTile; ++k) {
        // Pixels in the transparent key colour leave the pixel beneath them.
        if (from[k] != key) buffer[static_cast<size_t>(r * kTile + k)] = from[k];
      }
    }
  };
  if (c.sprite1 != kEmpty) layer(3, c.sprite1 & 0x3FF);
  if (c.sprite2 != kEmpty) layer(3, c.sprite2 & 0x3FF);
  // The overlay is drawn last, from page 3 when it is marked above and from page 2 otherwise.
  if ((c.overlay & 0x3FF) != kNoTile) layer((c.overlay & kAboveMark) ? 3 : 2, c.overlay & 0x3FF);
  for (int32_t r = 0; r < kTile; ++r) std::copy_n(buffer.begin() + r * kTile, kTile, screen.Row(py + r) + px);
}

void SubMap::UpdateStatusRegisters() {
  // The status line's clock and counters. Its pictures come from pages 6
  // and 7, which have no memory: only the registers change.
  enum : uint32_t { kA = 0, kB = 1, kC = 2, kD = 3, kH = 7, kT = 19 };
  const uint16_t h = vars_.Reg16(kH), t = vars_.Reg16(kT);
  // Hours are folded to 1 to 12; for example, 1430 gives 2 and 30, and 1200 stays 12.
  uint16_t hours = h / 100;
  if (hours > 12) hours -= 12;
  uint16_t upper = t / 100;
  if (upper >= 13) upper -= 12;
  vars_.SetReg16(kC, hours);
  vars_.SetReg16(kD, h % 100);
  vars_.SetReg16(kA, upper);
  vars_.SetReg16(kB, t % 100);
}

bool SubMap::EventCheck(uint16_t* result) {
  *result = 0xFFFF;
  if (!events_.enabled) return true;
  if (!LoadObjects()) return false;
  const auto player = std::find_if(objects_.begin(), objects_.end(), [](uint8_t* p) { return Object(p).flags() & kPlayer; });
  if (player == objects_.end()) return true;
  const Object o(*player);
  // The player's footprint leaves out its top row.
  const int64_t x0 = o.x(), x1 = o.x() + o.width() - 1, y0 = o.y() + 1, y1 = o.y() + o.height() - 1;
  uint16_t found = 0xFFFF;
  for (uint64_t at = vars_.Sys32(kSysMapEventsOffset);; at += kEventBytes) {
    const uint8_t* number = Bytes(at, 2, "イベント表");
    if (!number) return false;
    // An event number of 0xFFFF ends the table.
    if (LoadLe(number, 2) == 0xFFFF) break;
    const uint8_t* e = Bytes(at, kEventBytes, "イベント表");
    if (!e) return false;
    const int64_t left = LoadLe(e + 2, 2), top = LoadLe(e + 4, 2), right = LoadLe(e + 6, 2),
                  bottom = LoadLe(e + 8, 2);
    // Rectangles are inclusive. Byte 10 has one bit for each direction the player may face. The
    // first matching event wins.
    if (left <= x1 && x0 <= right && top <= y1 && y0 <= bottom && (e[10] & (1u << o.direction()))) {
      found = static_cast<uint16_t>(LoadLe(e, 2));
      break;
    }
  }
  // Mode 2 reports once and then disables itself, and mode 3 reports every time. Other modes
  // suppress repeats. Because last also records "none", leaving an event and stepping back onto it
  // reports it again.
  if (events_.mode == 2) {
    if (found != 0xFFFF) events_.enabled = false;  // one report until the player steps again
  } else if (events_.mode != 3) {
    const uint16_t last = events_.last;
    events_.last = found;
    if (found == last) found = 0xFFFF;  // never the same event twice in a row
  }
  *result = found;
  return true;
}

bool SubMap::StepAll(uint16_t* result) {
  if (!LoadObjects()) return false;
  *result = kResultNormal;
  for (uint32_t n = 0; n < objects_.size(); ++n) {
    const Object o(objects_[n]);
    // Objects with no flags set do not step.
    if (o.flags() == 0) continue;
    const bool reports = n == 0 && (o.flags() & kPlayer);
    const Outcome r = StepObject(n);
    if (r.failed()) return false;
    // Only object 0, and only when it has the player flag, sets the result.
    if (reports) *result = ResultCode(r);
  }
  return true;
}

}  // namespace launcher
