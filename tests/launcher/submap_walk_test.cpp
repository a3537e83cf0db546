// The sub-map's automatic walking (a path round walls, the quick walk, its
// end), and scripts that run the map in the launcher: a player steered by a
// key, and the map's errors, each ending the run with its box.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/launcher/map_rig.h"
#include "tests/launcher/script_fixture.h"

namespace launcher {
namespace {

using testing::MapEvent;
using testing::MapLayout;
using testing::MapObject;
using testing::MapRig;

// Flags, action and count the walker has before and after its walk.
constexpr uint8_t kOwnFlags = SubMap::kDrawn | SubMap::kSolid | SubMap::kStoppedByWalls | SubMap::kPlayer;
constexpr uint8_t kOwnAction = 14, kOwnCount = 9;

MapLayout WalledWorld(std::vector<std::string> rows) {
  MapLayout l;
  l.rows = std::move(rows);
  l.objects = {{kOwnFlags, 0, 1, 2, 1, 3, 0, 0, kOwnAction, kOwnCount, 0}};
  return l;
}

// A wall from row 1 down to row 5 in column 4: a 1 x 2 object (whose
// footprint is its lower cell) can only pass below it, standing on row 5.
const std::vector<std::string> kWallWithAGap = {".........", "....#....", "....#....", "....#....",
                                                "....#....", "....#....", "........."};

TEST(SubMapWalk, GoesRoundAWallToItsTargetAndRestoresTheObject) {
  MapRig rig;
  rig.Lay(WalledWorld(kWallWithAGap));
  ASSERT_TRUE(rig.Do({15, 0, 7, 3})) << rig.Fatals();
  ASSERT_TRUE(rig.map.walking());
  EXPECT_EQ(rig.Object(0).flags, SubMap::kDrawn | SubMap::kCamera);
  EXPECT_EQ(rig.Object(0).action, 13);
  EXPECT_EQ(rig.Object(0).count, 255);
  ASSERT_TRUE(rig.Do({17}));
  EXPECT_EQ(rig.S(), 0xFFFF);
  const uint32_t steps = rig.map.walkSteps();
  EXPECT_GE(steps, 6u);
  int frames = 0;
  for (MapObject at = rig.Object(0); rig.map.walking() && frames < 60; ++frames) {
    ASSERT_TRUE(rig.Do({9})) << rig.Fatals();
    const MapObject now = rig.Object(0);
    EXPECT_LE(std::abs(now.x - at.x), 1);
    EXPECT_LE(std::abs(now.y - at.y), 1);
    EXPECT_NE(kWallWithAGap[now.y + 1u][now.x], '#') << "stands on the wall at (" << now.x << ", " << now.y + 1 << ")";
    if (rig.map.walking()) {
      EXPECT_EQ(rig.map.walkSteps(), steps - frames - 1u);
    }
    at = now;
  }
  EXPECT_FALSE(rig.map.walking());
  // The steps, then one frame that finds the target's "arrived".
  EXPECT_EQ(uint32_t(frames), steps + 1);
  const MapObject end = rig.Object(0);
  EXPECT_EQ(end.x, 7);
  EXPECT_EQ(end.y, 3);
  EXPECT_EQ(end.flags, kOwnFlags);
  EXPECT_EQ(end.action, kOwnAction);
  EXPECT_EQ(end.count, kOwnCount);
  EXPECT_EQ(rig.map.trail(0), (SubMap::TrailEntry{7, 3, end.dirStep}));
  ASSERT_TRUE(rig.Do({17}));
  EXPECT_EQ(rig.S(), 0);
}

TEST(SubMapWalk, WithoutAPathNothingHappens) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    uint32_t tx, ty;
    bool walks;
  };
  const Case cases[] = {
      {"the target's footprint on a wall", kWallWithAGap, 4, 3, false},
      {"the target walled off", {".........", "....#....", "....#....", "....#....", "....#....", "....#....", "....#...."},
       7, 3, false},
      {"the target outside the map", kWallWithAGap, 20, 3, false},
      {"the object's own cell", kWallWithAGap, 1, 3, false},
      {"a map 160 cells wide", std::vector<std::string>(6, std::string(160, '.')), 150, 3, true},
      {"a map 161 cells wide", std::vector<std::string>(6, std::string(161, '.')), 150, 3, false},
      {"a map 120 cells high", std::vector<std::string>(120, "......"), 1, 110, true},
      {"a map 121 cells high", std::vector<std::string>(121, "......"), 1, 110, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRig rig;
    rig.Lay(WalledWorld(c.rows));
    ASSERT_TRUE(rig.Do({15, 0, c.tx, c.ty})) << rig.Fatals();
    EXPECT_EQ(rig.map.walking(), c.walks);
    if (c.walks) continue;
    EXPECT_EQ(rig.Object(0).flags, kOwnFlags);
    EXPECT_EQ(rig.Object(0).action, kOwnAction);
    ASSERT_TRUE(rig.Do({9}));
    EXPECT_EQ(rig.Object(0).x, 1);
    EXPECT_EQ(rig.Object(0).y, 3);
  }
}

TEST(SubMapWalk, TheQuickWalkTakesTwentyStepsInAFrame) {
  MapRig rig;
  MapLayout l = WalledWorld({std::string(30, '.'), std::string(30, '.'), std::string(30, '.')});
  l.objects[0].x = 0;
  l.objects[0].y = 0;
  rig.Lay(l);
  ASSERT_TRUE(rig.Do({15, 0, 27, 0}));
  ASSERT_EQ(rig.map.walkSteps(), 27u);
  ASSERT_TRUE(rig.Do({21, 0}));
  EXPECT_EQ(rig.map.walkSteps(), 7u);
  EXPECT_EQ(rig.Object(0).action, 15);
  ASSERT_TRUE(rig.Do({9}));
  EXPECT_EQ(rig.Object(0).x, 20);
  EXPECT_EQ(rig.Object(0).action, 13) << "back to walking a step a frame";
  EXPECT_EQ(rig.map.walkSteps(), 7u);
  ASSERT_TRUE(rig.Do({9}));
  EXPECT_EQ(rig.Object(0).x, 21);
  EXPECT_EQ(rig.map.walkSteps(), 6u);
  // Fewer than twenty left: nothing changes.
  ASSERT_TRUE(rig.Do({21, 0}));
  EXPECT_EQ(rig.map.walkSteps(), 6u);
  EXPECT_EQ(rig.Object(0).action, 13);
}

TEST(SubMapWalk, EndingAWalkRestoresTheObjectAndTheEvents) {
  MapRig rig;
  MapLayout l = WalledWorld(kWallWithAGap);
  l.programs = {{0x21, 0x00}};
  l.events = {MapEvent{1, 0, 0, 8, 6, 0x0F}};
  rig.Lay(l);
  ASSERT_TRUE(rig.Do({12, 2}));
  ASSERT_TRUE(rig.Do({13}));
  ASSERT_EQ(rig.S(), 1);
  ASSERT_FALSE(rig.map.eventsEnabled()) << "mode 2 reports once";
  ASSERT_TRUE(rig.Do({15, 0, 7, 3}));
  ASSERT_TRUE(rig.Do({9}));
  const MapObject walked = rig.Object(0);
  // A new program does not take the walker away from its path.
  ASSERT_TRUE(rig.Do({5, 0, 0}));
  EXPECT_EQ(rig.Object(0).action, 13);
  ASSERT_TRUE(rig.Do({16}));
  EXPECT_FALSE(rig.map.walking());
  EXPECT_TRUE(rig.map.eventsEnabled());
  EXPECT_EQ(rig.Object(0).flags, kOwnFlags);
  EXPECT_EQ(rig.Object(0).action, kOwnAction);
  EXPECT_EQ(rig.Object(0).count, kOwnCount);
  ASSERT_TRUE(rig.Do({9}));
  EXPECT_EQ(rig.Object(0).x, walked.x);
  EXPECT_EQ(rig.Object(0).y, walked.y);
}

// ---------------------------------------------------------------- scripts

class SubMapScriptTest : public launcher::testing::ScriptTest {
 protected:
  // A script that starts a 4 x 4 map in a window of `width` x 4 cells at
  // (0, 0), loads the programs, then runs `body`. Object 0 is the player at
  // (1, 1), steered; object 1 stands at (2, 0) on `program`.
  static std::string MapScript(const std::string& body, const std::string& program, int width = 4) {
    std::string s = "MAPDATA = mapdata\nMAPOBJECTS = objs\nMAPEVENTS = events\ndwA = MAPVIEW\nmap(0)\n";
    s += "dword[1][5] = 0, 0, " + std::to_string(width) + ", 4, 0, 0, 0, 0\nmap(4)\n" + body + "\nend\n";
    s += "mapdata:\ndw 4, 4\n";
    for (int k = 0; k < 16; ++k) s += "db 0, 0xFC, 0x0F\n";  // base tile 0, no overlay
    s += "objs:\ndw list - objs, progs - objs, poss - objs, chars - objs\n";
    s += "list:\ndb 0x41, 0, 1, 2\ndw 1, 1\ndb 0, 1, 14, 255\ndw 0\n";
    s += "db 0x01, 0, 1, 2\ndw 2, 0\ndb 0, 0, 0, 0\ndw 0\ndb 0xFF\n";
    s += "progs:\ndw prog0 - objs, prog1 - objs\nprog0:\ndb " + program + "\nprog1:\ndb 0xEF, 0\n";
    s += "poss:\ndb 0, 0, 1, 1\nchars:\n";
    for (int k = 0; k < 16; ++k) s += "dw 1023, 1023, 1023, 1023\n";
    s += "events:\ndw 0xFFFF\n";
    return s;
  }
};

TEST_F(SubMapScriptTest, AKeySteersThePlayer) {
  At(100, K::KeyDown, platform::vk::kUp);
  At(3000, K::KeyUp, platform::vk::kUp);
  ASSERT_EQ(Run(MapScript("wait(400)\nmap(8)\nnumber(S)\nmap(17)\nnumber(S)", "0x01")), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(Probes(), (std::vector<uint32_t>{0xFFFF, 0}));
  EXPECT_EQ(engine_->submap()->trail(0), (SubMap::TrailEntry{1, 0, 0x01}));
}

TEST_F(SubMapScriptTest, MapErrorsEndTheRunWithTheirBox) {
  struct Case {
    const char* what;
    std::string body, program;
    int width;
    std::string text;  // the box's text, or a part of it
  };
  const Case cases[] = {
      {"action 7", "map(9)", "0x70, 0", 4, "ランダム移動は入ってないよ"},
      {"action 10", "map(9)", "0xA0, 0", 4, "システムで予約されています"},
      {"a 41-column window", "map(10)", "0x01", 41, "ウィンドウの幅 (フィールド 7) が 41 です"},
      {"a program that is only its end", "map(9)", "0", 4, "最初のバイトが 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    platform_.reset();
    probes_.clear();
    EXPECT_EQ(Run(MapScript(c.body + "\nnumber(1)", c.program, c.width)), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "VEDEREVエラー");
    EXPECT_NE(boxes()[0].text.find(c.text), std::string::npos) << boxes()[0].text;
    EXPECT_TRUE(Probes().empty()) << "the script went on after the error";
  }
}

}  // namespace
}  // namespace launcher
