// The cycle without pixels: its numbers, step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "puzzle/puzzle_cycle.h"

namespace puzzle {
namespace {

using Kind = DrawOp::Kind;

// Loads nothing; records what was asked and gives every picture colours of its own.
class FakeLoader final : public PictureLoader {
 public:
  // Keeps the cycle by reference so that each load writes into the cycle's workingPalette; the
  // cycle must outlive the loader.
  explicit FakeLoader(PuzzleCycle& cycle) : cycle_(cycle) {}
  // Every index asked for is recorded, including one that fails; failNext fails a single call and
  // then resets itself.
  bool LoadPicture(int index) override {
    asked.push_back(index);
    if (failNext) {
      failNext = false;
      return false;
    }
    platform::ColorTable table{};
    // Red follows the picture index, so each picture's palette differs, and green runs with the
    // entry number; index × 30 stays below 256 for the eight pictures that are used.
    for (int i = 0; i < 256; ++i) table[i] = {static_cast<uint8_t>(index * 30), static_cast<uint8_t>(i), 7, 0};
    ComposePicturePalette(cycle_.workingPalette, table);
    return true;
  }
  std::vector<int> asked;
  bool failNext = false;

 private:
  PuzzleCycle& cycle_;
};

// A seed whose first draw below 12 is `hole`.
uint32_t SeedForHole(int hole) {
  for (uint32_t seed = 1;; ++seed) {
    Random15 r;
    r.Seed(seed);
    if (RandomBelow(r, 12) == hole) return seed;
  }
}

struct Fixture {
  // `cycle` is declared before `loader`, so it is built first, and the loader's constructor only
  // stores a reference to it.
  explicit Fixture(uint32_t seed) : loader(cycle) {
    cycle.random.Seed(seed);
    cycle.currentPicture = 0;
  }
  void Step() {
    // Cleared on each step, so Last and Count only see the operations of the latest step.
    ops.clear();
    cycle.Step(loader, ops);
  }
  // Steps until `done` holds; fails the test after `limit` steps.
  template <typename Done>
  int StepUntil(Done done, int limit = 5000) {
    // Returns the number of the step on which `done` first holds, or -1 after recording a failure.
    for (int n = 1; n <= limit; ++n) {
      Step();
      if (done()) return n;
    }
    ADD_FAILURE() << "not reached in " << limit << " steps";
    return -1;
  }
  const DrawOp* Last(Kind kind) const {
    // Searches from the end, so the last operation of the kind wins, for example the carried tile,
    // which is drawn after the fifteen at home.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
  int Count(Kind kind) const {
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const DrawOp& o) { return o.kind == kind; }));
  }
  PuzzleCycle cycle;
  FakeLoader loader;
  std::vector<DrawOp> ops;
};

TEST(RandomBelow, FollowsTheSampleGeneratorAndStaysBelowN) {
  Random15 r;
  r.Seed(1);
  // The sample generator's first values from seed 1.
  EXPECT_EQ(r.Next(), 16838);
  EXPECT_EQ(r.Next(), 5758);
  EXPECT_EQ(r.Next(), 10113);
  Random15 q;
  // An unseeded generator with n = 0 gives 0.
  EXPECT_EQ(RandomBelow(q, 0), 0);
  q.Seed(1);
  EXPECT_EQ(RandomBelow(q, 12), 6);  // 12 * 16838 / 32767
  for (int i = 0; i < 20000; ++i) {
    const int v = RandomBelow(q, 8);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 8);
  }
}

TEST(StepGate, OneStepPerHundredMillisecondsAndNoCatchingUp) {
  Fixture f(5);
  std::vector<DrawOp> ops;
  // A step needs at least 100 ms since lastStepTime, which starts so that 99 is too early and 100
  // is not. lastStepTime is then set to the tick's time, not advanced by 100, so a tick ten
  // seconds late makes one step and the next is due at 10300.
  EXPECT_FALSE(f.cycle.Tick(99, f.loader, ops));
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(f.cycle.state.frameCounter, -1);
  EXPECT_TRUE(f.cycle.Tick(100, f.loader, ops));
  EXPECT_FALSE(ops.empty());
  EXPECT_EQ(f.cycle.state.lastStepTime, 100u);
  const CycleState after = f.cycle.state;
  EXPECT_FALSE(f.cycle.Tick(199, f.loader, ops));
  EXPECT_EQ(f.cycle.state.figureX, after.figureX);
  EXPECT_TRUE(f.cycle.Tick(200, f.loader, ops));
  // Each walking step moves the figure 12 px against its facing.
  EXPECT_EQ(f.cycle.state.figureX, after.figureX - 12 * after.facing);
  // Ten seconds late: still exactly one step.
  EXPECT_TRUE(f.cycle.Tick(10200, f.loader, ops));
  EXPECT_EQ(f.cycle.state.figureX, after.figureX - 24 * after.facing);
  EXPECT_FALSE(f.cycle.Tick(10299, f.loader, ops));
  EXPECT_EQ(f.cycle.NextStepDue(), 10300u);
  // Across the wrap of the millisecond counter.
  f.cycle.state.lastStepTime = 0xFFFFFFC0u;
  EXPECT_FALSE(f.cycle.Tick(0x23, f.loader, ops));
  EXPECT_TRUE(f.cycle.Tick(0x24, f.loader, ops));
}

TEST(Intro, WalksInFromTheFartherEdgeAndStopsBesideTheHole) {
  struct Case {
    int column;
    int facing;
    int32_t startX;
    int32_t arrivalX;
    int steps;
  };
  // Columns 0 and 1 face 1 and enter from x 640; columns 2 and 3 face -1 and enter from -64. The
  // walk is 12 px a step: for column 1, 640 − 196 = 444 = 37 × 12, and for column 2, 356 + 64 =
  // 420 = 35 × 12.
  const Case cases[] = {{0, 1, 640, 28, 51}, {1, 1, 640, 196, 37}, {2, -1, -64, 356, 35}, {3, -1, -64, 524, 49}};
  for (const Case& c : cases) {
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(row));
      const int hole = row * 4 + c.column;
      Fixture f(SeedForHole(hole));
      f.Step();
      EXPECT_EQ(f.cycle.holeTile, hole);
      EXPECT_EQ(f.cycle.state.facing, c.facing);
      EXPECT_EQ(f.cycle.state.tileX, c.column * 160);
      const DrawOp* figure = f.Last(Kind::Figure);
      ASSERT_NE(figure, nullptr);
      EXPECT_EQ(figure->x, c.startX);
      // Rows are 120 px apart and columns 160 px apart; the figure walks 60 px down its row.
      EXPECT_EQ(figure->y, row * 120 + 60);
      EXPECT_EQ(figure->frame, 0);
      EXPECT_EQ(figure->lowerRow, c.facing == -1);
      EXPECT_EQ(f.Count(Kind::Tile), 16);
      EXPECT_EQ(f.ops.back().kind, Kind::Present);
      std::vector<int> frames{figure->frame};
      int steps = 1;
      while (f.cycle.state.step == 0 && steps < 100) {
        f.Step();
        frames.push_back(f.Last(Kind::Figure)->frame);
        ++steps;
      }
      EXPECT_EQ(steps, c.steps);
      EXPECT_EQ(f.cycle.state.figureX, c.arrivalX);
      EXPECT_EQ(f.cycle.state.step, 1);
      EXPECT_EQ(f.cycle.state.frameCounter, 0);
      // While walking, the figure frames cycle 0, 1, 2, 3.
      for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], static_cast<int>(i % 4));
    }
  }
}

TEST(Intro, TakesTheTileOutThenCarriesItAwayByTheSameEdge) {
  struct Case {
    int hole;
    int32_t endFigureX;
    int32_t endTileX;
  };
  const Case cases[] = {{0, 676, 640}, {5, 676, 640}, {10, -124, -160}, {11, -124, -160}};
  for (const Case& c : cases) {
    SCOPED_TRACE("hole " + std::to_string(c.hole));
    Fixture f(SeedForHole(c.hole));
    f.StepUntil([&] { return f.cycle.state.step == 1; });
    const int32_t figureX = f.cycle.state.figureX;
    std::vector<int> gestures;
    // 34 steps of taking out, each kTakeOutFrames entry held for two steps, while the figure
    // stands still.
    for (int i = 0; i < 34; ++i) {
      f.Step();
      gestures.push_back(f.Last(Kind::Figure)->frame);
      EXPECT_EQ(f.Count(Kind::Tile), 16);
    }
    for (size_t i = 0; i < gestures.size(); ++i) EXPECT_EQ(gestures[i], kTakeOutFrames[i / 2]) << i;
    EXPECT_EQ(f.cycle.state.step, 2);
    EXPECT_EQ(f.cycle.state.frameCounter, 15);
    EXPECT_EQ(f.cycle.state.figureX, figureX);

    // The carry: the hole's cell is black, the tile bobs in front of the figure.
    const int row = c.hole / 4, facing = f.cycle.state.facing;
    std::vector<int> frames;
    int32_t tileX = f.cycle.state.tileX;
    while (f.cycle.state.phase == Phase::Intro) {
      const int counter = f.cycle.state.frameCounter;
      f.Step();
      // Each carry step first blacks out the hole's cell and then draws the fifteen tiles still at
      // home.
      ASSERT_EQ(f.ops.front().kind, Kind::BlackCell);
      EXPECT_EQ(f.ops.front().tile, c.hole);
      EXPECT_EQ(f.Count(Kind::Tile), 16);  // 15 at home and the carried one
      const DrawOp* carried = f.Last(Kind::Tile);
      EXPECT_EQ(carried->tile, c.hole);
      EXPECT_EQ(carried->x, tileX);
      // The carried tile rides 12 px below its row's top and bobs 2 px lower on odd counters,
      // moving 12 px a step with the figure.
      EXPECT_EQ(carried->y, row * 120 + 12 + 2 * (counter % 2));
      frames.push_back(f.Last(Kind::Figure)->frame);
      EXPECT_EQ(f.Last(Kind::Figure)->lowerRow, facing == -1);
      tileX += 12 * facing;
      ASSERT_LT(frames.size(), 100u);
    }
    ASSERT_GE(frames.size(), 6u);
    const std::vector<int> start(frames.begin(), frames.begin() + 6);
    EXPECT_EQ(start, (std::vector<int>{15, 11, 12, 13, 14, 11}));
    EXPECT_EQ(f.cycle.state.phase, Phase::Shuffle);
    EXPECT_EQ(f.cycle.state.step, 0);
    EXPECT_EQ(f.cycle.state.frameCounter, 11);
    // A figure facing 1 leaves by the right edge, with the tile at 640 and the figure 36 px
    // further on; one facing -1 leaves by the left, with the tile at -160 and the figure at -124.
    EXPECT_EQ(f.cycle.state.figureX, c.endFigureX);
    EXPECT_EQ(f.cycle.state.tileX, c.endTileX);
  }
}

// The moves one shuffle step makes from a hole position, over many seeds.
std::set<int> MovesFrom(int hole) {
  // Over 300 seeds this collects every direction that one shuffle step takes from `hole`. ±1 moves
  // along a row and ±4 moves between rows of the 4 × 4 board, and the undo of each move is stored
  // negated.
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Fixture f(seed);
    f.cycle.state.phase = Phase::Shuffle;
    f.cycle.holeTile = hole;
    f.Step();
    seen.insert(f.cycle.state.lastDirection);
    EXPECT_EQ(f.cycle.moveHistory[0], -f.cycle.state.lastDirection);
    EXPECT_EQ(f.cycle.state.holePosition, hole + f.cycle.state.lastDirection);
  }
  return seen;
}

TEST(Shuffle, AnEdgeForcesTheMoveInwards) {
  struct Case {
    int hole;
    std::set<int> moves;
  };
  // Corners allow two moves, edge cells three and inner cells four; from 0, for example, the only
  // moves are +1 and +4.
  const Case cases[] = {
      {0, {1, 4}},   {3, {-1, 4}},       {12, {1, -4}},     {15, {-1, -4}},
      {1, {-1, 1, 4}}, {7, {-1, -4, 4}}, {13, {-1, 1, -4}}, {8, {1, -4, 4}},
      {5, {-1, 1, -4, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(MovesFrom(c.hole), c.moves) << "hole " << c.hole;
}

TEST(Shuffle, SixtyMovesNeverUndoingTheLastOneEvenAcrossCycles) {
  for (uint32_t seed : {3u, 17u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fixture f(seed);
    int previous = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
      f.StepUntil([&] { return f.cycle.state.phase == Phase::Shuffle; });
      ASSERT_EQ(f.cycle.historyCount, 0);
      std::vector<int> moves;
      while (f.cycle.state.phase == Phase::Shuffle) {
        const auto before = f.cycle.arrangement;
        // The hole is the cell that holds tile number holeTile.
        const int hole = static_cast<int>(std::find(before.begin(), before.end(), f.cycle.holeTile) - before.begin());
        f.Step();
        const int move = f.cycle.state.lastDirection;
        // The first move of cycle 0 has nothing before it. In later cycles `previous` holds the
        // first step of the last Return, read below, and the next shuffle must not reverse it.
        if (!moves.empty() || cycle > 0) {
          EXPECT_NE(move, -previous) << "move " << moves.size() << " of cycle " << cycle;
        }
        moves.push_back(move);
        previous = move;
        const int target = f.cycle.state.holePosition;
        ASSERT_TRUE(move == 1 || move == -1 || move == 4 || move == -4);
        if (move == 1 || move == -1) {
          // A sideways move stays in its row, so it never wraps from one row's end to the next
          // row's start.
          ASSERT_EQ(target / 4, hole / 4);
        }
        ASSERT_GE(target, 0);
        ASSERT_LT(target, 16);
        EXPECT_EQ(f.cycle.arrangement[target], f.cycle.holeTile);
        EXPECT_EQ(f.cycle.arrangement[hole], before[target]);
        // Two black cells, then every position but the hole.
        EXPECT_EQ(f.Count(Kind::BlackCell), 2);
        EXPECT_EQ(f.Count(Kind::Tile), 15);
        EXPECT_EQ(f.ops.back().kind, Kind::Present);
      }
      EXPECT_EQ(moves.size(), 60u);
      // After 60 moves historyCount is 59, the index of the last stored undo; it was 0 before the
      // first move.
      EXPECT_EQ(f.cycle.historyCount, 59);
      for (size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(f.cycle.moveHistory[i], -moves[i]);
      // The undo of the first move is the last move of the cycle.
      f.StepUntil([&] { return f.cycle.state.phase == Phase::Return; });
      previous = f.cycle.state.lastDirection;
      EXPECT_EQ(previous, -moves.front());
      f.StepUntil([&] { return f.cycle.state.phase == Phase::Intro; });
    }
  }
}

TEST(Solve, SlidesTheTileIntoTheHoleWithABounce) {
  struct Case {
    int direction;
    std::vector<std::pair<int, int>> offsets;  // (dx, dy) for counters 0–13
  };
  // Horizontal slides move 16 px per counter across the 160 px cell, reach it at 10, then bounce
  // to 158, 160 and 158; vertical slides do the same with 12 px steps over 120.
  auto horizontal = [](int d) {
    std::vector<std::pair<int, int>> v;
    for (int k = 0; k <= 10; ++k) v.push_back({-16 * d * k, 0});
    v.push_back({-158 * d, 0});
    v.push_back({-160 * d, 0});
    v.push_back({-158 * d, 0});
    return v;
  };
  auto vertical = [](int d) {
    const int sign = d < 0 ? 1 : -1;
    std::vector<std::pair<int, int>> v;
    for (int k = 0; k <= 10; ++k) v.push_back({0, sign * 12 * k});
    v.push_back({0, sign * 118});
    v.push_back({0, sign * 120});
    v.push_back({0, sign * 118});
    return v;
  };
  const Case cases[] = {{1, horizontal(1)}, {-1, horizontal(-1)}, {4, vertical(4)}, {-4, vertical(-4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    Fixture f(1);
    // The hole at position 5 after one shuffle move; its undo is `direction`.
    const int hole = 5, target = hole + c.direction;
    // Assuming the board starts in order, the swap puts the hole's tile in cell 5 and tile 5 in
    // the target cell; the stored undo `direction` then moves the hole back to the target.
    f.cycle.holeTile = target;
    std::swap(f.cycle.arrangement[hole], f.cycle.arrangement[target]);
    f.cycle.state.phase = Phase::Solve;
    f.cycle.state.holePosition = hole;
    f.cycle.historyCount = 0;
    f.cycle.moveHistory[0] = static_cast<int8_t>(c.direction);
    const platform::Rect cell = TileRect(target);
    for (int k = 0; k < 14; ++k) {
      f.Step();
      EXPECT_EQ(f.Count(Kind::BlackCell), 2);
      EXPECT_EQ(f.Count(Kind::Tile), 15);  // 14 still ones and the moving one
      const DrawOp* moving = f.Last(Kind::Tile);
      EXPECT_EQ(moving->tile, hole);  // the tile that belongs in the hole's cell
      // Offsets are measured from the target's cell, so the tile moves toward the hole: for
      // direction 1 the target is to the right, and x falls by 16 each step.
      EXPECT_EQ(moving->x - cell.left, c.offsets[k].first) << "k " << k;
      EXPECT_EQ(moving->y - cell.top, c.offsets[k].second) << "k " << k;
      if (k < 13) {
        EXPECT_EQ(f.cycle.state.phase, Phase::Solve);
      }
    }
    EXPECT_EQ(f.cycle.state.phase, Phase::Return);
    EXPECT_EQ(f.cycle.state.counter, 0);
    EXPECT_EQ(f.cycle.historyCount, 0);
    EXPECT_EQ(f.cycle.state.holePosition, target);
    EXPECT_TRUE(f.cycle.Solved());
  }
}

TEST(Solve, LeavesTheSolvedBoardWithTheHoleAtHome) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Fixture f(seed * 7919);
    f.StepUntil([&] { return f.cycle.state.phase == Phase::Solve; });
    const int steps = f.StepUntil([&] { return f.cycle.state.phase == Phase::Return; });
    // Each of the 60 shuffle moves takes 14 steps to undo: 840 steps in all.
    EXPECT_EQ(steps, 60 * 14);
    EXPECT_TRUE(f.cycle.Solved()) << "seed " << seed;
    EXPECT_EQ(f.cycle.state.holePosition, f.cycle.holeTile);
  }
}

TEST(Return, CarriesTheTileBackAndPutsItIn) {
  struct Case {
    int hole;
    int moveSteps;  // steps that walk before the step that settles
    int32_t figureX;
  };
  // Column 1: from 640 to exactly 160 in 40 steps; column 0 passes 0 (-8) and is set to 0.
  const Case cases[] = {{1, 40, 196}, {0, 54, 28}, {6, 40, 356}, {3, 54, 524}};
  for (const Case& c : cases) {
    SCOPED_TRACE("hole " + std::to_string(c.hole));
    Fixture f(SeedForHole(c.hole));
    f.StepUntil([&] { return f.cycle.state.phase == Phase::Return; });
    // Return starts with the frame counter at 11, where the carry off the screen left it.
    EXPECT_EQ(f.cycle.state.frameCounter, 11);
    const int facing = f.cycle.state.facing;
    const int32_t goal = (c.hole % 4) * 160;
    int steps = 0;
    int32_t lastDrawn = 0;
    while (f.cycle.state.step == 0) {
      f.Step();
      ++steps;
      ASSERT_EQ(f.ops.front().kind, Kind::BlackCell);
      // Coming back, the figure uses the lower row when facing 1, the opposite of its way in.
      EXPECT_EQ(f.Last(Kind::Figure)->lowerRow, facing == 1);
      lastDrawn = f.Last(Kind::Tile)->x;
      ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, c.moveSteps + 1);
    // Columns 0 and 3 take 54 walking steps and overshoot the goal by 8 px in the facing
    // direction; the settling step then sets the tile exactly on the goal.
    EXPECT_EQ(lastDrawn, goal + (c.moveSteps == 54 ? -8 * facing : 0));
    EXPECT_EQ(f.cycle.state.tileX, goal);
    EXPECT_EQ(f.cycle.state.figureX, c.figureX);
    EXPECT_EQ(f.cycle.state.frameCounter, 0);

    // Put in: the tile drops into its cell at the fifth step.
    const int32_t row = c.hole / 4;
    std::vector<int> frames;
    // 44 steps of putting in, each kPutInFrames entry held for two; the tile reaches its row on
    // the fifth step.
    for (int i = 0; i < 44; ++i) {
      f.Step();
      const DrawOp* tile = f.Last(Kind::Tile);
      EXPECT_EQ(tile->x, goal);
      if (i >= 4) {
        EXPECT_EQ(tile->y, row * 120) << i;
      } else {
        EXPECT_NE(tile->y, row * 120) << i;
      }
      frames.push_back(f.Last(Kind::Figure)->frame);
    }
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], kPutInFrames[i / 2]) << i;
    EXPECT_EQ(f.cycle.state.phase, Phase::ChangePicture);
    EXPECT_EQ(f.cycle.state.frameCounter, -1);
    EXPECT_EQ(f.cycle.state.step, 0);
  }
}

TEST(Fade, BytesAtEveryCounter) {
  platform::PaletteEntries working{};
  working[0] = {0, 100, 255, 2};
  working[77] = {100, 1, 254, 5};
  // For v = 100: up to white over 1–10, back down over 11–20.
  const int expected100[21] = {100, 115, 131, 146, 162, 177, 193, 208, 224, 239, 255,
                               240, 224, 209, 193, 178, 162, 147, 131, 116, 100};
  const int expected0[21] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255,
                             230, 204, 179, 153, 128, 102, 77, 51, 26, 0};
  platform::PaletteEntries out{};
  for (int counter = 1; counter <= 20; ++counter) {
    SCOPED_TRACE("counter " + std::to_string(counter));
    FadePalette(working, counter, out);
    EXPECT_EQ(out[0].red, expected0[counter]);
    EXPECT_EQ(out[0].green, expected100[counter]);
    EXPECT_EQ(out[0].blue, 255);
    EXPECT_EQ(out[77].red, expected100[counter]);
    // Every output entry gets flags 5, whatever its input flags were (2, 5 and 0 here).
    EXPECT_EQ(out[0].flags, 5);
    EXPECT_EQ(out[200].flags, 5);
  }
}

TEST(ChangePicture, FullScreenFadesOutLoadsAtElevenAndFadesIn) {
  Fixture f(99);
  f.StepUntil([&] { return f.cycle.state.phase == Phase::ChangePicture; });
  const int before = f.cycle.currentPicture;
  const platform::PaletteEntries oldPalette = f.cycle.workingPalette;
  for (int counter = 1; counter <= 20; ++counter) {
    f.Step();
    SCOPED_TRACE("counter " + std::to_string(counter));
    ASSERT_EQ(f.ops.back().kind, Kind::SetPalette);
    // The operation points at the cycle's own fadePalette, so the palette it shows is the one the
    // cycle holds.
    EXPECT_EQ(f.ops.back().palette, &f.cycle.fadePalette);
    platform::PaletteEntries expected{};
    FadePalette(counter <= 10 ? oldPalette : f.cycle.workingPalette, counter, expected);
    EXPECT_EQ(f.cycle.fadePalette, expected);
    // Counter 11 loads the new picture and draws its sixteen tiles, then shows them before setting
    // the palette. Every other counter only sets the fade palette: from the old palette up to 10,
    // from the new one after.
    if (counter == 11) {
      EXPECT_EQ(f.loader.asked.size(), 1u);
      EXPECT_EQ(f.Count(Kind::Tile), 16);
      EXPECT_EQ(f.Count(Kind::Figure), 0);
      EXPECT_EQ(f.ops[16].kind, Kind::Present);  // shown, then the palette set
    } else {
      EXPECT_EQ(f.ops.size(), 1u);
    }
  }
  EXPECT_NE(f.cycle.currentPicture, before);
  EXPECT_EQ(f.cycle.state.phase, Phase::Intro);
  EXPECT_EQ(f.cycle.state.counter, 0);
}

TEST(ChangePicture, PreviewChangesInOneStepWithoutAFade) {
  for (bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "deeper desktop");
    Fixture f(42);
    f.cycle.preview = true;
    f.cycle.eightBit = eightBit;
    f.StepUntil([&] { return f.cycle.state.phase == Phase::ChangePicture; });
    const int before = f.cycle.currentPicture;
    f.Step();
    EXPECT_EQ(f.cycle.state.phase, Phase::Intro);
    EXPECT_EQ(f.loader.asked.size(), 1u);
    EXPECT_NE(f.cycle.currentPicture, before);
    EXPECT_EQ(f.Count(Kind::Present), 0);
    EXPECT_EQ(f.Count(Kind::Tile), 0);
    // A preview changes picture in a single step without drawing anything; only an 8-bit display
    // also gets the new working palette.
    EXPECT_EQ(f.ops.size(), eightBit ? 1u : 0u);
    if (eightBit) {
      EXPECT_EQ(f.ops.back().palette, &f.cycle.workingPalette);
    }
  }
}

TEST(ChangePicture, EveryCycleShowsAnotherPictureAndAFailedLoadKeepsTheOld) {
  Fixture f(7);
  f.cycle.preview = true;  // one step a change
  f.cycle.currentPicture = 3;
  int current = 3;
  for (int i = 0; i < 200; ++i) {
    // No change ever picks the current picture again, and over 200 changes eight different
    // pictures are loaded.
    f.cycle.ChangeToNextPicture(f.loader);
    ASSERT_NE(f.cycle.currentPicture, current);
    ASSERT_NE(f.loader.asked.back(), current);
    current = f.cycle.currentPicture;
  }
  std::set<int> shown(f.loader.asked.begin(), f.loader.asked.end());
  EXPECT_EQ(shown.size(), 8u);
  f.loader.failNext = true;
  const platform::PaletteEntries palette = f.cycle.workingPalette;
  // A failed load keeps both the current picture and the working palette.
  f.cycle.ChangeToNextPicture(f.loader);
  EXPECT_EQ(f.cycle.currentPicture, current);
  EXPECT_EQ(f.cycle.workingPalette, palette);
}

TEST(Palette, SheetAndPictureShareTheTable) {
  platform::ColorTable sheet{}, picture{};
  for (int i = 0; i < 256; ++i) {
    sheet[i] = {static_cast<uint8_t>(i), 1, 2, 9};        // blue, green, red
    picture[i] = {3, static_cast<uint8_t>(i), 4, 9};
  }
  platform::PaletteEntries working{};
  ComposeSheetPalette(working, sheet);
  ComposePicturePalette(working, picture);
  // Entries 0–9 and 246–255 are set the same way whatever the two tables hold.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(working[i], (platform::PaletteEntry{static_cast<uint8_t>(i), 0, 0, 2}));
  for (int i = 246; i < 256; ++i) EXPECT_EQ(working[i], (platform::PaletteEntry{static_cast<uint8_t>(i), 0, 0, 2}));
  // Tables are stored blue first and come out red first; sheet entry i goes to working entry 10 +
  // i for i below 48, picture entries 48–235 go to 58–245, and each composed entry gets flags 5
  // rather than the tables' 9.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(working[10 + i], (platform::PaletteEntry{2, 1, static_cast<uint8_t>(i), 5}));
  for (int i = 48; i <= 235; ++i)
    EXPECT_EQ(working[10 + i], (platform::PaletteEntry{4, static_cast<uint8_t>(i), 3, 5}));
}

}  // namespace
}  // namespace puzzle
