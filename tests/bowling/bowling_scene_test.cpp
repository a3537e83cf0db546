// The bowling scene run tick by tick: where the lane, the rack, the ball
// return and the score sheet lie on each screen, who plays first, the marks
// on the sheet, whole games with their turns and the results screen, and the
// preview.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "scenes/bowling/bowling_scene.h"
#include "tests/bowling/bowling_fixture.h"
#include "tests/support/archive_scene.h"

namespace bowling {
namespace {

using saverhost::kSlotFree;

class BowlingTest : public testsupport::ArchiveSceneTest<BowlingScene> {
 protected:
  BowlingTest() : ArchiveSceneTest(kArchiveName) {}

  bool Runs(int s, ScriptId id) const {
    const saverhost::ActorSlot& a = scene->slot(s);
    return a.state != kSlotFree && a.script.data() == Script(id).data();
  }
  // The pattern as the heroine's sheet in the archive holds it, against the
  // back buffer with the pattern's top-left at (x, y): the count of pixels
  // that differ.
  int Differs(const gp8pack::Picture& sheet, int pattern, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[pattern];
    int differ = 0;
    for (int j = 0; j < p.height; ++j)
      for (int i = 0; i < p.width; ++i)
        differ += Back(x + i, y + j) != sheet.pixels[static_cast<size_t>(p.sy + j) * sheet.header.width + p.sx + i];
    return differ;
  }
};

// Ticks of 20 ms.
constexpr int kSecond = 50;

// Ordinary ten-pin scoring of the balls a player threw, from the rolls as the
// sheet keeps them (frame f at balls 2f and 2f + 1, the tenth at 18 .. 20;
// a strike in frames 1 .. 9 leaves its second place empty).
int OrdinaryScore(const GameRecord& r) {
  std::vector<int> balls;
  for (int f = 0; f < 9; ++f) {
    balls.push_back(r.rolls[2 * f]);
    if (r.rolls[2 * f] != 10) balls.push_back(r.rolls[2 * f + 1]);
  }
  const int tenth = r.ball - 18;
  for (int b = 0; b < tenth; ++b) balls.push_back(r.rolls[18 + b]);
  int score = 0;
  size_t i = 0;
  for (int f = 0; f < 10; ++f) {
    if (balls.at(i) == 10) {
      score += 10 + balls.at(i + 1) + balls.at(i + 2);
      i += 1;
    } else if (balls.at(i) + balls.at(i + 1) == 10) {
      score += 10 + balls.at(i + 2);
      i += 2;
    } else {
      score += balls.at(i) + balls.at(i + 1);
      i += 2;
    }
  }
  return score;
}

TEST_F(BowlingTest, TheLaneRackReturnAndSheetLieWhereTheScreenPutsThem) {
  struct Case {
    int w, h;
    const char* localTime;
    std::array<int, 3> order;
    int E, L, M, sheetY, returnX, returnY;
  };
  const Case cases[] = {
      {640, 480, "2025-01-15 08:30:00", {0, 1, 2}, 408, 87, 0, 344, 376, 248},
      {640, 480, "1998-03-14 21:05:09", {1, 0, 2}, 408, 87, 0, 344, 408, 248},  // heroine 1's return at E
      {800, 600, "2025-01-15 08:30:00", {0, 1, 2}, 568, 147, 80, 404, 536, 308},
      {800, 600, "1998-03-14 21:05:09", {1, 0, 2}, 568, 147, 80, 404, 568, 308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.localTime);
    Start(c.w, c.h, c.localTime);
    EXPECT_EQ(scene->order(), c.order);
    EXPECT_EQ(scene->state(), kStateWalkToRack);
    const Geometry& g = scene->geometry();
    EXPECT_EQ(g.E, c.E);
    EXPECT_EQ(g.L, c.L);
    EXPECT_EQ(g.M, c.M);
    EXPECT_EQ(g.B - 136, c.sheetY);
    EXPECT_EQ(scene->slot(kReturnSlot).x, c.returnX);
    EXPECT_EQ(scene->slot(kReturnSlot).y, c.returnY);
    EXPECT_EQ(scene->slot(kLaneEndSlot).x, c.E);
    EXPECT_EQ(scene->slot(kLaneEndSlot).y, c.L);
    EXPECT_EQ(scene->slot(kBandTopSlot).y, (c.h - 480) / 2);
    // The rack: pin records 0 .. 9 stand in their slots.
    const int atX[10] = {32, 24, 16, 8, 56, 48, 40, 80, 72, 104};
    const int atY[10] = {48, 80, 112, 144, 64, 96, 128, 80, 112, 96};
    for (int p = 0; p < kPins; ++p) {
      const saverhost::ActorSlot& pin = scene->slot(kPinPlaces[p].slot);
      EXPECT_TRUE(Runs(kPinPlaces[p].slot, ScriptId::PinStanding)) << p;
      EXPECT_EQ(pin.x, atX[p]) << p;
      EXPECT_EQ(pin.y, atY[p] + (c.h - 480) / 2) << p;
    }
    // The pictures: the lane from x 0 to its right end at E, the return and
    // the blank score sheet, in the background as on the screen.
    const gp8pack::Picture sheet = testsupport::ArchivePicture(kArchiveName, kHeroineSheet[c.order[0]]);
    const int sw = sheet.header.width;
    auto sheetAt = [&](int x, int y) { return sheet.pixels[static_cast<size_t>(y) * sw + x]; };
    for (int y = 0; y < c.returnY - g.L; y += 5) {  // the ball return stands over the lane below
      EXPECT_EQ(Background(3, g.L + y), sheetAt(kLaneX + 3, kLaneY + y)) << y;
      EXPECT_EQ(Background(c.E + 100, g.L + y), sheetAt(kLaneRightEndX + 100, kLaneY + y)) << y;
    }
    for (int y = 0; y < kSheetPictureHeight; y += 3)
      for (int x = 0; x < kSheetPictureWidth; x += 7) {
        ASSERT_EQ(Back(c.M + x, c.sheetY + y), sheetAt(kSheetPictureX + x, kSheetPictureY + y)) << x << "," << y;
        ASSERT_EQ(Background(c.M + x, c.sheetY + y), Back(c.M + x, c.sheetY + y)) << x << "," << y;
      }
    for (int y = 0; y < kReturnHeight; y += 4) EXPECT_EQ(Background(c.returnX + 10, c.returnY + y), sheetAt(kReturnX + 10, kReturnY + y));
    // Above and below the lane, and right of the lane's end, lies the fill.
    EXPECT_EQ(Background(c.w - 1, g.L - 1), 1);
    EXPECT_EQ(Background(0, g.L + kLaneHeight + 2), 1);
  }
}

// Each counted ball leaves its mark on the sheet straight away, copied from
// the heroine's sheet at its place; the marks of earlier balls stay.
TEST_F(BowlingTest, EachBallsMarkIsCopiedOntoTheSheetAtItsPlace) {
  Start(800, 600, "2025-01-15 08:30:00");
  const int h = scene->heroine();
  const gp8pack::Picture sheet = testsupport::ArchivePicture(kArchiveName, kHeroineSheet[h]);
  const Geometry& g = scene->geometry();
  int checked = 0;  // balls whose marks were seen
  bool wrong = false;
  ASSERT_TRUE(TickUntil([&] {
    if (scene->player() != 0) return true;  // her first turn is over
    if (scene->state() == kStateDecide) return false;
    const GameRecord& r = scene->record(0);
    for (int b = 0; b < r.ball; ++b) {
      if (b < 18 && b % 2 == 1 && r.rolls[b - 1] == kStrike) continue;  // a strike's empty place
      for (const Piece& p : MarkPieces(MarkOf(r, b, r.rolls[b]), b)) {
        const int differ = Differs(sheet, p.pattern, g.M + p.x, g.B + p.y);
        EXPECT_EQ(differ, 0) << "ball " << b << ", pattern " << p.pattern;
        wrong = wrong || differ != 0;
      }
      checked = std::max(checked, b + 1);
    }
    return wrong;
  }, 60 * kSecond * 3));
  EXPECT_FALSE(wrong);
  EXPECT_GE(checked, 1);
}

// While her ball rolls away from her feet she is erased and redrawn with the
// actors that pass over her, so the ball's and the pins' erasing never cuts
// holes in her: every pixel of her frame that no other actor covers shows.
TEST_F(BowlingTest, TheRollingBallNeverCutsIntoHer) {
  Start(640, 480, "2025-01-15 08:30:00");
  gp8pack::Picture sheets[3];
  for (int h = 0; h < 3; ++h) sheets[h] = testsupport::ArchivePicture(kArchiveName, kHeroineSheet[h]);
  auto frameRect = [](const saverhost::ActorSlot& a, int x, int y) {
    const saverhost::Pattern& p = kPatterns[a.pattern];
    return platform::Rect{x + p.ox, y + p.oy, x + p.ox + p.width, y + p.oy + p.height};
  };
  int ticksChecked = 0, holes = 0;
  std::string first;
#if defined(__SANITIZE_ADDRESS__)
  const int ticks = 50 * kSecond;  // her first turns, with the ball flying back over her
#else
  const int ticks = 3 * 60 * kSecond;
#endif
  for (int t = 0; t < ticks && holes == 0; ++t) {
    scene->Tick();
    const saverhost::ActorSlot& her = scene->slot(kHeroineSlot);
    if (!scene->extraErase() || her.pattern >= kPatternCount || scene->display().IsPaletteFading()) continue;
    const saverhost::Pattern& p = kPatterns[her.pattern];
    const gp8pack::Picture& sheet = sheets[scene->heroine()];
    const platform::Rect at = frameRect(her, her.prevX, her.prevY);
    // What the other actors cover, where they were and where they are.
    std::vector<platform::Rect> others;
    for (int s = 0; s < kSlotCount; ++s) {
      const saverhost::ActorSlot& a = scene->slot(s);
      if (s == kHeroineSlot || a.state == kSlotFree || a.pattern >= kPatternCount) continue;
      others.push_back(frameRect(a, a.prevX, a.prevY));
      others.push_back(frameRect(a, a.x, a.y));
    }
    ++ticksChecked;
    for (int j = 0; j < p.height; ++j)
      for (int i = 0; i < p.width; ++i) {
        const int x = at.left + i, y = at.top + j;
        const uint8_t want = sheet.pixels[static_cast<size_t>(p.sy + j) * sheet.header.width + p.sx + i];
        if (!want || x < 0 || y < 0 || x >= W() || y >= H() || Back(x, y) == want) continue;
        const bool covered = std::any_of(others.begin(), others.end(), [&](const platform::Rect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        if (!covered && holes++ == 0)
          first = "tick " + std::to_string(t) + ", state " + std::to_string(scene->state()) + ", frame " +
                  std::to_string(her.pattern) + ", at " + std::to_string(x) + "," + std::to_string(y);
      }
  }
  EXPECT_GT(ticksChecked, 100);
  EXPECT_EQ(holes, 0) << "the first " << first;
}

// Whole games, tick by tick: every turn starts at a full rack with the next
// player, every player ends with ten frames and the ordinary score of her
// balls, and the results rank them with the winner's figure, plate and badge
// for every top score; then a new game begins. Under the sanitizers (where a
// game takes most of a minute) the first turns of one game are followed.
TEST_F(BowlingTest, WholeGamesEndOnceForEveryPlayerAndRankThem) {
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<const char*> times = {"2025-01-15 08:30:00"};
  const int turnsFollowed = 4;
#else
  const std::vector<const char*> times = {"2025-01-15 08:30:00", "1998-03-14 21:05:09", "2001-11-30 23:59:59"};
  const int turnsFollowed = 0;  // all
#endif
  std::map<int, int> entered;  // how often each state was entered
  for (const char* when : times) {
    SCOPED_TRACE(when);
    Start(640, 480, when);
    int prev = scene->state(), lastPlayer = 0, turns = 1, turnsEndedAtStart = scene->turnsEnded();
    bool resultsChecked = false, walkedAway = false;
    EXPECT_EQ(scene->player(), 0);
    const bool played = TickUntil([&] {
      const int now = scene->state();
      if (now == kStateWalkToRack && (prev == kStateTurnStart || prev == kStateNewGame)) {
        // A turn starts: a full rack, and the next player after the one who threw.
        EXPECT_EQ(scene->pinsStanding(), kPins);
        for (int p = 0; p < kPins; ++p) EXPECT_TRUE(scene->pinStanding(p)) << p;
        EXPECT_EQ(scene->player(), (lastPlayer + 1) % kPlayers) << "turn " << turns;
        EXPECT_EQ(scene->turnsEnded(), turnsEndedAtStart + turns) << "a turn ends once";
        lastPlayer = scene->player();
        ++turns;
      }
      if (now != prev) ++entered[now];
      // Heroine 0 walks away at most once between two of her throws.
      if (now == kStateWalkAway && prev != kStateWalkAway) {
        EXPECT_FALSE(walkedAway) << "turn " << turns;
        walkedAway = true;
      }
      if (now > kStateChooseResult && now <= kStateCount) walkedAway = false;  // her ball rolls
      if (now == kStateShowResults && prev != kStateShowResults) {
        EXPECT_EQ(turns, 30) << "ten turns a player";
        std::array<int, kPlayers> scores{};
        for (int p = 0; p < kPlayers; ++p) {
          const GameRecord& r = scene->record(p);
          SCOPED_TRACE("player " + std::to_string(p));
          EXPECT_EQ(r.framesScored, kFrames);
          EXPECT_GE(r.ball, 20);
          EXPECT_LE(r.ball, 21);
          if (r.framesScored == kFrames && r.ball >= 20) {
            EXPECT_EQ(r.score, OrdinaryScore(r));
          }
          EXPECT_EQ(r.heroine, scene->order()[p]);
          scores[p] = r.score;
        }
        const auto ranked = Rank(scores);
        for (int rank = 0; rank < kPlayers; ++rank) {
          EXPECT_EQ(scene->ranking()[rank].player, ranked[rank].player);
          const int h = scene->order()[ranked[rank].player];
          const bool top = ranked[rank].score == ranked[0].score;
          const ScriptId winner[3] = {ScriptId::Winner0, ScriptId::Winner1, ScriptId::Winner2};
          const ScriptId plate[3] = {ScriptId::PlateWinner0, ScriptId::PlateWinner1, ScriptId::PlateWinner2};
          EXPECT_EQ(Runs(rank, winner[h]), top) << "rank " << rank;
          EXPECT_EQ(Runs(3 + h, plate[h]), top) << "rank " << rank;
          EXPECT_EQ(Runs(6 + h, ScriptId::Badge), top) << "rank " << rank;
        }
        EXPECT_TRUE(Runs(kResultsPauseSlot, ScriptId::ResultsPause));
        resultsChecked = true;
      }
      prev = now;
      if (turnsFollowed && turns > turnsFollowed) return true;
      return resultsChecked && now == kStateWalkToRack;  // the next game's first turn
    }, 60 * 60 * kSecond);
    EXPECT_TRUE(played) << "state " << scene->state() << " after " << turns << " turns";
    if (turnsFollowed) continue;
    EXPECT_TRUE(resultsChecked);
    EXPECT_EQ(scene->gamesFinished(), 1);
    EXPECT_EQ(scene->player(), 0);
    for (int p = 0; p < kPlayers; ++p) EXPECT_EQ(scene->record(p).ball, 0) << "a new game, new records";
  }
#if !defined(__SANITIZE_ADDRESS__)
  // These games take every road: gutter balls, each heroine's reaction to a
  // miss, the ball flying back, heroine 2's second try and heroine 0
  // walking away.
  for (int state : {kStateGutterRoll, kStateGutterStops, kStateGutterRollsOff, kStateFlying, kStateSecondTry, kStateWalkOff,
                    kStateComeBack, kStateReaction})
    EXPECT_GT(entered[state], 0) << "state " << state;
#endif
}

// A sheet needed later in the game that is missing or does not decode ends
// the saver when its turn comes: the window goes, and the scene stops.
TEST_F(BowlingTest, ALaterSheetMissingOrDamagedEndsTheSaverWhenItIsNeeded) {
  struct Case {
    const char* what;
    EntryChange change;
    int heroine;  // whose turn it is when the saver ends
  };
  const Case cases[] = {
      {"the second heroine's sheet cut short", CutShort("sorvika.gp8"), 1},
#if !defined(__SANITIZE_ADDRESS__)
      {"no mask for the third heroine", Without("masksevr.gp8"), 2},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.reset();
    root = testsupport::MakeArchiveRoot(std::string("later-") + std::to_string(c.heroine), kArchiveName).string();
    RewriteArchive(std::filesystem::path(root) / "C" / "WINDOWS" / "SYSTEM" / kArchiveName, c.change);
    SceneTest<BowlingScene>::Start(640, 480, "2025-01-15 08:30:00");  // the order 0, 1, 2
    ASSERT_TRUE(TickUntil([&] { return !host->windows().Exists(window); }, 5 * 60 * kSecond));
    EXPECT_EQ(scene->state(), kStateStopped);
    EXPECT_EQ(scene->heroine(), c.heroine);
    for (int t = 0; t < kSecond; ++t) scene->Tick();
    EXPECT_EQ(scene->state(), kStateStopped);
  }
}

TEST_F(BowlingTest, PreviewLoopsOverItsBackgroundInItsPalette) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  const gp8pack::Picture bg = testsupport::ArchivePicture(kArchiveName, kPreviewBackground);
  ASSERT_EQ(bg.header.width, kPreviewWidth);
  ASSERT_EQ(bg.header.height, kPreviewHeight);
  const auto& cur = scene->display().palette().current;
  for (int i = 0; i < 236; ++i) {
    EXPECT_EQ(cur[i].red, bg.palette[i * 4 + 2]) << i;
    EXPECT_EQ(cur[i].blue, bg.palette[i * 4]) << i;
  }
  EXPECT_FALSE(scene->display().IsPaletteFading());
  EXPECT_TRUE(Runs(0, ScriptId::Preview));
  for (int y = 0; y < kPreviewHeight; y += 3)
    for (int x = 0; x < kPreviewWidth; x += 3)
      ASSERT_EQ(Background(x, y), bg.pixels[static_cast<size_t>(y) * kPreviewWidth + x]) << x << "," << y;
  // The loop shows its frames one after another over the background.
  std::vector<int> seen;
  for (int t = 0; t < 60 * kSecond; ++t) {
    scene->Tick();
    const int p = scene->slot(0).pattern;
    if (seen.empty() || seen.back() != p) seen.push_back(p);
  }
  EXPECT_GE(seen.size(), 29u) << "every frame of the loop";
  for (int p : seen) {
    EXPECT_GE(p, kFirstPreview);
    EXPECT_LT(p, kPatternCount);
  }
  EXPECT_EQ(scene->state(), kStateNewGame) << "the game does not run in the preview";
}

}  // namespace
}  // namespace bowling
