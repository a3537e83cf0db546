// The rules of the bowling game as pure functions: scoring and the sheet,
// what follows each ball, whole games against ordinary ten-pin scoring, the
// pin sets, the ball's path on any screen, the flying ball's parabola and the
// ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "saverhost/random.h"
#include "scenes/bowling/rules.h"

namespace bowling {
namespace {

// --- a reference: ordinary ten-pin scoring of the pins of each throw, in order ---

struct Reference {
  std::vector<int> totals;      // running total after each frame
  std::vector<int> knownAfter;  // the throw after which each frame's total is known
};

Reference ScoreOrdinarily(const std::vector<int>& throws) {
  Reference r;
  size_t i = 0;
  int total = 0;
  for (int f = 0; f < kFrames; ++f) {
    if (f == kFrames - 1) {
      const size_t n = throws.size() - i;  // 2 or 3
      for (size_t k = 0; k < n; ++k) total += throws[i + k];
      r.totals.push_back(total);
      r.knownAfter.push_back(static_cast<int>(throws.size()) - 1);
      break;
    }
    if (throws[i] == 10) {
      total += 10 + throws[i + 1] + throws[i + 2];
      r.knownAfter.push_back(static_cast<int>(i + 2));
      i += 1;
    } else if (throws[i] + throws[i + 1] == 10) {
      total += 10 + throws[i + 2];
      r.knownAfter.push_back(static_cast<int>(i + 2));
      i += 2;
    } else {
      total += throws[i] + throws[i + 1];
      r.knownAfter.push_back(static_cast<int>(i + 1));
      i += 2;
    }
    r.totals.push_back(total);
  }
  return r;
}

// One player's game thrown through CountBall, ball by ball, as the scene
// counts it: each throw knocks `knocked` of the pins standing.
struct Played {
  GameRecord record;
  std::vector<int> throws;        // pins of each throw
  std::vector<Publish> published;
  std::vector<int> publishedAt;   // the throw of each publish
  std::vector<int> ballOfThrow;   // the ball index (0 .. 20) of each throw
  std::vector<int> marks;
  std::vector<Next> nexts;
};

// Plays one turn of the record from a fresh rack; `pick` chooses how many of
// the standing pins fall. Returns what ended the turn.
template <typename Pick>
Next PlayTurn(Played& p, Pick pick, bool last) {
  int standing = kPins, down = 0;
  for (int guard = 0; guard < 4; ++guard) {
    EXPECT_LT(p.record.ball, kBalls) << "a ball past the rolls table";
    if (p.record.ball >= kBalls) return Next::GameEnds;
    const int knocked = pick(standing);
    down += knocked;
    p.throws.push_back(knocked);
    p.ballOfThrow.push_back(p.record.ball);
    Counted c = CountBall(p.record, down, standing, last);
    EXPECT_EQ(c.v, knocked);
    p.marks.push_back(c.mark);
    p.nexts.push_back(c.next);
    for (const Publish& pub : c.published) {
      p.published.push_back(pub);
      p.publishedAt.push_back(static_cast<int>(p.throws.size()) - 1);
    }
    if (c.next == Next::TurnEnds || c.next == Next::GameEnds) {
      EXPECT_EQ(c.pinsStanding, kPins) << "the next player throws at a full rack";
      return c.next;
    }
    if (c.next == Next::FreshRack) {
      EXPECT_EQ(c.pinsStanding, kPins);
      down = 0;
    } else {
      EXPECT_EQ(c.pinsStanding, standing - knocked);
    }
    standing = c.pinsStanding;
  }
  ADD_FAILURE() << "a turn of more than three balls";
  return Next::GameEnds;
}

// A player's whole game from a list of throws (as many as her game takes).
Played PlayThrows(const std::vector<int>& throws, bool last = true) {
  Played p;
  size_t i = 0;
  auto pick = [&](int standing) {
    EXPECT_LT(i, throws.size()) << "the game wants more throws than given";
    int k = i < throws.size() ? throws[i++] : 0;
    EXPECT_LE(k, standing);
    return k;
  };
  for (int turn = 0; turn < kFrames; ++turn) {
    Next n = PlayTurn(p, pick, last);
    if (n == Next::GameEnds || n == Next::TurnEnds) {
      if (p.record.framesScored == kFrames) break;
    }
  }
  EXPECT_EQ(i, throws.size()) << "throws left over";
  return p;
}

std::vector<int> Totals(const std::vector<Publish>& published) {
  std::vector<int> out;
  for (const Publish& p : published) out.push_back(p.total);
  return out;
}

TEST(Scoring, GamesPublishEachFrameWhenItIsKnown) {
  struct Case {
    std::string name;
    std::vector<int> throws;
    std::vector<int> totals;
    std::vector<int> atBall;  // the ball index (0 .. 20) of each publish
    std::vector<int> lastMarks;
  };
  const Case cases[] = {
      {"perfect", std::vector<int>(12, 10), {30, 60, 90, 120, 150, 180, 210, 240, 270, 300},
       {4, 6, 8, 10, 12, 14, 16, 18, 19, 20}, {10, 10, 10}},
      {"strike in the ninth, open tenth", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 3, 4},
       {0, 0, 0, 0, 0, 0, 0, 0, 17, 24}, {1, 3, 5, 7, 9, 11, 13, 15, 19, 19}, {10, 3, 4}},
      {"tenth X 7 3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 7, 3},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, {1, 3, 5, 7, 9, 11, 13, 15, 17, 20}, {10, 7, kSpare}},
      {"all spares, five each", std::vector<int>(21, 5), {15, 30, 45, 60, 75, 90, 105, 120, 135, 150},
       {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, {5, kSpare, 5}},
      {"gutter game", std::vector<int>(20, 0), std::vector<int>(10, 0), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, {0, 0}},
      {"tenth X X 5 after a strike", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 5},
       {0, 0, 0, 0, 0, 0, 0, 0, 30, 55}, {1, 3, 5, 7, 9, 11, 13, 15, 19, 20}, {10, 10, 5}},
      {"tenth spare then strike", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6, 10},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, {1, 3, 5, 7, 9, 11, 13, 15, 17, 20}, {4, kSpare, 10}},
      {"tenth X 7 2 after a spare", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9, 10, 7, 2},
       {0, 0, 0, 0, 0, 0, 0, 0, 20, 39}, {1, 3, 5, 7, 9, 11, 13, 15, 18, 20}, {10, 7, 2}},
      {"strike, spare, open", {10, 3, 7, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {20, 34, 40, 40, 40, 40, 40, 40, 40, 40}, {3, 4, 5, 7, 9, 11, 13, 15, 17, 19}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played p = PlayThrows(c.throws);
    EXPECT_EQ(Totals(p.published), c.totals);
    std::vector<int> frames;
    for (const Publish& pub : p.published) frames.push_back(pub.frame);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The ball each frame's total came with.
    std::vector<int> atBall;
    for (int at : p.publishedAt) atBall.push_back(p.ballOfThrow[at]);
    EXPECT_EQ(atBall, c.atBall);
    ASSERT_GE(p.marks.size(), c.lastMarks.size());
    EXPECT_EQ(std::vector<int>(p.marks.end() - static_cast<long>(c.lastMarks.size()), p.marks.end()), c.lastMarks);
    EXPECT_EQ(p.record.framesScored, kFrames);
    EXPECT_EQ(p.nexts.back(), Next::GameEnds);
    EXPECT_EQ(std::count(p.nexts.begin(), p.nexts.end(), Next::GameEnds), 1);
  }
}

// Thousands of random games of three players in turn: every frame's total is
// the ordinary one, made known with the throw that decides it; every turn
// ends once, at a full rack for the next player; the last player ends the
// game once, and no one throws a ball past the tenth frame.
TEST(Scoring, RandomGamesScoreAsOrdinaryTenPinAndEndOnce) {
  std::mt19937 rng(1234);
  for (int game = 0; game < 3000; ++game) {
    std::array<Played, kPlayers> players;
    int P = 0, turns = 0, gameEnds = 0;
    // Some games throw mostly strikes and spares, so the tenth frame's cases all come up.
    const int bias = game % 3;
    auto pick = [&](int standing) {
      if (bias == 1 && rng() % 2) return standing;
      if (bias == 2 && rng() % 4) return standing;
      return static_cast<int>(rng() % static_cast<unsigned>(standing + 1));
    };
    while (gameEnds == 0 && turns < 40) {
      Next n = PlayTurn(players[P], pick, P == kPlayers - 1);
      ++turns;
      if (n == Next::GameEnds) ++gameEnds;
      ASSERT_TRUE(n == Next::TurnEnds || n == Next::GameEnds);
      P = (P + 1) % kPlayers;  // once per turn
    }
    ASSERT_EQ(gameEnds, 1);
    EXPECT_EQ(turns, kFrames * kPlayers);
    EXPECT_EQ(P, 0);
    for (int q = 0; q < kPlayers; ++q) {
      const Played& p = players[q];
      Reference ref = ScoreOrdinarily(p.throws);
      ASSERT_EQ(p.record.framesScored, kFrames) << "game " << game << " player " << q;
      EXPECT_EQ(Totals(p.published), ref.totals) << "game " << game << " player " << q;
      EXPECT_EQ(p.publishedAt, ref.knownAfter) << "game " << game << " player " << q;
      EXPECT_EQ(p.record.score, ref.totals.back());
    }
  }
}

// Ball 19 of an open tenth after a strike in the ninth: the rack of the
// third ball is never thrown at; the next player starts at ten pins. The last
// player's tenth ends the game once and moves on no further.
TEST(Scoring, AnOpenTenthAfterAStrikeEndsTheTurnOnceAtAFullRack) {
  GameRecord r;
  for (int b = 0; b < 16; b += 2) r.rolls[b] = r.rolls[b + 1] = 0;
  r.ball = 16;
  r.framesScored = 8;
  Counted strike = CountBall(r, 10, 10, false);
  EXPECT_EQ(strike.next, Next::TurnEnds);
  Counted first = CountBall(r, 3, 10, false);
  EXPECT_EQ(first.next, Next::SameRack);
  EXPECT_EQ(first.pinsStanding, 7);
  for (bool last : {false, true}) {
    GameRecord copy = r;
    Counted second = CountBall(copy, 7, 7, last);  // 3 + 4 down
    EXPECT_EQ(second.v, 4);
    EXPECT_EQ(second.published, (std::vector<Publish>{{8, 17}, {9, 24}}));
    EXPECT_EQ(second.next, last ? Next::GameEnds : Next::TurnEnds);
    EXPECT_EQ(second.pinsStanding, 10);
    EXPECT_EQ(copy.ball, 20);
  }
}

TEST(Scoring, TheCountOfABallIsWhatFellOnIt) {
  struct Case {
    std::vector<int> before;  // throws already counted
    int down;                 // pins down on the rack now
    int v;
  };
  const Case cases[] = {
      {{}, 4, 4},                         // first ball
      {{4}, 4, 0},                        // a second ball that knocked nothing
      {{4}, 9, 5},                        // second ball
      {{10}, 3, 3},                       // first ball of the next frame
      {std::vector<int>(9, 10), 10, 10},  // ball 18 after nine strikes
      {std::vector<int>(10, 10), 2, 2},   // ball 19 after a strike on 18: a fresh rack
      {std::vector<int>(11, 10), 6, 6},   // ball 20 after two strikes in the tenth
  };
  for (const Case& c : cases) {
    GameRecord r;
    int down = 0;
    for (int t : c.before) {
      down = (r.ball % 2 == 1 && r.rolls[r.ball - 1] != kStrike) ? down + t : t;
      CountBall(r, down, kPins, true);
    }
    EXPECT_EQ(BallCount(r, c.down), c.v) << "ball " << int(r.ball);
  }
  // Ball 20 after X 7: the rack still holds ball 19's pins down.
  GameRecord r;
  for (int i = 0; i < 9; ++i) {
    CountBall(r, 0, 10, true);
    CountBall(r, 0, 10, true);
  }
  CountBall(r, 10, 10, true);
  CountBall(r, 7, 10, true);
  ASSERT_EQ(r.ball, 20);
  EXPECT_EQ(BallCount(r, 10), 3);
}

// --- the sheet ---

TEST(ScoreSheet, MarksAndTotalsLieWhereTheSheetHasRoomForThem) {
  struct MarkCase {
    int mark, b;
    std::vector<Piece> want;
  };
  const MarkCase marks[] = {
      {0, 0, {{kNoPinPattern, 8, -76}}},
      {kStrike, 2, {{kStrikePattern, 63, -76}}},
      {kSpare, 3, {{kSparePattern, 91, -76}}},
      {7, 17, {{kSmallDigit + 7, 8 + 8 * 55 + 28 + 4, -70}}},
      {kSpare, 20, {{kSparePattern, 558, -76}}},
      {kStrike, 19, {{kStrikePattern, 8 + 9 * 55 + 28, -76}}},
  };
  for (const MarkCase& c : marks) EXPECT_EQ(MarkPieces(c.mark, c.b), c.want) << c.mark << " on " << c.b;
  struct TotalCase {
    int total, frame;
    std::vector<Piece> want;
  };
  const TotalCase totals[] = {
      {7, 0, {{kSmallDigit + 7, 42, -36}}},
      {40, 2, {{kSmallDigit + 4, 136, -36}, {kSmallDigit + 0, 152, -36}}},
      {105, 5, {{kSmallDigit + 1, 285, -36}, {kSmallDigit + 0, 301, -36}, {kSmallDigit + 5, 317, -36}}},
      {300, 9, {{kSmallDigit + 3, 521, -36}, {kSmallDigit + 0, 537, -36}, {kSmallDigit + 0, 553, -36}}},
      {0, 9, {{kSmallDigit + 0, 553, -36}}},
  };
  for (const TotalCase& c : totals) EXPECT_EQ(FrameTotalPieces(c.total, c.frame), c.want) << c.total;
  EXPECT_EQ(FinalTotalPieces(123), (std::vector<Piece>{{36, 585, -70}, {37, 601, -70}, {38, 617, -70}}));
  EXPECT_EQ(FinalTotalPieces(9), (std::vector<Piece>{{44, 617, -70}}));
  // The tenth frame's total brings the final total with it.
  EXPECT_EQ(PublishPieces({9, 24}).size(), 4u);
  EXPECT_EQ(PublishPieces({8, 24}).size(), 2u);
}

// A turn start draws again what the balls so far drew, from the rolls alone.
TEST(ScoreSheet, ReplayDrawsWhatTheBallsDrew) {
  std::mt19937 rng(99);
  for (int game = 0; game < 200; ++game) {
    GameRecord r;
    std::vector<Piece> drawn;
    int standing = kPins, down = 0;
    const int stop = static_cast<int>(rng() % 22);
    for (int t = 0; t < 30 && r.framesScored < kFrames && r.ball < stop; ++t) {
      const int k = static_cast<int>(rng() % static_cast<unsigned>(standing + 1));
      down += k;
      const int b = r.ball;
      Counted c = CountBall(r, down, standing, false);
      for (const Piece& p : MarkPieces(c.mark, b)) drawn.push_back(p);
      for (const Publish& pub : c.published)
        for (const Piece& p : PublishPieces(pub)) drawn.push_back(p);
      if (c.next != Next::SameRack) down = 0;
      standing = c.pinsStanding;
    }
    GameRecord again = r;
    again.score = 999;  // replay starts from nothing
    again.framesScored = 3;
    again.strikesPending = 2;
    EXPECT_EQ(ReplayScoreSheet(again), drawn) << "game " << game;
    EXPECT_EQ(again.score, r.score);
    EXPECT_EQ(again.ball, r.ball);
    EXPECT_EQ(again.framesScored, r.framesScored);
    EXPECT_EQ(again.strikesPending, r.strikesPending);
    EXPECT_EQ(again.sparePending, r.sparePending);
  }
}

// --- the screen and the order ---

TEST(Geometry, TheBandLaneAndSheetFollowTheScreen) {
  struct Case {
    int w, h, M, B, E, L;
  };
  const Case cases[] = {
      {640, 480, 0, 480, 408, 87},
      {800, 600, 80, 540, 568, 147},
      {1024, 768, 192, 624, 792, 231},
      {3840, 2160, 1600, 1320, 3608, 927},
      {644, 481, 2, 481, 408, 88},
  };
  for (const Case& c : cases) {
    Geometry g = GeometryFor(c.w, c.h);
    EXPECT_EQ(g.M, c.M) << c.w;
    EXPECT_EQ(g.B, c.B) << c.h;
    EXPECT_EQ(g.E, c.E) << c.w;
    EXPECT_EQ(g.L, c.L) << c.h;
  }
}

TEST(Geometry, ThePlayingOrderIsTheFirstDrawOfTheSeed) {
  struct Case {
    platform::LocalTime time;
    uint32_t seed;
    std::array<int, kPlayers> order;
  };
  const Case cases[] = {
      {{2025, 1, 3, 15, 8, 30, 0, 0}, 2082, {0, 1, 2}},
      {{1998, 3, 6, 14, 21, 5, 9, 0}, 2056, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    uint32_t state = saverhost::SeedFromLocalTime(c.time);
    EXPECT_EQ(state, c.seed);
    EXPECT_EQ(PlayingOrder(static_cast<int>(saverhost::NextRandom(state, 0, 6))), c.order);
  }
  std::set<std::array<int, kPlayers>> all;
  for (int d = 0; d < 6; ++d) {
    auto o = PlayingOrder(d);
    EXPECT_TRUE(std::is_permutation(o.begin(), o.end(), std::array<int, 3>{0, 1, 2}.begin()));
    all.insert(o);
  }
  EXPECT_EQ(all.size(), 6u);
  EXPECT_EQ(PlayingOrder(3), (std::array<int, 3>{2, 0, 1}));
}

// --- the ball and the pins ---

TEST(PinRuns, EachSequenceKnocksItsCountOfPinsInTheOrderTheBallMeetsThem) {
  for (int k = 1; k <= kPins; ++k) {
    for (int v = 0; v < VariantCount(k); ++v) {
      SCOPED_TRACE("k " + std::to_string(k) + " variant " + std::to_string(v));
      PinRun r = PinRunFor(k, v);
      std::set<int> pins;
      int previousX = 1000;
      for (const auto& group : r.groups) {
        ASSERT_FALSE(group.empty());
        for (int p : group) {
          EXPECT_TRUE(pins.insert(p).second) << "pin " << p << " twice";
          EXPECT_LE(kPinPlaces[p].x, previousX) << "groups run towards the back";
        }
        previousX = kPinPlaces[group[0]].x;
      }
      EXPECT_EQ(static_cast<int>(pins.size()), k);
      // A run that drifts ends among the pins on its side of the head pin's line.
      if (r.drift != 0) {
        int sum = 0;
        for (int p : r.groups.back()) sum += kPinPlaces[p].dy - kPinPlaces[9].dy;
        EXPECT_EQ(sum < 0 ? -1 : sum > 0 ? 1 : 0, r.drift);
      }
    }
  }
  struct Case {
    int k, variant, reach, drift;
    bool behind, quick;
  };
  const Case cases[] = {
      {1, 0, 48, -1, true, true}, {1, 1, 48, 1, false, true}, {3, 1, 40, 1, false, true}, {4, 0, 16, -1, true, true},
      {5, 0, 0, -1, true, false}, {6, 0, 0, 0, false, false}, {7, 1, 8, 1, false, false}, {8, 0, 0, 0, false, false},
      {8, 1, 8, -1, true, false}, {8, 2, 8, 1, false, false}, {9, 0, 0, -1, true, false}, {10, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    PinRun r = PinRunFor(c.k, c.variant);
    EXPECT_EQ(r.reach, c.reach) << c.k << "/" << c.variant;
    EXPECT_EQ(r.drift, c.drift) << c.k << "/" << c.variant;
    EXPECT_EQ(r.behindPins, c.behind) << c.k << "/" << c.variant;
    EXPECT_EQ(r.quickAfterFirst, c.quick) << c.k << "/" << c.variant;
  }
  EXPECT_EQ(PickVariant(1, 37, 0), 0);  // odd: A
  EXPECT_EQ(PickVariant(1, 36, 0), 1);
  EXPECT_EQ(PickVariant(8, 1, 2), 2);
  EXPECT_EQ(PickVariant(10, 1, 2), 0);
}

TEST(BallPath, DriftsAsTheTablesSay) {
  struct Case {
    int n, N, half, limit, drift;
  };
  const Case cases[] = {
      // 640 wide, heroine 0, one pin: R.x 376, T 80, S 4.
      {10, 74, 24, 48, 6}, {37, 74, 24, 48, 24}, {74, 74, 24, 48, 48}, {0, 74, 24, 48, 0},
      // 3840 wide: R.x 3576.
      {700, 874, 24, 48, 38}, {874, 874, 24, 48, 48},
      // 2944 wide, heroine 0's gutter ball: 100 N passes 16 bits.
      {656, 656, 40, 80, 80}, {328, 656, 40, 80, 40},
      // No room to drift: straight.
      {5, 74, 0, 48, 0}, {5, 74, -3, 48, 0}, {1, 0, 24, 48, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BallDrift(c.n, c.N, c.half, c.limit), c.drift) << c.n << " of " << c.N;
  EXPECT_EQ(PathDivisor(74, 24), 307);
  EXPECT_EQ(PathDivisor(874, 24), 3640);
  EXPECT_EQ(PathDivisor(656, 40), 1639);
}

// On every screen width and for every heroine and drifting run, the ball
// leaves its line smoothly and is at its full drift when it reaches the
// first group.
TEST(BallPath, ReachesItsLineOnEveryScreenWithoutJumps) {
  for (int w = 640; w <= 3840; w += 8) {
    const Geometry g = GeometryFor(w, 480);
    for (int releaseX : {g.E - 32, w - 276}) {
      for (int speed : {4, 8, 16}) {
        for (int k : {1, 2, 4, 7, 0}) {
          const int reach = k == 0 ? 80 : PinRunFor(k, 0).reach;
          const int t = (k == 0 ? kPinPlaces[3].x : kPinPlaces[PinRunFor(k, 0).groups[0][0]].x) + 48;
          const int N = (releaseX - t) / speed;
          int previous = 0;
          for (int n = 0; n <= N; ++n) {
            const int d = BallDrift(n, N, reach / 2, reach);
            ASSERT_GE(d, previous) << "w " << w << " k " << k << " n " << n;
            previous = d;
          }
          ASSERT_EQ(previous, reach) << "w " << w << " speed " << speed << " k " << k;
        }
      }
    }
  }
}

TEST(BallPath, TheFlyingBallsParabola) {
  struct Case {
    int dx, dy, k;
  };
  const Case factors[] = {{100, 50, 50}, {247, 272, 44}, {1000, 3, 1}, {10, 0, 0}, {3, -9, 1}, {0, 5, 50000}};
  for (const Case& c : factors) EXPECT_EQ(ArcFactor(c.dx, c.dy), c.k) << c.dx << "," << c.dy;
  EXPECT_EQ(ArcOffset(50, 100), 50);
  EXPECT_EQ(ArcOffset(44, -247), 268);
  EXPECT_EQ(ArcOffset(44, 0), 0);
  EXPECT_EQ(ArcOffset(5, 2000), 2000);  // 4,000,000 x 5 stays in range
  // From the left end over the top of the screen and down to the ball
  // return: symmetric about the apex, 0 there.
  const int ax = 247, y0 = 272, k = ArcFactor(ax, y0);
  EXPECT_EQ(ArcOffset(k, ax - 0), ArcOffset(k, ax - 2 * ax));
  EXPECT_EQ(ArcOffset(k, 0), 0);
  EXPECT_NEAR(ArcOffset(k, ax), y0, y0 / 20);
}

// --- the results ---

TEST(Results, RankedHighestFirstAndTiesKeepThePlayingOrder) {
  struct Case {
    std::array<int, 3> scores;
    std::array<int, 3> players;
    std::array<bool, 3> winners;
  };
  const Case cases[] = {
      {{100, 150, 120}, {1, 2, 0}, {true, false, false}},
      {{90, 90, 60}, {0, 1, 2}, {true, true, false}},
      {{60, 90, 90}, {1, 2, 0}, {true, true, false}},
      {{77, 77, 77}, {0, 1, 2}, {true, true, true}},
      {{10, 90, 10}, {1, 0, 2}, {true, false, false}},
  };
  for (const Case& c : cases) {
    auto ranked = Rank(c.scores);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(ranked[r].player, c.players[r]) << "rank " << r;
      EXPECT_EQ(ranked[r].score, c.scores[c.players[r]]);
      EXPECT_EQ(ranked[r].winner, c.winners[r]) << "rank " << r;
    }
  }
}

}  // namespace
}  // namespace bowling
