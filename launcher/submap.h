#pragma once
// The sub-map (subcommand 17): a scrolling map of 16 x 16 tiles shown in a
// window of cells on page 0, with objects that walk by small programs, a
// player steered by the input tests or the mouse, a camera that follows an
// object, followers that walk in the player's trail, event areas, and
// automatic walking to a cell.
//
// Its data lives in script memory: the map (32-bit system variable 3), the
// object table (4) and the event areas (5). The view record, thirteen
// 32-bit fields, is the engine's own and is mapped at the address in 32-bit
// system variable 10, where scripts write it.
//
// Map data: 16-bit width and height, then width x height cells of 3 bytes,
// row by row: v = bytes 0-1, base tile v & 0x3FF, overlay tile (v >> 10) |
// (byte 2 & 0x0F) << 6, wall bit 7 of byte 2. Tile 1023 is none.
//
// Object table (16-bit offsets from its start): +0 the object list (14-byte
// records ended by a first byte of 0xFF), +2 the program table (16-bit
// program starts), +4 the position table (4 bytes: view x, y, object x, y),
// +6 the character tiles (128 bytes per character: 16 groups of four 16-bit
// codes, one group per direction-and-step value).
//
// Tiles are the 16 x 16 cells of a 640 x 480 sheet in the bottom-left of
// page 2 (base and overlay tiles) and page 3 (sprites, and overlays of
// objects drawn above everything): tile t at x = 16 (t mod 40), y = page
// height - 480 + 16 (t div 40).
//
// Every value read from script memory is checked: anything that lies
// outside it, a window larger than 40 x 30 cells or placed past the screen,
// an object, program or character that does not exist, a tile code above
// 1023 and a program that starts with its end all end the run with a fatal
// report under the caption "VEDEREVエラー" naming the value.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/arguments.h"
#include "launcher/display_state.h"
#include "launcher/memory.h"
#include "launcher/pages.h"
#include "launcher/services.h"
#include "launcher/variables.h"
#include "platform/geometry.h"

namespace launcher {

inline constexpr std::string_view kCaptionMapError = "VEDEREVエラー";

// What the map asks of the window: the input tests and the mouse pointer.
struct MapInput {
  std::function<bool(uint32_t test)> test;  // input tests 0-8
  std::function<platform::Point()> pointer;  // client coordinates of the main window
};

class SubMap {
 public:
  static constexpr int32_t kCols = 40, kRows = 30, kTile = 16;
  static constexpr uint16_t kNoTile = 1023;
  static constexpr uint16_t kEmpty = 0xFFFF;
  static constexpr uint16_t kAboveMark = 0x400;  // an overlay drawn from page 3
  static constexpr uint32_t kViewFields = 13;
  static constexpr uint32_t kObjectBytes = 14, kEventBytes = 12;
  // Sprite values keep the object's number above the 10-bit tile code.
  static constexpr uint32_t kMaxObjects = 64;
  static constexpr uint32_t kTrailEntries = 32;
  static constexpr int32_t kPathCols = 160, kPathRows = 120;
  static constexpr uint32_t kQuickSteps = 20;
  static constexpr uint8_t kPinnedCharacter = 22;  // always the first sprite of a cell

  enum ViewField : uint32_t {
    kMapAddress,
    kViewX,
    kViewY,
    kMapWidth,
    kMapHeight,
    kWindowX,
    kWindowY,
    kWindowWidth,
    kWindowHeight,
    kMarginLeft,
    kMarginTop,
    kMarginRight,
    kMarginBottom,
  };

  // Object flags.
  static constexpr uint8_t kDrawn = 0x01, kSolid = 0x02, kAbove = 0x04, kStoppedBySolids = 0x08,
                           kStoppedByWalls = 0x10, kCamera = 0x20, kPlayer = 0x40;
  enum Direction : uint8_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
  // Results in 16-bit register S.
  static constexpr uint16_t kResultNormal = 0xFFFF, kResultCancel = 0xFFFE;

  struct Cell {
    uint16_t base = kNoTile, overlay = kNoTile, sprite1 = kEmpty, sprite2 = kEmpty;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct TrailEntry {
    uint16_t x = 0, y = 0;
    uint8_t dirStep = 0;
    friend bool operator==(const TrailEntry&, const TrailEntry&) = default;
  };

  SubMap(Pages& pages, DisplayState& display, Variables& variables, AddressSpace& addresses, ScriptMemory& memory,
         FatalReporter& fatal, MapInput input);
  ~SubMap();
  SubMap(const SubMap&) = delete;
  SubMap& operator=(const SubMap&) = delete;

  // Subcommand 17: argument 0 the mode (0-22), then its parameters. False
  // after a fatal report.
  bool Command(const ScriptArguments& args);

  // State, for tests and the debug views.
  uint32_t view(ViewField f) const { return LoadLe(view_.data() + 4 * f, 4); }
  void SetView(ViewField f, uint32_t v) { StoreLe(view_.data() + 4 * f, 4, v); }
  const Cell& cell(int32_t col, int32_t row) const { return cells_[static_cast<size_t>(row * kCols + col)]; }
  // The trail entry `older` places before the newest.
  TrailEntry trail(uint32_t older) const { return trail_[(trailNext_ - 1 - older) % kTrailEntries]; }
  bool walking() const { return walk_.active; }
  uint32_t walkSteps() const { return walk_.steps; }
  bool eventsEnabled() const { return events_.enabled; }

 private:
  // How a move or an object's step ended.
  struct Outcome {
    enum Kind : uint8_t { kDone, kMoved, kRefused, kBumped, kCancel, kWalkEnded, kFailed } kind = kDone;
    uint32_t bumped = 0;  // list position of the solid object, for kBumped
    bool failed() const { return kind == kFailed; }
  };

  // An object's 14-byte record in script memory.
  class Object {
   public:
    explicit Object(uint8_t* p = nullptr) : p_(p) {}
    uint8_t flags() const { return p_[0]; }
    void setFlags(uint8_t v) { p_[0] = v; }
    uint8_t character() const { return p_[1]; }
    int32_t width() const { return p_[2]; }
    int32_t height() const { return p_[3]; }
    int32_t x() const { return static_cast<int32_t>(LoadLe(p_ + 4, 2)); }
    int32_t y() const { return static_cast<int32_t>(LoadLe(p_ + 6, 2)); }
    void setX(int32_t v) { StoreLe(p_ + 4, 2, static_cast<uint32_t>(v)); }
    void setY(int32_t v) { StoreLe(p_ + 6, 2, static_cast<uint32_t>(v)); }
    uint8_t dirStep() const { return p_[8]; }
    void setDirStep(uint8_t v) { p_[8] = static_cast<uint8_t>(v & 0x0F); }
    uint8_t direction() const { return (p_[8] >> 2) & 3; }
    void setDirection(uint8_t d) { p_[8] = static_cast<uint8_t>((p_[8] & 3) | (d & 3) << 2); }
    void advanceStep() { p_[8] = static_cast<uint8_t>((p_[8] & 0x0C) | ((p_[8] + 1) & 3)); }
    uint8_t program() const { return p_[9]; }
    void setProgram(uint8_t v) { p_[9] = v; }
    uint8_t action() const { return p_[10]; }
    void setAction(uint8_t v) { p_[10] = v; }
    uint8_t count() const { return p_[11]; }
    void setCount(uint8_t v) { p_[11] = v; }
    uint32_t position() const { return LoadLe(p_ + 12, 2); }
    void setPosition(uint32_t v) { StoreLe(p_ + 12, 2, v); }

   private:
    uint8_t* p_;
  };

  struct Walk {
    bool active = false;
    uint32_t object = 0;
    int32_t gridWidth = 0, gridHeight = 0;
    uint8_t savedFlags = 0, savedAction = 0, savedCount = 0;
    uint32_t steps = 0;  // path steps still to walk
    uint32_t quick = 0;  // steps the quick walk takes in its frame
    std::vector<uint16_t> visit;  // visit numbers of the search, 0 = not visited
    std::vector<uint8_t> bits;    // direction bits of the path: 1 up, 2 left, 4 right, 8 down
  };

  // ---- data access (submap.cpp)
  bool Fail(const std::string& text);
  // `length` bytes of script memory from `offset`, or a fatal report naming `what`.
  uint8_t* Bytes(uint64_t offset, uint64_t length, const std::string& what);
  bool CheckView();
  // The object table's header and list; false after a fatal report.
  bool LoadObjects();
  // Object `n` of the list loaded last, or a fatal report naming `what`.
  bool ObjectAt(uint32_t n, const char* what, Object* out);
  uint64_t TableOffset(uint32_t field) const;  // script-memory offset of a table the header names
  const uint8_t* MapData();                    // the map's cells, or null after a fatal report
  // A cell's wall bit; cells outside the map are walls. False with *failed after a fatal report.
  bool Wall(int64_t x, int64_t y, bool* failed);
  bool StartProgram(uint32_t n, Object o, uint8_t program);
  // The next action of a program; false after a fatal report.
  bool ReadAction(uint32_t n, Object o);

  // ---- modes (submap.cpp)
  bool StartMap();
  void ClearCells();
  bool Place(uint32_t entry, uint32_t n, uint32_t direction);
  bool FillCells();
  bool PlaceSprites();
  bool PlaceSprite(uint32_t n, Object o, Cell& c);
  bool Draw();
  void DrawCell(const Cell& c, int32_t px, int32_t py);
  void UpdateStatusRegisters();
  bool EventCheck(uint16_t* result);
  bool StepAll(uint16_t* result);
  bool CheckDirection(uint32_t d);

  // ---- objects and moves (submap_moves.cpp)
  Outcome StepObject(uint32_t n);
  Outcome PlayerControl(uint32_t n);
  // A one-cell move with the movement rules. `sidestep`: a wall may turn it
  // aside; `advance`: the step bits advance when it succeeds.
  Outcome Move(uint32_t n, uint8_t direction, bool sidestep, bool advance);
  // The move itself, without the sidestep; *wall tells a refusal by a wall.
  Outcome TryMove(uint32_t n, uint8_t direction, bool advance, bool* wall);
  bool Hits(Object mover, uint8_t direction, Object other) const;
  void FollowCamera(Object o, uint8_t direction);
  void RecordTrail(Object o);
  static uint16_t ResultCode(const Outcome& r);

  // ---- automatic walking (submap_path.cpp)
  bool StartWalk(uint32_t n, int64_t tx, int64_t ty);
  bool EndWalk();
  // One step along the path; `counted`: it is taken off the steps still to walk.
  Outcome PathStep(uint32_t n, bool counted);

  Pages& pages_;
  DisplayState& display_;
  Variables& vars_;
  AddressSpace& addresses_;
  ScriptMemory& memory_;
  FatalReporter& fatal_;
  MapInput input_;
  bool failed_ = false;
  const uint8_t* mapData_ = nullptr;  // the map's bytes, once checked in the current command

  std::array<uint8_t, 4 * kViewFields> view_{};
  std::array<Cell, static_cast<size_t>(kCols * kRows)> cells_{};
  std::array<TrailEntry, kTrailEntries> trail_{};
  uint32_t trailNext_ = 0;  // where the next entry goes (5 bits)
  std::vector<uint8_t*> objects_;  // the list, as loaded for the current command

  struct Events {
    bool enabled = false;
    uint32_t mode = 0;
    uint16_t last = 0xFFFF;
  } events_;
  Walk walk_;
};

}  // namespace launcher
