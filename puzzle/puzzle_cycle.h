#pragma once
// The puzzle's endless cycle, without pixels: a figure walks in and takes one
// tile out of the 4x4 board, the board shuffles itself with 60 moves and
// solves itself by undoing them, the figure puts the tile back, and the next
// picture fades in. Each step appends the drawing it wants to a list of
// DrawOps; the window performs them on its surfaces.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/surfaces.h"

namespace puzzle {

inline constexpr int kColumns = 4;
inline constexpr int kRows = 4;
inline constexpr int kTiles = kColumns * kRows;
inline constexpr int32_t kTileWidth = 160;
inline constexpr int32_t kTileHeight = 120;
inline constexpr int32_t kBoardWidth = kColumns * kTileWidth;   // 640
inline constexpr int32_t kBoardHeight = kRows * kTileHeight;    // 480
inline constexpr int32_t kFrameWidth = 64;
inline constexpr int32_t kFrameHeight = 128;
inline constexpr int kSheetFrames = 16;
inline constexpr int32_t kSheetWidth = kSheetFrames * kFrameWidth;  // 1024
inline constexpr int32_t kSheetHeight = 2 * kFrameHeight;           // 256
inline constexpr int kPictureCount = 8;
inline constexpr int kShuffleMoves = 60;
inline constexpr uint32_t kStepMs = 100;
// Pixel values are stored this much higher on 8-bit surfaces; the sheet's
// colour 0 (transparent) becomes this value, the colour key.
inline constexpr uint8_t kPixelBase = 10;

// The C library's sample generator: next = next * 1103515245 + 12345, values
// (next / 65536) mod 32768.
class Random15 {
 public:
  void Seed(uint32_t seed) { next_ = seed; }
  int Next() {
    next_ = next_ * 1103515245u + 12345u;
    return static_cast<int>((next_ / 65536) % 32768);
  }

 private:
  uint32_t next_ = 1;
};

// 0 for n = 0; else n * r / 32767 for a fresh value r, at most n - 1.
int RandomBelow(Random15& random, int n);

// Cell i of the board (i = row * 4 + column), and the picture's rectangle of tile i.
platform::Rect TileRect(int i);
// Frame f (0–15) of the upper (row 0) or lower (row 1) sheet row.
platform::Rect FrameRect(int frame, bool lowerRow);

// The palette both sheets share: entries 0–9 and 246–255 name the system's
// colours; 10–57 are the sheet's colours 0–47; 58–245 the picture's 48–235.
void ComposeSheetPalette(platform::PaletteEntries& working, const platform::ColorTable& sheet);
void ComposePicturePalette(platform::PaletteEntries& working, const platform::ColorTable& picture);
// The picture change: counters 1–10 fade `working` to white, 11–20 from white back.
void FadePalette(const platform::PaletteEntries& working, int counter, platform::PaletteEntries& out);

enum class Phase : int8_t { Intro = 0, Shuffle = 1, Solve = 2, Return = 3, ChangePicture = 4 };

struct DrawOp {
  enum class Kind : uint8_t {
    Tile,        // picture rectangle `tile` to (x, y), no key
    Figure,      // sheet frame `frame` of the lower or upper row to (x, y), keyed
    BlackCell,   // cell `tile` filled with black
    Present,     // show the composed frame
    SetPalette,  // all 256 entries from `palette`
  };
  Kind kind = Kind::Present;
  int tile = 0;
  int frame = 0;
  bool lowerRow = false;
  int32_t x = 0;
  int32_t y = 0;
  const platform::PaletteEntries* palette = nullptr;  // valid until the next step
};

// Loads picture `index` (0–7) on behalf of the cycle. On success the
// working palette's picture entries are the new picture's; on failure the
// previous picture and palette stay.
class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual bool LoadPicture(int index) = 0;
};

// The gestures of taking the tile out and putting it in: frame numbers, each shown for two steps.
inline constexpr std::array<int, 17> kTakeOutFrames = {4, 5, 6, 5, 4, 7, 9, 8, 9, 8, 9, 8, 9, 8, 9, 10, 9};
inline constexpr std::array<int, 22> kPutInFrames = {7, 9, 10, 9, 7, 4, 5, 6, 5, 5, 5,
                                                      5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

struct CycleState {
  Phase phase = Phase::Intro;
  int step = 0;           // Intro: 0 walk in, 1 take out, 2 carry away; Return: 0 carry back, 1 put in
  int frameCounter = -1;  // -1: a new cycle begins
  int facing = 0;         // +1 enters at the right edge walking left, -1 at the left edge
  int32_t figureX = 0, figureY = 0;
  int32_t tileX = 0, tileY = 0;
  int holePosition = 0;
  int targetPosition = 0;
  int lastDirection = 0;  // -4, -1, +1 or +4; kept across cycles
  int counter = 0;        // slide steps in Solve, fade steps in ChangePicture
  uint32_t lastStepTime = 0;
};

class PuzzleCycle {
 public:
  PuzzleCycle() { ResetArrangement(); }

  // The step gate: nothing when less than 100 ms passed since the last step,
  // else exactly one step (missed time is not caught up). `ops` receives the
  // step's drawing. True when a step was made.
  bool Tick(uint32_t now, PictureLoader& loader, std::vector<DrawOp>& ops);
  // One step of the current phase.
  void Step(PictureLoader& loader, std::vector<DrawOp>& ops);
  // The clock time of the next step.
  uint32_t NextStepDue() const { return state.lastStepTime + kStepMs; }

  // Chooses a picture other than the current one and loads it; the current
  // picture changes only when the load succeeds.
  void ChangeToNextPicture(PictureLoader& loader);

  void ResetArrangement();
  bool Solved() const;
  // The row a figure frame is taken from now.
  bool LowerRow() const;

  // The board.
  std::array<uint8_t, kTiles> arrangement{};  // position -> tile shown there
  std::array<int8_t, kShuffleMoves> moveHistory{};
  int historyCount = 0;
  int holeTile = 0;
  // The display.
  platform::PaletteEntries workingPalette{};
  platform::PaletteEntries fadePalette{};
  int currentPicture = -1;
  bool preview = false;
  bool eightBit = true;

  CycleState state;
  Random15 random;

 private:
  void Intro(std::vector<DrawOp>& ops);
  void Shuffle(std::vector<DrawOp>& ops);
  void Solve(std::vector<DrawOp>& ops);
  void Return(std::vector<DrawOp>& ops);
  void ChangePicture(PictureLoader& loader, std::vector<DrawOp>& ops);
  int ChooseMove(int hole);
  void DrawAllHome(std::vector<DrawOp>& ops) const;
  void DrawHomeWithoutHole(std::vector<DrawOp>& ops) const;
  void DrawFigure(std::vector<DrawOp>& ops, int frame) const;
  void DrawCarriedTile(std::vector<DrawOp>& ops) const;
};

}  // namespace puzzle
