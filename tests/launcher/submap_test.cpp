// The sub-map: the checks on the data scripts give it, one-cell moves with
// walls, sidesteps, solid objects and the camera, the player's results,
// object programs and followers, event areas, sprites into cells and the
// drawing of cells from the tile sheets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/launcher/map_rig.h"

namespace launcher {
namespace {

using testing::MapArgs;
using testing::MapEvent;
using testing::MapLayout;
using testing::MapObject;
using testing::MapRig;

// Flags for a steered player: drawn, stopped by solid objects and by walls, and marked as the
// player. Tests that clear kPlayer from this set check what the player mark alone changes.
constexpr uint8_t kPlayerFlags = SubMap::kDrawn | SubMap::kStoppedBySolids | SubMap::kStoppedByWalls | SubMap::kPlayer;

// A 6 x 6 map, a player (object 0, steered, standing at (2, 2); program 1
// steers it too) and a walker on program 0.
MapLayout SmallWorld() {
  // The map is open, with no walls. Object 1 stands at (2, 4), so it is clear of the player. Event
  // area 7 covers cells 0 to 5 on both axes with mask 0x0F, so it matches anywhere on the map.
  // Both programs end in the 0x00 byte that the data checks look for.
  MapLayout l;
  l.rows = {"......", "......", "......", "......", "......", "......"};
  l.objects = {{kPlayerFlags, 0, 1, 2, 2, 2, 0, 1, 14, 255, 0}, {SubMap::kDrawn, 0, 1, 2, 4, 0, 0, 0, 0, 0, 0}};
  l.programs = {{0x31, 0x00}, {0xEF, 0x00}};
  l.positions = {{0, 0, 2, 2}};
  l.characters.resize(1);
  l.events = {{7, 0, 0, 5, 5, 0x0F}};
  return l;
}

// ---------------------------------------------------------------- data checks

TEST(SubMapData, EveryModeRunsOnSoundData) {
  // Each inner list is a mode number followed by its numeric arguments, added in order to one
  // argument list.
  const std::vector<std::vector<uint32_t>> modes = {
      {0},    {1, 0, 0, 1}, {2},     {3},     {4},       {5, 1, 0}, {6},        {7, 1, 1},  {8},       {9},
      {10},   {11},         {12, 1}, {13},    {14, 0, 1}, {15, 0, 4, 4}, {16}, {17}, {18}, {20, 1, 0}, {21, 0},
      {22, 0, 3}};
  MapRig rig;
  rig.Lay(SmallWorld());
  for (const auto& m : modes) {
    ScriptArguments args = MapArgs({});
    for (uint32_t v : m) args.Add({mes::arg::kNumber, {}, v});
    // Command returns false when a mode rejects its data; the collected fatal reports are printed
    // so the failing mode can be seen.
    EXPECT_TRUE(rig.map.Command(args)) << "mode " << m[0] << ": " << rig.Fatals();
  }
  // A mode can report a fatal and still return true, so the list is checked as well as the return
  // values.
  EXPECT_TRUE(rig.fatals.empty()) << rig.Fatals();
}

TEST(SubMapData, BadDataEndsWithAMapErrorNamingTheValue) {
  // Offsets are set just short of the end of script memory so that each table's bounds check, and
  // not the data itself, decides the outcome.
  const uint32_t end = kScriptMemoryBytes;
  // An object table 32 bytes before the end of script memory: a header, one
  // object at +8 and the list's end at +22; the program table at +24.
  auto tableAtEnd = [end](MapRig& r, uint16_t programTable, uint16_t programStart, uint16_t characters,
                          uint8_t character) {
    // The 32 bytes are zeroed first so that only the fields written below are non-zero. Program
    // bytes read from +26 are therefore 0.
    uint8_t* t = r.memory.bytes().data() + end - 32;
    std::fill_n(t, 32, 0);
    // StoreLe writes 2-byte little-endian words. +0 is the first object's offset (8), +2 the
    // program table, +6 the character table.
    StoreLe(t, 2, 8);
    StoreLe(t + 2, 2, programTable);
    StoreLe(t + 6, 2, characters);
    // The one object is drawn, uses the given character, and is 1 x 1. Its 14-byte entry runs from
    // +8 to +21, and 0xFF at +22 ends the list.
    t[8] = SubMap::kDrawn;
    t[9] = character;
    t[10] = 1;
    t[11] = 1;
    t[22] = 0xFF;
    StoreLe(t + 24, 2, programStart);
    // The map is pointed at this table only after it is written, so every read sees the finished
    // bytes.
    r.vars.SetSys32(kSysMapObjectsOffset, end - 32);
  };
  struct Case {
    const char* what;
    std::function<void(MapRig&)> spoil;
    std::vector<uint32_t> mode;
    std::string text;  // a part of the fatal report's text
  };
  // Widths above 40 and heights above 30 fail, as do windows whose x + width passes 40 or y +
  // height passes 30. For example, 35 + 6 = 41. An x of 0xFFFFFFF0 would wrap when the width is
  // added, and the report still names the full value, 4294967280.
  const Case cases[] = {
      {"a 41-column window", [](MapRig& r) { r.map.SetView(SubMap::kWindowWidth, 41); }, {10},
       "ウィンドウの幅 (フィールド 7) が 41 です"},
      {"a 31-row window", [](MapRig& r) { r.map.SetView(SubMap::kWindowHeight, 31); }, {2},
       "ウィンドウの高さ (フィールド 8) が 31 です"},
      {"a window past the screen's right edge",
       [](MapRig& r) {
         r.map.SetView(SubMap::kWindowX, 35);
         r.map.SetView(SubMap::kWindowWidth, 6);
       },
       {8}, "ウィンドウの x (フィールド 5) が 35 です"},
      {"a window past the screen's bottom",
       [](MapRig& r) {
         r.map.SetView(SubMap::kWindowY, 25);
         r.map.SetView(SubMap::kWindowHeight, 6);
       },
       {6}, "ウィンドウの y (フィールド 6) が 25 です"},
      {"a window that wraps past 2^32", [](MapRig& r) { r.map.SetView(SubMap::kWindowX, 0xFFFFFFF0u); }, {14, 0, 0},
       "ウィンドウの x (フィールド 5) が 4294967280 です"},
      {"map data running past script memory",
       [end](MapRig& r) {
         // A 10 x 10 header at end - 4 leaves no bytes for the 100 cells. The header at end - 3
         // below has only 3 of its 4 bytes.
         StoreLe(r.memory.bytes().data() + end - 4, 2, 10);
         StoreLe(r.memory.bytes().data() + end - 2, 2, 10);
         r.vars.SetSys32(kSysMapOffset, end - 4);
       },
       {0}, "マップデータ (10 × 10 マス)"},
      {"a map header past script memory", [end](MapRig& r) { r.vars.SetSys32(kSysMapOffset, end - 3); }, {0},
       "マップデータの見出し"},
      {"a map address outside engine memory", [](MapRig& r) { r.map.SetView(SubMap::kMapAddress, 5); }, {2},
       "マップデータ (アドレス 0x00000005"},
      {"a map larger than its data", [](MapRig& r) { r.map.SetView(SubMap::kMapWidth, 2000); r.map.SetView(SubMap::kMapHeight, 2000); },
       {2}, "エンジンのメモリの外"},
      {"an object table past script memory", [end](MapRig& r) { r.vars.SetSys32(kSysMapObjectsOffset, end - 4); },
       {9}, "オブジェクト表の見出し"},
      {"an object list without its end",
       [](MapRig& r) {
         // 70 objects are written with no end marker. The scan gives up after 64 and reports that
         // count, not 70.
         for (uint32_t n = 0; n < 70; ++n) r.PutObject(n, {});
       },
       {9}, "64 個で終わっていません"},
      {"an object number not in the list", {}, {7, 2, 1}, "オブジェクト番号 2 がリストにありません (2 個)"},
      {"a program table past script memory", [&](MapRig& r) { tableAtEnd(r, 0xFF00, 0, 0, 0); }, {4},
       "オブジェクト 0 のプログラム 0 の開始位置"},
      {"a program past script memory", [&](MapRig& r) { tableAtEnd(r, 24, 0xFF00, 0, 0); }, {4},
       "オブジェクト 0 のプログラム 0 の位置 0xFF00"},
      {"a program that starts with its end",
       [](MapRig& r) { r.memory.bytes()[MapRig::kTableAt + MapRig::kProgramsOffset] = 0; }, {4},
       "オブジェクト 1 のプログラム 0 (位置 0x8000) は最初のバイトが 0"},
      {"a character past script memory", [&](MapRig& r) { tableAtEnd(r, 24, 26, 0, 255); }, {6},
       "オブジェクト 0 のキャラクタ 255 のタイル"},
      {"a tile code above 1023",
       [](MapRig& r) { StoreLe(r.memory.bytes().data() + MapRig::kTableAt + MapRig::kCharacterTable + 2, 2, 2000); },
       {6}, "タイル番号 2000 は 0-1023 の範囲外"},
      {"a position entry past script memory", {}, {1, 1000000, 0, 0}, "位置表の項目 1000000"},
      {"an event table past script memory",
       [end](MapRig& r) {
         // The header at end - 6 claims 5 events, but only the header fits. Events are switched on
         // with mode 12 so that mode 13 reads the table.
         StoreLe(r.memory.bytes().data() + end - 6, 2, 5);
         r.vars.SetSys32(kSysMapEventsOffset, end - 6);
         r.Do({12, 1});
       },
       {13}, "イベント表"},
      {"a direction above 3", {}, {14, 0, 4}, "方向 4 は 0-3"},
      {"a direction above 3 when placing", {}, {1, 0, 0, 7}, "方向 7 は 0-3"},
  };
  // Each case gets a fresh rig and a successful mode 4 first. The only fault is then the one the
  // spoil function or the mode's own arguments introduce.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    rig.Lay(SmallWorld());
    ASSERT_TRUE(rig.Do({4})) << rig.Fatals();
    if (c.spoil) c.spoil(rig);
    ScriptArguments args;
    for (uint32_t v : c.mode) args.Add({mes::arg::kNumber, {}, v});
    // Exactly one report is expected: the first bad value stops the command, and its text is
    // matched by substring.
    EXPECT_FALSE(rig.map.Command(args));
    ASSERT_EQ(rig.fatals.size(), 1u) << rig.Fatals();
    EXPECT_EQ(rig.fatals[0].first, "VEDEREVエラー");
    EXPECT_NE(rig.fatals[0].second.find(c.text), std::string::npos) << rig.fatals[0].second;
  }
}

// The action sits in the high nibble of a program byte (c.action << 4, argument 0). Mode 4 accepts
// the program, and the fatal comes only when mode 9 runs it. Here the whole text is compared, not
// a part.
TEST(SubMapData, ActionsSevenAndTenToTwelveAreFatal) {
  struct Case {
    uint8_t action;
    const char* text;
  };
  const Case cases[] = {{7, "ランダム移動は入ってないよ"},
                        {10, "システムで予約されています"},
                        {11, "システムで予約されています"},
                        {12, "システムで予約されています"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.action));
    MapRig rig;
    MapLayout l = SmallWorld();
    l.programs[0] = {static_cast<uint8_t>(c.action << 4), 0x00};
    rig.Lay(l);
    ASSERT_TRUE(rig.Do({4}));
    EXPECT_FALSE(rig.Do({9}));
    ASSERT_EQ(rig.fatals.size(), 1u);
    EXPECT_EQ(rig.fatals[0].first, "VEDEREVエラー");
    EXPECT_EQ(rig.fatals[0].second, c.text);
  }
}

// Object 1's position is set to the program's only byte, which is the 0x00 end, so going back to
// the start finds another end. The frame must fail with a report naming object 1's program 0.
TEST(SubMapData, AProgramWhoseEndIsItsStartDoesNotHang) {
  // The object stands on the program's end; its start is an end too.
  MapRig rig;
  MapLayout l = SmallWorld();
  l.programs = {{0x00}};
  l.objects[1].position = MapRig::kProgramsOffset;
  rig.Lay(l);
  EXPECT_FALSE(rig.Do({9}));
  ASSERT_EQ(rig.fatals.size(), 1u);
  EXPECT_NE(rig.fatals[0].second.find("オブジェクト 1 のプログラム 0"), std::string::npos) << rig.fatals[0].second;
}

// ---------------------------------------------------------------- moves

TEST(SubMapMoves, WallsEdgesSidestepsAndSolidObjects) {
  // A 1 x 2 object at (2, 2): its footprint is the cell (2, 3).
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    uint8_t flags;
    uint8_t direction;
    int x, y;               // after the move
    std::vector<MapObject> others;
  };
  // Without kStoppedByWalls or kStoppedBySolids, the cases below show that walls and solid objects
  // are passed through.
  constexpr uint8_t kWalls = SubMap::kDrawn | SubMap::kStoppedByWalls | SubMap::kStoppedBySolids;
  // solidRight sits at x 3, the first sidestep target from x 2. solidAbove sits at y 1, so it
  // overlaps the mover's upper cell after a move up.
  const MapObject solidRight{SubMap::kSolid, 0, 1, 2, 3, 2};
  const MapObject solidAbove{SubMap::kSolid, 0, 1, 2, 2, 1};
  // Only the lower footprint cell (2, 3) tests walls. For example, in "up into a wall", row 2
  // column 2 blocks the footprint moving to (2, 2), so the object steps aside to x 3 instead. It
  // steps left when x 3 is blocked and stays put when both sides are blocked.
  const Case cases[] = {
      {"up into a free cell", {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kUp, 2, 1, {}},
      {"down into a free cell", {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kDown, 2, 3, {}},
      {"up into a wall: aside to the right", {".....", ".....", "..#..", ".....", "....."}, kWalls, SubMap::kUp, 3, 2, {}},
      {"down into a wall: aside to the right", {".....", ".....", ".....", ".....", "..#.."}, kWalls, SubMap::kDown, 3, 2, {}},
      {"up into a wall, a wall on the right: aside to the left",
       {".....", ".....", "..#..", "...#.", "....."}, kWalls, SubMap::kUp, 1, 2, {}},
      {"up into a wall between walls: stays", {".....", ".....", "..#..", ".#.#.", "....."}, kWalls, SubMap::kUp, 2, 2, {}},
      {"left into a wall: aside upwards", {".....", ".....", ".....", ".#...", "....."}, kWalls, SubMap::kLeft, 2, 1, {}},
      {"right into a wall, a wall above: aside downwards",
       {".....", ".....", "..#..", "...#.", "....."}, kWalls, SubMap::kRight, 2, 3, {}},
      {"aside to the right blocked by a solid object: to the left",
       {".....", ".....", "..#..", ".....", "....."}, kWalls, SubMap::kUp, 1, 2, {solidRight}},
      {"a wall does not stop an object without flag 0x10",
       {".....", ".....", "..#..", ".....", "....."}, SubMap::kDrawn, SubMap::kUp, 2, 1, {}},
      {"the top row does not collide", {".....", ".....", ".#...", ".....", "....."}, kWalls, SubMap::kLeft, 1, 2, {}},
      {"a solid object above stops it", {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kUp, 2, 2, {solidAbove}},
      {"a solid object does not stop an object without flag 0x08",
       {".....", ".....", ".....", ".....", "....."}, SubMap::kDrawn, SubMap::kUp, 2, 1, {solidAbove}},
      {"a solid object beside does not stop a vertical move",
       {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kUp, 2, 1, {solidRight}},
      {"up at the top edge", {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kUp, 2, 0, {}},
      {"down at the bottom edge", {".....", ".....", ".....", ".....", "....."}, kWalls, SubMap::kDown, 2, 3, {}},
      {"right at the right edge", {"...", "...", "...", "...", "..."}, kWalls, SubMap::kRight, 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.rows = c.rows;
    // The starting y comes from the case text. Renaming a case with "top edge" or "bottom edge"
    // changes where the object starts: 0 or 3 instead of 2.
    const bool atTop = std::string(c.what).find("top edge") != std::string::npos;
    const bool atBottom = std::string(c.what).find("bottom edge") != std::string::npos;
    // dirStep starts at 0x01, meaning direction 0, step 1. A mode 14 move rewrites the direction
    // and advances the step to 2 only when the position changed.
    l.objects = {{c.flags, 0, 1, 2, 2, static_cast<uint16_t>(atTop ? 0 : atBottom ? 3 : 2), 0x01}};
    for (const MapObject& o : c.others) l.objects.push_back(o);
    rig.Lay(l);
    const MapObject before = rig.Object(0);
    ASSERT_TRUE(rig.Do({14, 0, c.direction})) << rig.Fatals();
    const MapObject after = rig.Object(0);
    EXPECT_EQ(after.x, c.x);
    EXPECT_EQ(after.y, c.y);
    const bool moved = after.x != before.x || after.y != before.y;
    // The object faces the way it was sent, and its step advances only when it moved.
    EXPECT_EQ(after.dirStep, (c.direction << 2) | (moved ? 2 : 1));
    EXPECT_EQ(rig.S(), 0);
  }
}

TEST(SubMapMoves, ThePlayersKeysMouseAndResults) {
  // The player (object 0, 1 x 2) stands at (2, 2) of a 6 x 6 map shown from
  // (0, 0) in a window at cell (1, 1); object 1 is solid.
  struct Case {
    const char* what;
    // Input test numbers as the cases use them: 2 up, 3 down, 4 left, 5 right, 1 with 2 cancels,
    // and 0 with 8 confirms at the pointer.
    std::set<uint32_t> held;  // input tests
    platform::Point pointer;
    std::vector<std::string> rows;
    MapObject other;
    int x, y;
    // S after the frame: 0xFFFF for no result, 0xFFFE for cancel, and 0x01FF when bumping into
    // solid object 1 (object number in the high byte).
    uint16_t s;
    uint8_t step;  // step bits after
  };
  const std::vector<std::string> open = {"......", "......", "......", "......", "......", "......"};
  const MapObject away{SubMap::kSolid, 0, 1, 2, 5, 0};
  // The two wall cases show the horizontal key is tried before the vertical one. With a wall at
  // (1, 2), left first takes the player to (1, 2), and up is then blocked with no sidestep. Doing
  // up first would have reached (1, 1). Two moves still advance the step only once.
  const Case cases[] = {
      {"no key", {}, {}, open, away, 2, 2, 0xFFFF, 0},
      {"up", {2}, {}, open, away, 2, 1, 0xFFFF, 1},
      {"right", {5}, {}, open, away, 3, 2, 0xFFFF, 1},
      {"up and left: two moves, one step", {2, 4}, {}, open, away, 1, 1, 0xFFFF, 1},
      {"down and right: two moves, one step", {3, 5}, {}, open, away, 3, 3, 0xFFFF, 1},
      {"up and left with a wall on the left: one step", {2, 4}, {},
       {"......", "......", "......", ".#....", "......", "......"}, away, 2, 1, 0xFFFF, 1},
      {"up and left with a wall above: no sidestep in a two-direction move", {2, 4}, {},
       {"......", "......", ".#....", "......", "......", "......"}, away, 1, 2, 0xFFFF, 1},
      {"up and down cancel out", {2, 3}, {}, open, away, 2, 2, 0xFFFF, 0},
      {"into a wall", {2}, {}, {"......", "......", "..#...", ".#.#..", "......", "......"}, away, 2, 2, 0xFFFF, 0},
      {"into solid object 1", {2}, {}, open, {SubMap::kSolid, 0, 1, 2, 2, 1}, 2, 2, 0x01FF, 0},
      {"cancel", {1, 2}, {}, open, away, 2, 2, 0xFFFE, 0},
      // The window starts at pixel (16, 16): map cell (c, r) is at 16 + 16c, 16 + 16r.
      {"confirm with the pointer above", {0, 8, 2}, {16 + 16 * 2 + 5, 16 + 8}, open, away, 2, 1, 0xFFFF, 1},
      {"confirm with the pointer below the feet", {0, 8}, {16 + 16 * 2, 16 + 16 * 4}, open, away, 2, 3, 0xFFFF, 1},
      {"confirm with the pointer on the left", {0, 8}, {16 + 16 * 0, 16 + 16 * 3 + 15}, open, away, 1, 2, 0xFFFF, 1},
      {"confirm with the pointer on the right", {0, 8}, {16 + 16 * 5, 16 + 16 * 3}, open, away, 3, 2, 0xFFFF, 1},
      {"confirm with the pointer on the player", {0, 8}, {16 + 16 * 2, 16 + 16 * 3}, open, away, 2, 2, 0xFFFF, 0},
      {"confirm with the pointer outside the window", {0, 8}, {16 + 16 * 6, 16}, open, away, 2, 2, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.rows = c.rows;
    l.objects = {{kPlayerFlags, 0, 1, 2, 2, 2, 0, 0, 14, 255, 0}, c.other};
    rig.Lay(l);
    rig.map.SetView(SubMap::kWindowX, 1);
    rig.map.SetView(SubMap::kWindowY, 1);
    rig.held = c.held;
    rig.pointer = c.pointer;
    // S is given a value that no case expects, so each case proves the frame wrote its own result.
    rig.vars.SetReg16(kRegS, 1234);
    ASSERT_TRUE(rig.Do({9})) << rig.Fatals();
    EXPECT_EQ(rig.Object(0).x, c.x);
    EXPECT_EQ(rig.Object(0).y, c.y);
    EXPECT_EQ(rig.S(), c.s);
    EXPECT_EQ(rig.Object(0).dirStep & 3, c.step);
    // The count field stays at the 255 it was laid with, whatever the player does.
    EXPECT_EQ(rig.Object(0).count, 255);
  }
}

TEST(SubMapMoves, OnlyAFirstObjectThatIsThePlayerReportsItsResult) {
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player first" : "first object not the player");
    MapRig rig;
    MapLayout l = SmallWorld();
    l.objects[0].flags = player ? kPlayerFlags : static_cast<uint8_t>(kPlayerFlags & ~SubMap::kPlayer);
    // Object 1 is solid and sits directly above the player, so the held up key bumps into it. Only
    // the kPlayer flag differs between the two runs.
    l.objects[1] = {SubMap::kSolid, 0, 1, 2, 2, 1};
    rig.Lay(l);
    rig.held = {2};
    ASSERT_TRUE(rig.Do({9}));
    EXPECT_EQ(rig.S(), player ? 0x01FF : 0xFFFF);
  }
}

TEST(SubMapMoves, TheCameraFollowsWithinItsMargins) {
  // A 1 x 2 object in column 5 of a 12 x 12 map (or as given); a 6 x 6
  // window; margins 2 on every side.
  struct Case {
    const char* what;
    int mapW, mapH;
    int viewX, viewY;
    int x, y;
    uint8_t direction;
    bool follows;
    int newViewX, newViewY;
  };
  // With 6-row windows and margins of 2, rows viewY + 4 and viewY + 5 are the bottom margin. For
  // example, moving down from y 2 to y 3 puts the lower cell (row 4) in it, and the view moves to
  // 1. A 6-row map cannot scroll past 0. Moving up from y 5 to y 4 with view 3 puts the top in
  // margin rows 3 to 4, and the view moves to 2.
  const Case cases[] = {
      {"down, not yet within the bottom margin", 12, 12, 0, 0, 5, 1, SubMap::kDown, true, 0, 0},
      {"down into the bottom margin", 12, 12, 0, 0, 5, 2, SubMap::kDown, true, 0, 1},
      {"down into the margin at the map's last rows", 12, 6, 0, 0, 5, 2, SubMap::kDown, true, 0, 0},
      {"down without flag 0x20", 12, 12, 0, 0, 5, 2, SubMap::kDown, false, 0, 0},
      {"up into the top margin", 12, 12, 0, 3, 5, 5, SubMap::kUp, true, 0, 2},
      {"up, not yet within the top margin", 12, 12, 0, 3, 5, 6, SubMap::kUp, true, 0, 3},
      {"up at view row 0", 12, 12, 0, 0, 5, 1, SubMap::kUp, true, 0, 0},
      {"right into the right margin", 12, 12, 0, 0, 2, 5, SubMap::kRight, true, 1, 0},
      {"left into the left margin", 12, 12, 4, 0, 6, 5, SubMap::kLeft, true, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.rows.assign(static_cast<size_t>(c.mapH), std::string(static_cast<size_t>(c.mapW), '.'));
    const uint8_t flags = static_cast<uint8_t>(SubMap::kDrawn | (c.follows ? SubMap::kCamera : 0));
    l.objects = {{flags, 0, 1, 2, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y)}};
    rig.Lay(l);
    for (auto f : {SubMap::kWindowWidth, SubMap::kWindowHeight}) rig.map.SetView(f, 6);
    for (auto f : {SubMap::kMarginLeft, SubMap::kMarginTop, SubMap::kMarginRight, SubMap::kMarginBottom}) {
      rig.map.SetView(f, 2);
    }
    rig.map.SetView(SubMap::kViewX, static_cast<uint32_t>(c.viewX));
    rig.map.SetView(SubMap::kViewY, static_cast<uint32_t>(c.viewY));
    ASSERT_TRUE(rig.Do({14, 0, c.direction})) << rig.Fatals();
    // x + 100y only needs to differ from before, to confirm the move happened before the camera is
    // judged.
    EXPECT_NE(rig.Object(0).x + 100 * rig.Object(0).y, c.x + 100 * c.y) << "did not move";
    EXPECT_EQ(rig.map.view(SubMap::kViewX), uint32_t(c.newViewX));
    EXPECT_EQ(rig.map.view(SubMap::kViewY), uint32_t(c.newViewY));
  }
}

TEST(SubMapMoves, PlacingKeepsTheWindowInsideTheMapAndFillsTheTrail) {
  struct Case {
    const char* what;
    int mapW, mapH;
    std::array<uint8_t, 4> entry;
    uint32_t viewX, viewY;
  };
  // A position entry holds the view x and y, then the object's x and y. The view is clamped to map
  // size minus window size. For example, 10 - 6 = 4 and 8 - 5 = 3. When the map is smaller than
  // the window, the view clamps to 0.
  const Case cases[] = {
      {"inside", 20, 20, {3, 4, 7, 8}, 3, 4},
      {"past the right and bottom", 10, 8, {9, 7, 7, 6}, 4, 3},
      {"a map smaller than the window", 4, 3, {2, 1, 1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.rows.assign(static_cast<size_t>(c.mapH), std::string(static_cast<size_t>(c.mapW), '.'));
    l.objects = {{SubMap::kDrawn, 0, 1, 2, 0, 0, 0x03}, {SubMap::kDrawn}};
    l.positions = {{0, 0, 0, 0}, c.entry};
    rig.Lay(l);
    rig.map.SetView(SubMap::kWindowWidth, 6);
    rig.map.SetView(SubMap::kWindowHeight, 5);
    // Mode 1 places object 0 from position entry 1, facing left. The step bits 3 from the laid
    // 0x03 survive, as the checks below show.
    ASSERT_TRUE(rig.Do({1, 1, 0, SubMap::kLeft})) << rig.Fatals();
    EXPECT_EQ(rig.map.view(SubMap::kViewX), c.viewX);
    EXPECT_EQ(rig.map.view(SubMap::kViewY), c.viewY);
    EXPECT_EQ(rig.Object(0).x, c.entry[2]);
    EXPECT_EQ(rig.Object(0).y, c.entry[3]);
    EXPECT_EQ(rig.Object(0).dirStep, (SubMap::kLeft << 2) | 3) << "the step bits are kept";
    // Every trail entry gets the new position and dirStep, so followers start on the placed spot.
    for (uint32_t k = 0; k < SubMap::kTrailEntries; ++k) {
      EXPECT_EQ(rig.map.trail(k), (SubMap::TrailEntry{c.entry[2], c.entry[3], (SubMap::kLeft << 2) | 3})) << k;
    }
  }
}

// ---------------------------------------------------------------- programs

TEST(SubMapPrograms, ActionsOverFrames) {
  // Object 1 (1 x 2) starts at (2, 10) of a 5 x 14 map; after each frame its
  // x, y, direction-and-step and count are as listed.
  struct State {
    int x, y;
    uint8_t dirStep, count;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> program;
    std::vector<State> frames;
    bool wallAbove = false;
  };
  // A low nibble n gives n + 1 moves, and count is decremented after each frame. For example, 0x21
  // loads 2, moves up to y 9 (count 1), then to y 8 (count 0), then starts again. The step bits
  // cycle 1, 2, 3, 0. A blocked 0x22 keeps its count at 3.
  const Case cases[] = {
      {"0x21 0x00 walks up twice and loops",
       {0x21, 0x00},
       {{2, 9, 0x01, 1}, {2, 8, 0x02, 0}, {2, 7, 0x03, 1}, {2, 6, 0x00, 0}}},
      {"1: face direction count - 1", {0x13, 0x51, 0x00}, {{2, 10, 0x0C, 0}, {3, 10, 0x0D, 1}}},
      {"8: direction and step", {0x87, 0x00}, {{2, 10, 0x07, 0}}},
      {"9: count halves", {0x9F, 0x00}, {{2, 10, 0x00, 8}, {2, 10, 0x00, 4}, {2, 10, 0x00, 2}}},
      {"0: stands for good",
       {0x05, 0x21, 0x00},
       {{2, 10, 0, 5}, {2, 10, 0, 4}, {2, 10, 0, 3}, {2, 10, 0, 2}, {2, 10, 0, 1}, {2, 10, 0, 0}, {2, 10, 0, 0}}},
      {"a blocked move keeps its count", {0x22, 0x00}, {{2, 10, 0x00, 3}, {2, 10, 0x00, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.rows.assign(14, ".....");
    // The wall blocks the footprint cell (2, 10), and the walls at (1, 11) and (3, 11) block both
    // sidesteps, so the object stays put.
    if (c.wallAbove) {
      l.rows[10] = "..#..";
      l.rows[11] = ".#.#.";  // and no way aside
    }
    // Object 0 runs the one-byte program 1 and object 1 runs the case's program. The 14-row window
    // keeps the whole map in view, so the camera does not scroll.
    l.objects = {{SubMap::kDrawn, 0, 1, 2, 0, 0, 0, 1},
                 {SubMap::kDrawn | SubMap::kStoppedByWalls, 0, 1, 2, 2, 10, 0, 0}};
    l.programs = {c.program, {0x01}};
    rig.Lay(l);
    rig.map.SetView(SubMap::kWindowHeight, 14);
    ASSERT_TRUE(rig.Do({4})) << rig.Fatals();
    for (size_t f = 0; f < c.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      ASSERT_TRUE(rig.Do({9})) << rig.Fatals();
      const MapObject o = rig.Object(1);
      const State& want = c.frames[f];
      EXPECT_EQ(o.x, want.x);
      EXPECT_EQ(o.y, want.y);
      EXPECT_EQ(o.dirStep, want.dirStep);
      EXPECT_EQ(o.count, want.count);
    }
  }
}

TEST(SubMapPrograms, FollowersWalkThePlayersTrail) {
  // The player is placed at (2, 10) and moved up four times: the trail's
  // newest entries are y 6, 7, 8, 9 (newest first).
  MapRig rig;
  MapLayout l;
  l.rows.assign(14, ".....");
  l.objects = {{SubMap::kDrawn | SubMap::kPlayer, 0, 1, 2, 0, 0, 0, 1}, {SubMap::kDrawn, 0, 1, 2, 0, 0, 0, 0}};
  l.programs = {{0x60, 0x00}, {0x01}};
  l.positions = {{0, 0, 2, 10}};
  rig.Lay(l);
  // Mode 1 fills the whole trail with (2, 10), and each up move pushes a newer entry. That gives
  // trail(0) y 6 and trail(4) y 10, which is still the placing spot.
  ASSERT_TRUE(rig.Do({1, 0, 0, SubMap::kUp}));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(rig.Do({14, 0, SubMap::kUp}));
  EXPECT_EQ(rig.map.trail(0).y, 6);
  EXPECT_EQ(rig.map.trail(4).y, 10);
  ASSERT_TRUE(rig.Do({4}));
  // The follower's 0x60 program copies trail entry 2, position and dirStep, on the first frame.
  ASSERT_TRUE(rig.Do({9}));
  // Count 1: two entries older than the newest.
  EXPECT_EQ(rig.Object(1).x, 2);
  EXPECT_EQ(rig.Object(1).y, 8);
  EXPECT_EQ(rig.Object(1).dirStep, rig.map.trail(2).dirStep);
  // Mode 20: 2b places older.
  for (const auto& [b, y] : std::vector<std::pair<uint32_t, int>>{{0, 6}, {1, 8}, {2, 10}, {16, 6}}) {
    ASSERT_TRUE(rig.Do({20, 1, b}));
    EXPECT_EQ(rig.Object(1).y, y) << "b = " << b;
  }
}

// ---------------------------------------------------------------- events

TEST(SubMapEvents, AreasMasksAndModes) {
  // The player (1 x 2) at (2, 2) has its footprint on (2, 3); area 7 covers
  // that cell for a player facing up, area 9 the cell (2, 2) only.
  struct Case {
    const char* what;
    uint32_t mode;
    std::vector<std::string> steps;  // "check", "frame", "face N"
    std::vector<uint16_t> reports;   // of the checks, in order
  };
  // The player's dirStep starts at 0, so the first check already faces the direction that mask
  // 0x01 allows. Area 9 covers only the player's upper cell (2, 2), and no case reports it.
  const Case cases[] = {
      {"events off", 0, {"check"}, {0xFFFF}},
      {"mask 1: only while facing up", 1, {"face 1", "check", "face 2", "check", "face 3", "check", "face 0", "check"},
       {0xFFFF, 0xFFFF, 0xFFFF, 7}},
      {"mode 2 reports once until the player steps", 2, {"check", "check", "frame", "check"}, {7, 0xFFFF, 7}},
      {"mode 1 never twice in a row", 1, {"check", "check", "frame", "check", "face 1", "check", "face 0", "check"},
       {7, 0xFFFF, 0xFFFF, 0xFFFF, 7}},
      {"mode 3 every time", 3, {"check", "check"}, {7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l = SmallWorld();
    // Events are laid as number, x from, y from, x to, y to, direction mask.
    l.events = {{9, 2, 2, 2, 2, 0x0F}, {7, 1, 3, 2, 4, 0x01}};
    rig.Lay(l);
    ASSERT_TRUE(rig.Do({12, c.mode}));
    std::vector<uint16_t> reports;
    for (const std::string& s : c.steps) {
      if (s == "check") {
        ASSERT_TRUE(rig.Do({13}));
        reports.push_back(rig.S());
      } else if (s == "frame") {
        ASSERT_TRUE(rig.Do({9}));
      } else {
        // "face N" runs mode 22 on object 0 with direction N, parsed from the text after its fifth
        // character.
        ASSERT_TRUE(rig.Do({22, 0, uint32_t(std::stoi(s.substr(5)))}));
      }
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_TRUE(rig.fatals.empty()) << rig.Fatals();
  }
}

// ---------------------------------------------------------------- cells

// Character 0's group g holds codes 100 + 4g + i; character 22 the same plus 500.
std::array<uint16_t, 64> Codes(uint16_t base) {
  // Codes run base to base + 63, 64 per character: 16 groups of 4. A group is chosen by dirStep,
  // and the cell within the group by its footprint index.
  std::array<uint16_t, 64> c{};
  for (uint16_t i = 0; i < 64; ++i) c[i] = static_cast<uint16_t>(base + i);
  return c;
}

TEST(SubMapCells, SpritesGoIntoLayersByTheirRows) {
  constexpr uint16_t kE = SubMap::kEmpty;
  // A sprite value carries the tile code in its low 10 bits and the object number from bit 10 up.
  auto value = [](uint16_t code, uint32_t object) { return static_cast<uint16_t>(code | object << 10); };
  // Every object stands with direction-and-step 0 (codes 100-103 of character 0).
  struct Case {
    const char* what;
    std::vector<MapObject> objects;
    int col, row;
    SubMap::Cell cell;
  };
  const MapObject tall{SubMap::kDrawn, 0, 1, 2, 1, 0};   // cells (1, 0) and (1, 1): code 101 in (1, 1)
  const MapObject low{SubMap::kDrawn, 0, 1, 1, 1, 1};    // cell (1, 1): code 100, y 1
  const MapObject pinned{SubMap::kDrawn, 22, 1, 1, 1, 1};
  // The cases show sprite1 taking the object higher on the map and sprite2 the one lower down.
  // Equal rows put the later object first. Character 22 goes first regardless of row. In "six
  // cells", cell (3, 3) of a 2 x 3 object at (2, 1) is column 1, row 2 of its footprint: index 2 *
  // 2 + 1 = 5, so code 105 comes from the next group of four.
  const Case cases[] = {
      {"alone", {low}, 1, 1, {0, SubMap::kNoTile, value(100, 0), kE}},
      {"the one lower on the map second", {tall, low}, 1, 1, {0, SubMap::kNoTile, value(101, 0), value(100, 1)}},
      {"... whatever the list order", {low, tall}, 1, 1, {0, SubMap::kNoTile, value(101, 1), value(100, 0)}},
      {"on equal rows the earlier object second", {low, low}, 1, 1, {0, SubMap::kNoTile, value(100, 1), value(100, 0)}},
      {"character 22 always first", {tall, pinned}, 1, 1, {0, SubMap::kNoTile, value(600, 1), value(101, 0)}},
      {"a third sprite is dropped", {low, low, low}, 1, 1, {0, SubMap::kNoTile, value(100, 1), value(100, 0)}},
      {"above everything: the overlay, marked", {{SubMap::kDrawn | SubMap::kAbove, 0, 1, 1, 1, 1}}, 1, 1,
       {0, 100 | SubMap::kAboveMark, kE, kE}},
      {"not drawn", {{SubMap::kSolid, 0, 1, 1, 1, 1}}, 1, 1, {0, SubMap::kNoTile, kE, kE}},
      {"six cells read past their group of four", {{SubMap::kDrawn, 0, 2, 3, 2, 1}}, 3, 3,
       {0, SubMap::kNoTile, value(105, 0), kE}},
      {"cells past the window are left out", {{SubMap::kDrawn, 0, 2, 2, 3, 3}}, 3, 3,
       {0, SubMap::kNoTile, value(100, 0), kE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    MapLayout l;
    l.objects = c.objects;
    // Characters 0 to 21 share codes 100 onward. Only character 22, at 600 onward, can be told
    // apart.
    l.characters.assign(23, Codes(100));
    l.characters[22] = Codes(600);
    rig.Lay(l);
    // Mode 2 fills the cells from the map first, and mode 6 then adds the sprites on top of that
    // fill.
    ASSERT_TRUE(rig.Do({2}));
    ASSERT_TRUE(rig.Do({6})) << rig.Fatals();
    const SubMap::Cell& got = rig.map.cell(c.col, c.row);
    EXPECT_EQ(got.base, c.cell.base);
    EXPECT_EQ(got.overlay, c.cell.overlay);
    EXPECT_EQ(got.sprite1, c.cell.sprite1);
    EXPECT_EQ(got.sprite2, c.cell.sprite2);
  }
}

TEST(SubMapCells, FillingTakesTheWindowFromTheMap) {
  MapRig rig;
  MapLayout l;
  l.rows.assign(6, "........");
  rig.Lay(l);
  // A cell with base 17 and overlay 700 at map (5, 4). The last argument sets byte 2's low bits,
  // as 700 needs more than 8 bits.
  rig.SetCell(5, 4, 17, 700, true);  // overlay 700 needs byte 2's low bits
  rig.map.SetView(SubMap::kWindowWidth, 4);
  rig.map.SetView(SubMap::kWindowHeight, 3);
  rig.map.SetView(SubMap::kViewX, 3);
  rig.map.SetView(SubMap::kViewY, 2);
  ASSERT_TRUE(rig.Do({2}));
  // With the view at (3, 2), map cell (5, 4) shows in window cell (2, 2). Window cell (0, 0) is
  // map (3, 2), which is base 0 with no overlay.
  EXPECT_EQ(rig.map.cell(2, 2), (SubMap::Cell{17, 700, SubMap::kEmpty, SubMap::kEmpty}));
  EXPECT_EQ(rig.map.cell(0, 0), (SubMap::Cell{0, SubMap::kNoTile, SubMap::kEmpty, SubMap::kEmpty}));
  // Past the map's right edge: nothing.
  rig.map.SetView(SubMap::kViewX, 6);
  ASSERT_TRUE(rig.Do({2}));
  EXPECT_EQ(rig.map.cell(1, 0).base, 0);
  EXPECT_EQ(rig.map.cell(2, 0).base, SubMap::kNoTile);
  // Mode 3 clears every cell.
  ASSERT_TRUE(rig.Do({3}));
  EXPECT_EQ(rig.map.cell(1, 0), SubMap::Cell{});
}

TEST(SubMapCells, DrawingLaysTilesFromTheSheets) {
  // Every tile of page 2's sheet is filled with 1 + t mod 200, of page 3's
  // with 201 + t mod 50; tile 5 of page 3 has a transparent left half (key 250).
  MapRig rig;
  MapLayout l;
  l.rows = {"....", "...."};
  rig.Lay(l);
  for (uint32_t page : {2u, 3u}) {
    Page& p = rig.pages[page];
    // The sheets fill the bottom 480 rows of each page, 40 tiles per row. For example, tile 41
    // sits at tile row 1, column 1, so its pixels start at (16, height - 464).
    for (uint32_t t = 0; t < 1023; ++t) {
      const uint8_t colour = static_cast<uint8_t>(page == 2 ? 1 + t % 200 : 201 + t % 50);
      for (int32_t r = 0; r < 16; ++r) {
        uint8_t* row = p.Row(p.height - 480 + 16 * static_cast<int32_t>(t / 40) + r) + 16 * (t % 40);
        std::fill_n(row, 16, colour);
        if (page == 3 && t == 5) std::fill_n(row, 8, 250);
      }
    }
  }
  // 250 is also the fill of tile 5's left half on page 3, which is how that half stays
  // transparent.
  rig.vars.SetSys16(kSysTransparent, 250);
  rig.pages.Fill(0, platform::Rect::FromXYWH(0, 0, 640, 480), 77);
  rig.map.SetView(SubMap::kWindowX, 3);
  rig.map.SetView(SubMap::kWindowY, 2);
  // Window cell (col, row) is drawn at pixel (48 + 16col, 32 + 16row), since the window starts at
  // cell (3, 2).
  auto cellAt = [&](int col, int row) { return platform::Point{(3 + col) * 16, (2 + row) * 16}; };
  struct Case {
    const char* what;
    SubMap::Cell cell;  // put into cell (1, 1) of the map
    uint8_t left, right;  // pixels at x 2 and x 12 of the drawn cell
  };
  // Base tiles and unmarked overlays come from page 2, sprites and marked overlays from page 3.
  // The bits above 10 (the 3 << 10 object number) do not change the tile: 5 | 3 << 10 still draws
  // tile 5. The last tile, 1022, gives 1 + 22 = 23.
  const Case cases[] = {
      {"base tile 41 only", {41, SubMap::kNoTile, SubMap::kEmpty, SubMap::kEmpty}, 1 + 41, 1 + 41},
      {"the last tile", {1022, SubMap::kNoTile, SubMap::kEmpty, SubMap::kEmpty}, 1 + 1022 % 200, 1 + 1022 % 200},
      {"a sprite with a transparent half", {41, SubMap::kNoTile, 5, SubMap::kEmpty}, 1 + 41, 201 + 5},
      {"the second sprite over the first", {41, SubMap::kNoTile, 7, 5 | 3 << 10}, 201 + 7, 201 + 5},
      {"an overlay from page 2 over the sprites", {41, 90, 5, SubMap::kEmpty}, 1 + 90, 1 + 90},
      {"a marked overlay from page 3", {41, 5 | SubMap::kAboveMark, SubMap::kEmpty, SubMap::kEmpty}, 1 + 41, 201 + 5},
      {"no base tile: the page shows through", {SubMap::kNoTile, SubMap::kNoTile, 5, SubMap::kEmpty}, 77, 201 + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig is reused, so each case rewrites cell (1, 1) and repaints its 16 x 16 area with 77
    // before drawing. The mark is masked out of the overlay here and written as a whole below.
    rig.SetCell(1, 1, c.cell.base, c.cell.overlay & 0x3FF, false);
    ASSERT_TRUE(rig.Do({2}));
    // The sprite layers, as mode 6 would have put them.
    SubMap::Cell& cell = const_cast<SubMap::Cell&>(rig.map.cell(1, 1));
    cell.sprite1 = c.cell.sprite1;
    cell.sprite2 = c.cell.sprite2;
    cell.overlay = c.cell.overlay;
    rig.pages.Fill(0, platform::Rect::FromXYWH(cellAt(1, 1).x, cellAt(1, 1).y, 16, 16), 77);
    rig.shown.clear();
    ASSERT_TRUE(rig.Do({10})) << rig.Fatals();
    const platform::Point at = cellAt(1, 1);
    for (int r : {0, 15}) {
      EXPECT_EQ(rig.pages[0].At(at.x + 2, at.y + r), c.left);
      EXPECT_EQ(rig.pages[0].At(at.x + 12, at.y + r), c.right);
    }
    EXPECT_EQ(rig.pages[0].At(cellAt(0, 0).x, cellAt(0, 0).y), 1) << "tile 0 in cell (0, 0)";
    EXPECT_EQ(rig.pages[0].At(cellAt(0, 0).x - 1, cellAt(0, 0).y), 77) << "left of the window";
    EXPECT_EQ(rig.pages[0].At(cellAt(4, 2).x, cellAt(4, 2).y), 77) << "right of and below the window";
    // Mode 10 shows the whole 640 x 480 screen exactly once per draw.
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0], platform::Rect::FromXYWH(0, 0, 640, 480));
  }
}

TEST(SubMapCells, AFullDrawUpdatesTheStatusRegisters) {
  struct Case {
    uint16_t h, t;
    uint16_t c, d, a, b;
  };
  // The hundreds of H and T go to C and A, less 12 when above 12, and the remainders mod 100 go to
  // D and B. For example, 1530 gives 3 and 30, and 1345 gives 1 and 45. 1200 keeps 12, and 7 gives
  // 0 and 7.
  const Case cases[] = {{1530, 1345, 3, 30, 1, 45}, {1200, 1259, 12, 0, 12, 59}, {905, 7, 9, 5, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.t));
    MapRig rig;
    rig.Lay(MapLayout{});
    rig.vars.SetReg16('H' - 'A', c.h);
    rig.vars.SetReg16('T' - 'A', c.t);
    ASSERT_TRUE(rig.Do({11}));
    EXPECT_EQ(rig.vars.Reg16('C' - 'A'), c.c);
    EXPECT_EQ(rig.vars.Reg16('D' - 'A'), c.d);
    EXPECT_EQ(rig.vars.Reg16('A' - 'A'), c.a);
    EXPECT_EQ(rig.vars.Reg16('B' - 'A'), c.b);
  }
}

TEST(SubMapCells, OneFrameStepsFillsPlacesAndDraws) {
  MapRig rig;
  MapLayout l = SmallWorld();
  l.characters = {Codes(100)};
  rig.Lay(l);
  // Page 3 is filled with 9 throughout, so any sprite drawn from it shows as 9 on page 0.
  rig.pages.Fill(3, platform::Rect::FromXYWH(0, 0, 640, 1024), 9);
  rig.held = {3};
  // Mode 8 runs one frame: the down key moves the player to y 3, then the frame fills the cells,
  // places the sprites and draws.
  ASSERT_TRUE(rig.Do({8})) << rig.Fatals();
  EXPECT_EQ(rig.Object(0).y, 3);
  EXPECT_EQ(rig.S(), 0xFFFF);
  // The player's head is now in cell (2, 3), facing down at step 1 (group 5).
  EXPECT_EQ(rig.map.cell(2, 3).sprite1, 100 + 4 * 5);
  EXPECT_EQ(rig.map.cell(2, 2).sprite1, SubMap::kEmpty);
  EXPECT_EQ(rig.pages[0].At(2 * 16, 3 * 16), 9);
}

}  // namespace
}  // namespace launcher
