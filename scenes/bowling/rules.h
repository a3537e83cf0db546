#pragma once
// The rules of the bowling saver's game, as pure functions: the screen's
// geometry, the playing order, what a ball knocks down and how it rolls there,
// the marks and totals of the score sheet, what follows each ball, the
// parabola of a ball flying back, and the ranking of the results screen.
// Nothing here draws or draws random numbers; the scene does both.
#include <array>
#include <cstdint>
#include <vector>

namespace bowling {

inline constexpr int kPlayers = 3;
inline constexpr int kFrames = 10;
inline constexpr int kBalls = 21;  // frame f throws balls 2f and 2f + 1; the tenth throws 18, 19 and 20
inline constexpr int kPins = 10;
inline constexpr int kStrike = 10;  // marks: 0 .. 9 pins, 10 strike, 11 spare
inline constexpr int kSpare = 11;

// --- the screen ---

// W x H is the back buffer. A 640 x 480 band is centred at (M, B - 480); the
// lane runs from x 0 to its right end at E, its top at L.
struct Geometry {
  int W = 640, H = 480;
  int M = 0;    // the band's left edge
  int B = 480;  // the band's bottom edge
  int E = 408;  // the lane's right end
  int L = 87;   // the lane's top
};
Geometry GeometryFor(int width, int height);

// The playing order chosen by a draw of 0 .. 5.
std::array<int, kPlayers> PlayingOrder(int draw);

// The ten pin records: their slot and where they stand (x absolute, y = B + dy).
struct PinPlace {
  int slot, x, dy;
};
inline constexpr std::array<PinPlace, kPins> kPinPlaces = {{
    {10, 32, -432}, {13, 24, -400}, {15, 16, -368}, {19, 8, -336},  // back row
    {11, 56, -416}, {14, 48, -384}, {18, 40, -352},                 // third row
    {12, 80, -400}, {17, 72, -368},                                 // second row
    {16, 104, -384},                                                // head pin
}};

// --- one ball ---

// What a sequence for k pins knocks down, in the order the ball reaches the
// groups, and how the ball runs there.
struct PinRun {
  std::vector<std::vector<int>> groups;  // pin records; a group falls together
  int reach = 0;                         // D: how far the ball drifts from its line; 0 runs straight
  int drift = 0;                         // -1 up the screen, +1 down, 0 neither
  bool behindPins = false;               // the path runs above the pins: the ball is drawn behind them
  bool quickAfterFirst = false;          // 1 .. 4 pins: past the first group it rolls 16 a step and stops at -64
};
// How many variants the sequence for k pins (1 .. 10) has: 1, 2 or 3.
int VariantCount(int k);
// Variant 0 is A (or the first of three), 1 is B (or the second), 2 the third.
PinRun PinRunFor(int k, int variant);
// The variant picked by a draw: `odd100` from NextRandom(100) for two variants, `of3` from NextRandom(3) for three.
int PickVariant(int k, uint32_t odd100, uint32_t of3);

// The ball's distance from its line after n steps of N towards the first
// group, with `half` the half of its reach: 2 x ((100 n) div ((100 N) div half
// - 1)), at most `limit`. Computed in 32 bits; a half or divisor of 0 or less
// runs the ball straight (0).
int PathDivisor(int N, int half);
int BallDrift(int n, int N, int half, int limit);

// The parabola of a ball flying back: ArcFactor(dx, dy) = (dy x 10000) div
// dx^2, at least 1 when dy is not 0; ArcOffset(k, x) = (x^2 x k) div 10000.
int ArcFactor(int dx, int dy);
int ArcOffset(int k, int x);

// --- the score sheet ---

struct GameRecord {
  uint8_t heroine = 0;
  std::array<uint8_t, kBalls> rolls{};
  uint8_t ball = 0;  // the next ball
  uint16_t score = 0;
  uint8_t framesScored = 0;
  uint8_t sparePending = 0;
  uint8_t strikesPending = 0;
};

// A frame's total made known: frame 0 .. 9 and the running total.
struct Publish {
  int frame = 0, total = 0;
  friend bool operator==(const Publish&, const Publish&) = default;
};

// The mark of ball b when it knocked v pins: v, or 11 when it completes a spare.
int MarkOf(const GameRecord& r, int b, int v);
// Scores the record's next ball with its mark (its roll already stored) and
// moves the record on; returns the frames made known, in order.
std::vector<Publish> ScoreBall(GameRecord& r, int mark);

// A piece of the sheet: a pattern at (M + x, B + y).
struct Piece {
  int pattern = 0, x = 0, y = 0;
  friend bool operator==(const Piece&, const Piece&) = default;
};
inline constexpr int kStrikePattern = 32, kSparePattern = 33, kNoPinPattern = 34;
inline constexpr int kSmallDigit = 35;  // 35 + d

std::vector<Piece> MarkPieces(int mark, int b);
std::vector<Piece> FrameTotalPieces(int total, int frame);
std::vector<Piece> FinalTotalPieces(int total);
// Pieces of one publish: its frame total, and the final total once the tenth is known.
std::vector<Piece> PublishPieces(const Publish& p);

// Scores the player's balls again from her stored rolls, as every turn start
// does on the blank sheet; returns every piece to draw.
std::vector<Piece> ReplayScoreSheet(GameRecord& r);

// --- what follows a ball ---

enum class Next {
  SameRack,   // she throws again at the pins left standing
  FreshRack,  // she throws again at ten new pins
  TurnEnds,   // the next player's turn
  GameEnds,   // she was the last to play: the results
};

struct Counted {
  int v = 0;     // pins this ball knocked down
  int mark = 0;
  std::vector<Publish> published;
  Next next = Next::TurnEnds;
  int pinsStanding = kPins;  // for the next ball
};

// The count of ball r.ball when `downOnRack` pins of this rack are down.
int BallCount(const GameRecord& r, int downOnRack);
// A ball counted: stores and scores it and says what follows. A turn ends
// once: when her tenth frame is scored whatever the rack says, with the game
// over when she is the last in the playing order; pins are 10 for whoever
// throws next on a fresh rack.
Counted CountBall(GameRecord& r, int downOnRack, int pinsStanding, bool lastInOrder);

// --- the results ---

struct Ranked {
  int player = 0, score = 0;
  bool winner = false;  // first, or level with the first
};
// Highest first; equal scores keep the playing order.
std::array<Ranked, kPlayers> Rank(const std::array<int, kPlayers>& scores);

}  // namespace bowling
