/*
 * Pure rules of the bowling saver: screen geometry, playing order, the pin groups and path of each
 * ball, and ten-pin scoring. A GameRecord holds a heroine's rolls by ball index 0 .. 20, two per
 * frame plus the tenth's third, with the current ball, the running score and the pending strike
 * and spare bonuses. CountBall turns the pins down on a rack into that ball's count, stores it,
 * scores it through MarkOf and ScoreBall, and says what follows: the same rack, a fresh rack, the
 * turn's end or the game's end. ScoreBall returns each frame total once it is known, the Piece
 * helpers place marks and totals on the score sheet, and ReplayScoreSheet rebuilds both from the
 * stored rolls.
 */
#include "scenes/bowling/rules.h"

#include <algorithm>
#include <cstdint>

namespace bowling {

Geometry GeometryFor(int width, int height) {
  Geometry g;
  g.W = width;
  g.H = height;
  // M centres a 640-wide area and B is the bottom of a 480-tall one centred vertically; E is
  // rounded down to a multiple of 8. For 800 x 600 this gives M 80, B 540, E 568 and L 147.
  g.M = (width - 640) / 2;
  g.B = height - (height - 480) / 2;
  g.E = ((width - 232) / 8) * 8;
  g.L = g.B - 393;
  return g;
}

std::array<int, kPlayers> PlayingOrder(int draw) {
  static constexpr std::array<std::array<int, kPlayers>, 6> kOrders = {{
      {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0},
  }};
  // Out-of-range draws are clamped, so any value picks one of the six orders of three players.
  return kOrders[static_cast<size_t>(std::clamp(draw, 0, 5))];
}

// --- one ball ---

int VariantCount(int k) {
  if (k == 6 || k == 10) return 1;
  if (k == 8) return 3;
  return 2;
}

PinRun PinRunFor(int k, int variant) {
  using G = std::vector<std::vector<int>>;
  // The pin groups of a variant always add up to k pins, e.g. k 3, variant 0: pin 4, then pins 0
  // and 1.
  const bool a = variant == 0;
  PinRun r;
  switch (k) {
    case 1:
      r.groups = a ? G{{0}} : G{{3}};
      r.reach = 48;
      break;
    case 2:
      r.groups = a ? G{{4}, {0}} : G{{6}, {3}};
      r.reach = 40;
      break;
    case 3:
      r.groups = a ? G{{4}, {0, 1}} : G{{6}, {2, 3}};
      r.reach = 40;
      break;
    case 4:
      r.groups = a ? G{{7}, {4, 5}, {1}} : G{{8}, {5, 6}, {2}};
      r.reach = 16;
      break;
    case 5:
      r.groups = a ? G{{9}, {7, 8}, {5}, {1}} : G{{9}, {7, 8}, {5}, {2}};
      break;
    case 6:
      r.groups = {{9}, {7, 8}, {5}, {1, 2}};
      break;
    case 7:
      r.groups = a ? G{{9}, {7}, {4, 5}, {0, 1, 2}} : G{{9}, {8}, {5, 6}, {1, 2, 3}};
      r.reach = 8;
      break;
    case 8: {
      static const G kEight[3] = {
          {{9}, {7, 8}, {4, 5, 6}, {1, 2}}, {{9}, {7, 8}, {4, 5}, {0, 1, 2}}, {{9}, {7, 8}, {5, 6}, {1, 2, 3}}};
      // Case 8 returns early with its own drift and behindPins, so the shared settings below never
      // apply to it.
      const int v = std::clamp(variant, 0, 2);
      r.groups = kEight[v];
      r.reach = v == 0 ? 0 : 8;
      r.drift = v == 0 ? 0 : v == 1 ? -1 : 1;
      r.behindPins = v == 1;
      return r;
    }
    case 9:
      r.groups = a ? G{{9}, {7, 8}, {4, 5, 6}, {0, 1, 2}} : G{{9}, {7, 8}, {4, 5, 6}, {1, 2, 3}};
      break;
    default:
      // Ten pins, or any k outside 1 .. 9, returns before drift, reach or quickAfterFirst are set.
      r.groups = {{9}, {7, 8}, {4, 5, 6}, {0, 1, 2, 3}};
      return r;
  }
  if (k != 6) {
    r.drift = a ? -1 : 1;
    r.behindPins = a;
  }
  r.quickAfterFirst = k <= 4;
  return r;
}

int PickVariant(int k, uint32_t odd100, uint32_t of3) {
  switch (VariantCount(k)) {
    case 1:
      return 0;
    case 3:
      return static_cast<int>(of3 % 3);
    default:
      // An odd odd100 picks variant 0 and an even one picks variant 1.
      return odd100 % 2 == 1 ? 0 : 1;
  }
}

int PathDivisor(int N, int half) {
  if (half <= 0) return 0;
  // N 50 and half 25 give 5000 / 25 - 1 = 199.
  return static_cast<int>((100 * static_cast<int64_t>(N)) / half - 1);
}

int BallDrift(int n, int N, int half, int limit) {
  const int divisor = PathDivisor(N, half);
  if (divisor <= 0 || n <= 0) return 0;
  // With the divisor 199, n 50 drifts 2 * (5000 / 199) = 50, about 2 * half when n reaches N, and
  // then the drift is capped at limit.
  const int64_t drift = 2 * ((100 * static_cast<int64_t>(n)) / divisor);
  return static_cast<int>(std::min<int64_t>(drift, std::max(limit, 0)));
}

int ArcFactor(int dx, int dy) {
  if (dy == 0) return 0;
  const int64_t square = std::max<int64_t>(1, static_cast<int64_t>(dx) * dx);
  // The factor makes ArcOffset(factor, dx) come back to about dy: dx 100 and dy 50 give 50, and
  // 100 * 100 * 50 / 10000 is 50 again.
  return static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(dy) * 10000 / square));
}

int ArcOffset(int k, int x) { return static_cast<int>(static_cast<int64_t>(x) * x * k / 10000); }

// --- the score sheet ---

int MarkOf(const GameRecord& r, int b, int v) {
  // A spare needs a frame's second ball, or the tenth's third after a strike and an open ball 19;
  // e.g. 7 then 3 at ball 1 is a spare. Otherwise the count itself is the mark.
  if (b % 2 == 1 && b <= 19 && r.rolls[b - 1] != kStrike && r.rolls[b - 1] + v == 10) return kSpare;
  if (b == 20 && r.rolls[18] == kStrike && r.rolls[19] != kStrike && r.rolls[19] + v == 10) return kSpare;
  return v;
}

std::vector<Publish> ScoreBall(GameRecord& r, int mark) {
  std::vector<Publish> out;
  const int b = r.ball;
  // Each publish closes the next unscored frame with the running total, so frames are published
  // strictly in order.
  auto publish = [&] { out.push_back({r.framesScored++, r.score}); };
  auto roll = [&](int i) { return i >= 0 && i < kBalls ? static_cast<int>(r.rolls[i]) : 0; };
  if (mark == kSpare) {
    r.sparePending = 1;
    r.ball = static_cast<uint8_t>(b + 1);
    if (r.strikesPending == 1) {
      r.score += 20;
      --r.strikesPending;
      publish();
    }
  } else if (mark == kStrike) {
    ++r.strikesPending;
    r.ball = static_cast<uint8_t>(b + 1);
    // A strike at ball 0 moves to ball 2; one at ball 18 moves only to 19, since the tenth goes
    // on.
    if (r.ball < 19) ++r.ball;  // frames 1 .. 9 have no second ball after a strike
    // The third strike in a row settles the oldest at 30; strike, strike, strike publishes frame 0
    // with 30.
    if (r.strikesPending == 3) {
      r.score += 30;
      --r.strikesPending;
      publish();
    } else if (r.sparePending) {
      r.score += 20;
      r.sparePending = 0;
      publish();
    }
  } else if (b % 2 == 0) {  // a frame's first ball, or the tenth's third
    const int v = mark;
    if (b == 20 && r.strikesPending == 1) {
      r.score += roll(19) + v + 10;
      --r.strikesPending;
      publish();
      r.ball = 21;
    } else {
      r.ball = static_cast<uint8_t>(b + 1);
      if (r.sparePending) {
        r.score += v + 10;
        r.sparePending = 0;
        publish();
      } else if (r.strikesPending == 2) {
        r.score += v + 20;
        --r.strikesPending;
        publish();
      }
    }
  } else {  // a frame's second ball
    const int v = mark;
    if (b == 19 && r.strikesPending == 1 && roll(18) == kStrike) {
      r.ball = 20;  // the third ball decides
    } else if (b == 19 && r.strikesPending == 2) {
      r.score += v + 20;
      --r.strikesPending;
      publish();
      r.ball = 20;
    } else {
      if (r.strikesPending == 1) {
        // A strike before an open frame is settled first: strike, then 3 and 4, publishes 17 and
        // then 24.
        r.score += roll(b - 1) + v + 10;
        --r.strikesPending;
        publish();
      }
      r.score += roll(b - 1) + v;
      publish();
      r.ball = static_cast<uint8_t>(b + 1);
    }
  }
  return out;
}

namespace {

// A total in small digits at (x, y): hundreds only when there are any, tens
// when the hundreds or the tens are not 0, units always.
void TotalDigits(std::vector<Piece>& out, int total, int x, int y) {
  const int hundreds = total / 100 % 10, tens = total / 10 % 10, units = total % 10;
  if (total >= 100) out.push_back({kSmallDigit + hundreds, x, y});
  if (hundreds || tens) out.push_back({kSmallDigit + tens, x + 16, y});
  out.push_back({kSmallDigit + units, x + 32, y});
}

}  // namespace

std::vector<Piece> MarkPieces(int mark, int b) {
  // Each frame is 55 wide and its second box 28 further right; ball 3 sits at x 91.
  const int x = 8 + (b / 2) * 55 + (b % 2) * 28, y = -76;
  switch (mark) {
    case 0:
      return {{kNoPinPattern, x, y}};
    case kStrike:
      return {{kStrikePattern, x, y}};
    case kSpare:
      return {{kSparePattern, x, y}};
    default:
      return {{kSmallDigit + mark, x + 4, y + 6}};
  }
}

std::vector<Piece> FrameTotalPieces(int total, int frame) {
  std::vector<Piece> out;
  // The tenth frame's total is moved 16 right; frame 2 starts at x 120.
  TotalDigits(out, total, 10 + frame * 55 + (frame == 9 ? 16 : 0), -36);
  return out;
}

std::vector<Piece> FinalTotalPieces(int total) {
  std::vector<Piece> out;
  TotalDigits(out, total, 585, -70);
  return out;
}

std::vector<Piece> PublishPieces(const Publish& p) {
  std::vector<Piece> out = FrameTotalPieces(p.total, p.frame);
  // The tenth frame's total is also written as the final total.
  if (p.frame == kFrames - 1) {
    std::vector<Piece> final = FinalTotalPieces(p.total);
    out.insert(out.end(), final.begin(), final.end());
  }
  return out;
}

std::vector<Piece> ReplayScoreSheet(GameRecord& r) {
  const int until = r.ball;
  // The scoring state is rebuilt from the stored rolls alone, so the sheet and the score come out
  // as they were before.
  r.score = 0;
  r.framesScored = 0;
  r.ball = 0;
  r.sparePending = 0;
  r.strikesPending = 0;
  std::vector<Piece> out;
  // Every ball moves the record on, so this ends at the ball it was at.
  while (r.ball < until && r.ball < kBalls) {
    const int b = r.ball;
    const int mark = MarkOf(r, b, r.rolls[b]);
    std::vector<Piece> m = MarkPieces(mark, b);
    out.insert(out.end(), m.begin(), m.end());
    for (const Publish& p : ScoreBall(r, mark)) {
      std::vector<Piece> t = PublishPieces(p);
      out.insert(out.end(), t.begin(), t.end());
    }
  }
  return out;
}

// --- what follows a ball ---

int BallCount(const GameRecord& r, int downOnRack) {
  const int b = r.ball;
  int v = downOnRack;
  // On the second ball of an open frame the rack's total includes the first ball: 9 down after a
  // first ball of 7 counts 2. In the tenth the third ball subtracts ball 19 unless that ball
  // cleared the rack.
  if (b % 2 == 1 && b <= 19 && r.rolls[b - 1] != kStrike) v -= r.rolls[b - 1];
  if (b == 20 && r.rolls[19] != kStrike && !r.sparePending) v -= r.rolls[19];
  return std::clamp(v, 0, kPins);
}

Counted CountBall(GameRecord& r, int downOnRack, int pinsStanding, bool lastInOrder) {
  Counted c;
  const int b = r.ball;
  c.v = BallCount(r, downOnRack);
  r.rolls[b] = static_cast<uint8_t>(c.v);
  c.mark = MarkOf(r, b, c.v);
  c.published = ScoreBall(r, c.mark);
  // A fresh rack of kPins is the default; only the SameRack cases lower it.
  c.pinsStanding = kPins;
  if (r.framesScored >= kFrames) {
    // Her tenth frame is scored: her turn ends here, and only here.
    c.next = lastInOrder ? Next::GameEnds : Next::TurnEnds;
  } else if (b % 2 == 0 && b < 20 && c.v < kPins) {
    c.next = Next::SameRack;
    c.pinsStanding = pinsStanding - c.v;
  } else if (b == 18 || (b == 19 && (c.mark == kStrike || c.mark == kSpare))) {
    c.next = Next::FreshRack;
  } else if (b == 19) {
    // A strike on ball 18 and ball 19 left pins: the third ball at what stands.
    c.next = Next::SameRack;
    c.pinsStanding = pinsStanding - c.v;
  } else {
    c.next = Next::TurnEnds;
  }
  return c;
}

// --- the results ---

std::array<Ranked, kPlayers> Rank(const std::array<int, kPlayers>& scores) {
  std::array<Ranked, kPlayers> out;
  for (int p = 0; p < kPlayers; ++p) out[p] = {p, scores[p], false};
  // Scores are sorted high to low and the sort keeps player order on ties, so {120, 150, 150}
  // ranks players 1, 2, 0 and both players 1 and 2 are winners.
  std::stable_sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
  for (Ranked& r : out) r.winner = r.score == out[0].score;
  return out;
}

}  // namespace bowling
