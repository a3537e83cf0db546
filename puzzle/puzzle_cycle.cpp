/*
 * Runs the puzzle's loop as a state machine over CycleState, one step per 100 ms. Each step
 * dispatches on the phase, moves the figure and carried tile, updates counters and the
 * arrangement, and appends DrawOps ending in a Present or a palette change for the window to carry
 * out. Shuffle records the inverse of every random move in moveHistory and Solve replays it
 * backwards, so the board is back in order before the figure returns the tile. Free helpers supply
 * cell and frame rectangles, bounded random numbers, the shared palette and its white fade.
 */
#include "puzzle/puzzle_cycle.h"

#include <algorithm>
#include <utility>

namespace puzzle {
namespace {

using platform::PaletteEntries;
using platform::PaletteEntry;
using Op = DrawOp::Kind;

// System entries keep their own number in the red field with only the explicit flag; sheet and
// picture entries carry the reserved and no-collapse flags.
constexpr uint8_t kSystemFlags = platform::kPaletteExplicit;
constexpr uint8_t kOwnFlags = platform::kPaletteReserved | platform::kPaletteNoCollapse;
constexpr int kWalkStep = 12;
constexpr int kSlideSteps = 14;

int Column(int position) { return position % kColumns; }
int Row(int position) { return position / kColumns; }

PaletteEntry FromTable(const platform::Bgrx& c) { return {c.r, c.g, c.b, kOwnFlags}; }

void Push(std::vector<DrawOp>& ops, Op kind, int tile, int32_t x, int32_t y) {
  DrawOp op;
  op.kind = kind;
  op.tile = tile;
  op.x = x;
  op.y = y;
  ops.push_back(op);
}

void PushPresent(std::vector<DrawOp>& ops) { ops.push_back(DrawOp{}); }

void PushPalette(std::vector<DrawOp>& ops, const PaletteEntries& palette) {
  DrawOp op;
  op.kind = Op::SetPalette;
  op.palette = &palette;
  ops.push_back(op);
}

}  // namespace

int RandomBelow(Random15& random, int n) {
  if (n == 0) return 0;
  // Next gives 0–32767, so value spans 0..n and only r = 32767 reaches n, which is clamped; with n
  // = 12 and r = 20000, 12 * 20000 / 32767 = 7.
  const int value = n * random.Next() / 32767;
  return value >= n ? n - 1 : value;
}

platform::Rect TileRect(int i) {
  return platform::Rect::FromXYWH(Column(i) * kTileWidth, Row(i) * kTileHeight, kTileWidth, kTileHeight);
}

platform::Rect FrameRect(int frame, bool lowerRow) {
  return platform::Rect::FromXYWH(frame * kFrameWidth, lowerRow ? kFrameHeight : 0, kFrameWidth, kFrameHeight);
}

void ComposeSheetPalette(PaletteEntries& working, const platform::ColorTable& sheet) {
  for (int i = 0; i < 10; ++i) working[i] = {static_cast<uint8_t>(i), 0, 0, kSystemFlags};
  for (int i = 246; i < 256; ++i) working[i] = {static_cast<uint8_t>(i), 0, 0, kSystemFlags};
  for (int i = 0; i < 48; ++i) working[kPixelBase + i] = FromTable(sheet[i]);
}

void ComposePicturePalette(PaletteEntries& working, const platform::ColorTable& picture) {
  // Picture indices 48–235 land at 58–245; the picture's colours 0–47 and 236–255 are not copied.
  for (int i = 48; i <= 235; ++i) working[kPixelBase + i] = FromTable(picture[i]);
}

void FadePalette(const PaletteEntries& working, int counter, PaletteEntries& out) {
  auto fade = [counter](uint8_t v) {
    const int gap = 255 - v;
    // For v = 55: counter 5 gives 55 + 200 * 5 / 10 = 155, counter 10 gives 255 (white), counter
    // 15 gives 155 again, and counter 20 returns 55.
    const int faded = counter <= 10 ? v + gap * counter / 10 : 255 - gap * (counter - 10) / 10;
    return static_cast<uint8_t>(faded);
  };
  for (size_t i = 0; i < out.size(); ++i) {
    const PaletteEntry& w = working[i];
    // Every entry, system ones included, is rebuilt with the own flags.
    out[i] = {fade(w.red), fade(w.green), fade(w.blue), kOwnFlags};
  }
}

// ---------------------------------------------------------------- cycle

void PuzzleCycle::ResetArrangement() {
  for (int i = 0; i < kTiles; ++i) arrangement[i] = static_cast<uint8_t>(i);
}

bool PuzzleCycle::Solved() const {
  for (int i = 0; i < kTiles; ++i)
    if (arrangement[i] != i) return false;
  return true;
}

bool PuzzleCycle::LowerRow() const {
  // Upper row: entering from the right, and coming back from the left.
  const bool upper = (state.phase == Phase::Intro && state.facing == 1) ||
                     (state.phase == Phase::Return && state.facing == -1);
  return !upper;
}

bool PuzzleCycle::Tick(uint32_t now, PictureLoader& loader, std::vector<DrawOp>& ops) {
  ops.clear();
  // Unsigned subtraction keeps the gate working when the clock wraps; since lastStepTime starts at
  // 0, a first call with now below 100 makes no step.
  if (now - state.lastStepTime < kStepMs) return false;
  state.lastStepTime = now;
  Step(loader, ops);
  return true;
}

void PuzzleCycle::Step(PictureLoader& loader, std::vector<DrawOp>& ops) {
  switch (state.phase) {
    case Phase::Intro: Intro(ops); break;
    case Phase::Shuffle: Shuffle(ops); break;
    case Phase::Solve: Solve(ops); break;
    case Phase::Return: Return(ops); break;
    case Phase::ChangePicture: ChangePicture(loader, ops); break;
  }
}

void PuzzleCycle::DrawAllHome(std::vector<DrawOp>& ops) const {
  for (int t = 0; t < kTiles; ++t) Push(ops, Op::Tile, t, TileRect(t).left, TileRect(t).top);
}

void PuzzleCycle::DrawHomeWithoutHole(std::vector<DrawOp>& ops) const {
  Push(ops, Op::BlackCell, holeTile, 0, 0);
  for (int t = 0; t < kTiles; ++t)
    if (t != holeTile) Push(ops, Op::Tile, t, TileRect(t).left, TileRect(t).top);
}

void PuzzleCycle::DrawFigure(std::vector<DrawOp>& ops, int frame) const {
  DrawOp op;
  op.kind = Op::Figure;
  op.frame = frame;
  op.lowerRow = LowerRow();
  op.x = state.figureX;
  op.y = state.figureY;
  ops.push_back(op);
}

void PuzzleCycle::DrawCarriedTile(std::vector<DrawOp>& ops) const {
  Push(ops, Op::Tile, holeTile, state.tileX, state.tileY);
}

void PuzzleCycle::Intro(std::vector<DrawOp>& ops) {
  CycleState& s = state;
  switch (s.step) {
    case 0: {
      DrawAllHome(ops);
      if (s.frameCounter == -1) {
        // A new cycle: the hole is never in the bottom row; the figure comes
        // in from the edge farther from it.
        holeTile = RandomBelow(random, 12);
        s.tileX = Column(holeTile) * kTileWidth;
        // For column 1: facing 1, the figure starts at x 640 and walks left 12 a step until x ≤
        // 160 + 36 = 196.
        s.facing = Column(holeTile) <= 1 ? 1 : -1;
        s.figureX = s.facing == 1 ? kBoardWidth : -kFrameWidth;
        s.figureY = Row(holeTile) * kTileHeight + 60;
        s.frameCounter = 0;
      }
      DrawFigure(ops, s.frameCounter);
      s.frameCounter = (s.frameCounter + 1) % 4;
      s.figureX -= kWalkStep * s.facing;
      const int32_t stop = Column(holeTile) * kTileWidth + 36;
      if (s.facing == 1 ? s.figureX <= stop : s.figureX >= stop) {
        s.frameCounter = 0;
        s.step = 1;
      }
      PushPresent(ops);
      break;
    }
    case 1:
      DrawAllHome(ops);
      // The counter runs 0–33 and is halved to index kTakeOutFrames 0–16; the carry then starts at
      // frame 15.
      DrawFigure(ops, kTakeOutFrames[s.frameCounter / 2]);
      if (++s.frameCounter > 33) {
        s.frameCounter = 15;
        s.step = 2;
      }
      PushPresent(ops);
      break;
    default: {
      DrawHomeWithoutHole(ops);
      // The carried tile bobs 2 pixels on alternate steps; frame 15 shows once, then frames 11–14
      // repeat.
      s.tileY = Row(holeTile) * kTileHeight + 12 + 2 * (s.frameCounter % 2);
      DrawCarriedTile(ops);
      DrawFigure(ops, s.frameCounter);
      if (++s.frameCounter > 14) s.frameCounter = 11;
      s.figureX += kWalkStep * s.facing;
      s.tileX += kWalkStep * s.facing;
      // Once the tile is fully off the board, tile and figure are parked just outside the edge
      // they left by, still facing the same way, for Return to walk them back.
      const bool gone = s.facing == 1 ? s.tileX > kBoardWidth : s.tileX < -kTileWidth;
      if (gone) {
        s.frameCounter = 11;
        s.tileX = s.facing == 1 ? kBoardWidth : -kTileWidth;
        s.figureX = s.tileX + 36;
        s.step = 0;
        s.phase = Phase::Shuffle;
      }
      PushPresent(ops);
      break;
    }
  }
}

int PuzzleCycle::ChooseMove(int hole) {
  if (RandomBelow(random, 2) == 1) {
    if (Column(hole) == 0) return 1;
    if (Column(hole) == kColumns - 1) return -1;
    return RandomBelow(random, 2) == 1 ? 1 : -1;
  }
  if (Row(hole) == 0) return kColumns;
  if (Row(hole) == kRows - 1) return -kColumns;
  return RandomBelow(random, 2) == 1 ? kColumns : -kColumns;
}

void PuzzleCycle::Shuffle(std::vector<DrawOp>& ops) {
  CycleState& s = state;
  // The hole's cell is found each step by searching the arrangement for holeTile.
  s.holePosition = static_cast<int>(std::find(arrangement.begin(), arrangement.end(), holeTile) - arrangement.begin());
  int move = 0;
  do {
    move = ChooseMove(s.holePosition);
  } while (move == -s.lastDirection);
  s.lastDirection = move;
  // The inverse is stored so Solve can undo the shuffle in reverse order.
  moveHistory[historyCount++] = static_cast<int8_t>(-move);
  s.targetPosition = s.holePosition + move;
  Push(ops, Op::BlackCell, s.holePosition, 0, 0);
  Push(ops, Op::BlackCell, s.targetPosition, 0, 0);
  std::swap(arrangement[s.holePosition], arrangement[s.targetPosition]);
  s.holePosition = s.targetPosition;
  for (int p = 0; p < kTiles; ++p)
    if (p != s.holePosition) Push(ops, Op::Tile, arrangement[p], TileRect(p).left, TileRect(p).top);
  PushPresent(ops);
  // After 60 moves historyCount becomes 59, the last recorded index, which Solve reads first.
  if (historyCount == kShuffleMoves) {
    historyCount = kShuffleMoves - 1;
    s.phase = Phase::Solve;
  }
}

void PuzzleCycle::Solve(std::vector<DrawOp>& ops) {
  CycleState& s = state;
  if (s.counter == 0) {
    // Each new slide pops the next inverse; consuming index 0 leaves historyCount at -1, which
    // ends Solve when that slide finishes.
    s.lastDirection = moveHistory[historyCount--];
    s.targetPosition = s.holePosition + s.lastDirection;
  }
  Push(ops, Op::BlackCell, s.holePosition, 0, 0);
  Push(ops, Op::BlackCell, s.targetPosition, 0, 0);
  for (int p = 0; p < kTiles; ++p)
    if (p != s.holePosition && p != s.targetPosition)
      Push(ops, Op::Tile, arrangement[p], TileRect(p).left, TileRect(p).top);

  // The tile slides into the hole in ten steps and settles with a bounce.
  const int d = s.lastDirection, k = s.counter;
  int32_t dx = 0, dy = 0;
  if (d == 1 || d == -1) {
    // Steps 0–10 move 16 px each, up to a full tile width of 160; steps 11–13 alternate 158 and
    // 160 for the bounce, e.g. d = 1, k = 11 gives dx = -2 * 79 = -158. Vertical moves use 12 px
    // steps up to 120.
    dx = k <= 10 ? -16 * d * k : -2 * d * (80 - k % 2);
  } else {
    const int32_t distance = k <= 10 ? 12 * k : 2 * (60 - k % 2);
    dy = d < 0 ? distance : -distance;
  }
  const platform::Rect cell = TileRect(s.targetPosition);
  Push(ops, Op::Tile, arrangement[s.targetPosition], cell.left + dx, cell.top + dy);
  PushPresent(ops);

  // The swap commits only after the 14th step, so the arrangement never changes in the middle of a
  // slide.
  if (++s.counter == kSlideSteps) {
    s.counter = 0;
    std::swap(arrangement[s.holePosition], arrangement[s.targetPosition]);
    s.holePosition = s.targetPosition;
    if (historyCount < 0) {
      historyCount = 0;
      s.phase = Phase::Return;
    }
  }
}

void PuzzleCycle::Return(std::vector<DrawOp>& ops) {
  CycleState& s = state;
  const int column = Column(holeTile), row = Row(holeTile);
  DrawHomeWithoutHole(ops);
  if (s.step == 0) {
    s.tileY = row * kTileHeight + 12 + 2 * (s.frameCounter % 2);
    DrawCarriedTile(ops);
    DrawFigure(ops, s.frameCounter);
    if (++s.frameCounter > 14) s.frameCounter = 11;
    // The goal test comes first: each step either walks or settles on the goal.
    const int32_t goal = column * kTileWidth;
    const bool short_of_goal = s.facing == 1 ? s.tileX > goal : s.tileX < goal;
    if (short_of_goal) {
      s.figureX -= kWalkStep * s.facing;
      s.tileX -= kWalkStep * s.facing;
    } else {
      s.tileX = goal;
      s.frameCounter = 0;
      s.step = 1;
    }
  } else {
    if (s.frameCounter == 4) s.tileY = row * kTileHeight;  // the tile drops into its cell
    DrawCarriedTile(ops);
    DrawFigure(ops, kPutInFrames[s.frameCounter / 2]);
    // 44 steps in all; frameCounter -1 makes the next Intro start a new cycle with a new hole.
    if (++s.frameCounter > 43) {
      s.frameCounter = -1;
      s.step = 0;
      s.phase = Phase::ChangePicture;
    }
  }
  PushPresent(ops);
}

void PuzzleCycle::ChangeToNextPicture(PictureLoader& loader) {
  int next = 0;
  do {
    next = RandomBelow(random, kPictureCount);
  } while (next == currentPicture);
  if (loader.LoadPicture(next)) currentPicture = next;
}

void PuzzleCycle::ChangePicture(PictureLoader& loader, std::vector<DrawOp>& ops) {
  CycleState& s = state;
  if (preview || !eightBit) {
    // No fade: the next picture at once, shown by the next cycle's first step.
    s.phase = Phase::Intro;
    ChangeToNextPicture(loader);
    if (eightBit) PushPalette(ops, workingPalette);
    return;
  }
  ++s.counter;
  // The switch happens at 11, just after the step that turned every entry white, so the new board
  // is drawn under white and fades in over steps 11–20.
  if (s.counter == 11) {
    ChangeToNextPicture(loader);
    DrawAllHome(ops);
    PushPresent(ops);
  }
  FadePalette(workingPalette, s.counter, fadePalette);
  PushPalette(ops, fadePalette);
  // At 20 the fade yields exactly the working colours again.
  if (s.counter == 20) {
    s.counter = 0;
    s.phase = Phase::Intro;
  }
}

}  // namespace puzzle
