// The animators of the figures and petals: the track commands, the end of a
// script, and cells cut to their sheet and canvas.
#include <gtest/gtest.h>

#include <vector>

#include "formats/anim.h"
#include "opening/animator.h"

namespace opening {
namespace {

using formats::AnimCell;

// A sheet whose cell i is a 4 × 1 strip of colour i + 1, and a 4 × 1 canvas:
// after a step the canvas shows which cell was drawn (0: none).
class Strip {
 public:
  explicit Strip(int cells = 3) {
    EXPECT_TRUE(sheet_.Allocate(4, cells));
    EXPECT_TRUE(canvas_.Allocate(4, 1));
    for (int c = 0; c < cells; ++c) {
      for (int x = 0; x < 4; ++x) sheet_.pixels()[c * 4 + x] = static_cast<uint8_t>(c + 1);
      AnimCell cell;
      cell.sx = 0;
      cell.sy = static_cast<uint16_t>(c);
      cell.width = 4;
      cell.height = 1;
      anim_.cells.push_back(cell);
    }
    animator_.Point(&canvas_, &sheet_);
  }
  // Loads the file with `script` as track 0 and starts it.
  void Load(const std::vector<uint8_t>& script, int track = 0) {
    anim_.tracks[static_cast<size_t>(track)] = script;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(formats::WriteAnim(anim_, &bytes, &error)) << error;
    ASSERT_TRUE(animator_.Load(bytes, &error)) << error;
    animator_.StartTrack(track);
  }
  // One step: the cell drawn (-1 none).
  int Step() {
    std::fill_n(canvas_.pixels(), 4, uint8_t{0});
    animator_.Step();
    return int{canvas_.pixels()[0]} - 1;
  }
  // Steps until track 0 stops (at most `limit`): the cells drawn, one entry a frame.
  std::vector<int> Run(int limit = 40) {
    std::vector<int> drawn;
    while (animator_.track(0).state != TrackState::kStopped && static_cast<int>(drawn.size()) < limit)
      drawn.push_back(Step());
    return drawn;
  }
  OvtAnimator& animator() { return animator_; }

 private:
  formats::AnimFile anim_;
  formats::OpeningCanvas sheet_, canvas_;
  OvtAnimator animator_;
};

TEST(OvtAnimator, CommandsTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> script;
    std::vector<int> frames;  // the cell drawn each frame until the track stops
  };
  const Case cases[] = {
      {"wait 5 waits 0 frames", {2, 5, 20, 4}, {-1, 0, -1}},
      {"wait 6 waits one frame", {2, 6, 20, 4}, {-1, -1, 0, -1}},
      {"wait 13 waits two", {2, 13, 20, 4}, {-1, -1, -1, 0, -1}},
      {"loop A count 1 runs its body once", {5, 1, 20, 6, 21, 4}, {-1, 0, -1, 1, -1}},
      {"loop B count 1 runs its body twice", {7, 1, 20, 8, 21, 4}, {-1, 0, -1, 0, -1, 1, -1}},
      {"150 ends the frame without drawing", {150, 20, 255}, {-1, 0, -1}},
      {"255 stops", {255, 20}, {-1}},
      {"4 stops", {4, 20}, {-1}},
      {"a marker of a running track reads on in the same frame", {1, 1, 20, 4}, {0, -1}},
      {"restart goes back to the first byte", {20, 3}, {0, -1, 0, -1, 0, -1}},
      {"a script that runs out stops its track", {20, 21}, {0, 1, -1}},
      {"so does a missing operand", {20, 2}, {0, -1}},
      {"a cell the table lacks draws nothing but ends the frame", {25, 20, 4}, {-1, 0, -1}},
      {"bytes below 20 draw nothing", {0, 19, 9, 20, 4}, {-1, -1, -1, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strip s;
    s.Load(c.script);
    const int limit = c.script.back() == 3 ? 6 : 40;
    EXPECT_EQ(s.Run(limit), c.frames);
  }
}

TEST(OvtAnimator, LoopCountsOfZeroAndManyRunTheirBodyThatOften) {
  const struct {
    std::vector<uint8_t> script;
    int body;
  } cases[] = {{{5, 0, 20, 6, 4}, 256}, {{5, 3, 20, 6, 4}, 3}, {{7, 0, 20, 8, 4}, 1}, {{7, 4, 20, 8, 4}, 5}};
  for (const auto& c : cases) {
    Strip s;
    s.Load(c.script);
    const std::vector<int> frames = s.Run(2000);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), c.body) << int{c.script[0]} << " " << int{c.script[1]};
  }
}

TEST(OvtAnimator, AStopRequestEndsTheTrackAtItsNextMarkerWithItsStateCleared) {
  Strip s;
  // A cycle of two cells with a marker between cycles.
  s.Load({20, 21, 1, 3});
  EXPECT_EQ(s.Step(), 0);
  s.animator().RequestTrackStop(0);
  EXPECT_EQ(s.animator().track(0).state, TrackState::kStopAtMark);
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.Step(), -1);  // the marker: stopped without drawing
  EXPECT_EQ(s.animator().track(0), TrackState{});

  // A script that begins with the marker stops at once without drawing.
  s.Load({1, 20, 3});
  s.animator().RequestTrackStop(0);
  EXPECT_EQ(s.Step(), -1);
  EXPECT_EQ(s.animator().track(0), TrackState{});
  // A stopped track is not asked again.
  s.animator().RequestTrackStop(0);
  EXPECT_EQ(s.animator().track(0).state, TrackState::kStopped);
}

TEST(OvtAnimator, TracksRunInOrderAndStopAllClearsEveryRecord) {
  Strip s;
  s.Load({20, 3}, 0);
  s.Load({21, 3}, 1);  // track 1 draws after track 0 in the same frame
  s.animator().StartTrack(0);
  EXPECT_EQ(s.Step(), 1);
  s.animator().StopAllTracks();
  for (int k = 0; k < 10; ++k) EXPECT_EQ(s.animator().track(k), TrackState{});
  EXPECT_EQ(s.Step(), -1);
  // A load stops every track and puts the base back to 0.
  s.animator().baseX = 5;
  s.Load({20, 3}, 2);
  EXPECT_EQ(s.animator().baseX, 0);
  EXPECT_EQ(s.animator().track(2).state, TrackState::kRunning);
}

TEST(OvtAnimator, MalformedFilesAreRefusedAndChangeNothing) {
  Strip s;
  s.Load({20, 3});
  std::string error;
  const std::vector<uint8_t> shortFile(10, 0);
  EXPECT_FALSE(s.animator().Load(shortFile, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(s.Step(), 0);
}

// Cell copies are cut to the sheet and to the canvas on every side.
TEST(OvtAnimator, CellsAreCutToTheSheetAndTheCanvas) {
  formats::OpeningCanvas sheet, canvas;
  ASSERT_TRUE(sheet.Allocate(8, 6));
  ASSERT_TRUE(canvas.Allocate(10, 7));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) sheet.pixels()[y * 8 + x] = static_cast<uint8_t>(1 + y * 8 + x);
  const struct {
    int32_t sx, sy, w, h, dx, dy;
  } cases[] = {{0, 0, 8, 6, 0, 0},   {4, 2, 8, 8, 6, 3},     {-2, -1, 6, 4, 0, 0}, {0, 0, 8, 6, -3, -2},
               {0, 0, 8, 6, 8, 5},   {2, 2, 4, 4, 20, 0},    {0, 0, 8, 6, -9, 0},  {6, 4, 40000, 40000, 1, 1},
               {-70000, 0, 4, 4, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + std::to_string(c.w) + "x" +
                 std::to_string(c.h) + " at " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    std::fill_n(canvas.pixels(), 70, uint8_t{0});
    CopyRect(sheet, c.sx, c.sy, c.w, c.h, canvas, c.dx, c.dy);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 10; ++x) {
        // Which sheet pixel belongs here, if any.
        const int64_t fx = int64_t{x} - c.dx + c.sx, fy = int64_t{y} - c.dy + c.sy;
        const bool inCell = fx >= c.sx && fx < int64_t{c.sx} + c.w && fy >= c.sy && fy < int64_t{c.sy} + c.h;
        const bool inSheet = fx >= 0 && fx < 8 && fy >= 0 && fy < 6;
        const uint8_t want = inCell && inSheet ? sheet.pixels()[fy * 8 + fx] : 0;
        ASSERT_EQ(canvas.pixels()[y * 10 + x], want) << x << "," << y;
      }
  }
  // An animator without a sheet draws nothing.
  OvtAnimator a;
  a.Point(&canvas, nullptr);
  a.DrawCell(0);
}

}  // namespace
}  // namespace opening

namespace opening {
namespace {

// What the director reads as a track's next command, frame by frame, and
// whether it is a cell: a wait reads as the wait command, 255 and the end of
// the script as the stop command, byte 150 as cell 130; a track stopped at
// its marker reads its first byte again.
TEST(OvtAnimator, NextCommandAsTheDirectorReadsIt) {
  struct Case {
    const char* what;
    std::vector<uint8_t> script;
    bool requestStop;
    std::vector<std::pair<int, int>> reads;  // (command, cell) before each step
  };
  const Case cases[] = {
      {"cells, then the stop", {20, 22, 4}, false, {{20, 0}, {22, 2}, {4, -1}, {4, -1}}},
      {"a wait of two frames", {2, 12, 21, 255}, false, {{2, -1}, {2, -1}, {2, -1}, {21, 1}, {4, -1}}},
      {"150 counts as cell 130", {150, 4}, false, {{150, 130}, {4, -1}}},
      {"past the end reads as a stop", {21}, false, {{21, 1}, {4, -1}}},
      {"stopped at its marker: the first byte again", {21, 1, 3}, true, {{21, 1}, {1, -1}, {21, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strip s(131);
    s.Load(c.script);
    if (c.requestStop) s.animator().RequestTrackStop(0);
    for (size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(s.animator().NextCommand(0), c.reads[i].first) << "frame " << i;
      EXPECT_EQ(s.animator().NextCell(0), c.reads[i].second) << "frame " << i;
      s.Step();
    }
  }
}

// The animator counts the cells it had to cut: out of the sheet, or out of
// the canvas at the base position.
TEST(OvtAnimator, CountsTheCellsItCuts) {
  formats::OpeningCanvas sheet, canvas;
  ASSERT_TRUE(sheet.Allocate(16, 8));
  ASSERT_TRUE(canvas.Allocate(12, 6));
  const struct {
    const char* what;
    AnimCell cell;
    int32_t baseX, baseY;
    uint64_t clipped;
  } cases[] = {
      {"inside both", {0, 0, 0, 12, 6, 0, 0, {}}, 0, 0, 0},
      {"its last column in the sheet", {0, 4, 2, 12, 6, 0, 0, {}}, 0, 0, 0},
      {"past the sheet's right side", {0, 8, 0, 12, 6, 0, 0, {}}, 0, 0, 1},
      {"past the sheet's foot", {0, 0, 4, 8, 6, 0, 0, {}}, 0, 0, 1},
      {"past the canvas's right side", {0, 0, 0, 8, 4, 8, 0, {}}, 0, 0, 1},
      {"pushed off the canvas by the base", {0, 0, 0, 8, 4, 0, 0, {}}, 0, 3, 1},
      {"left of the canvas", {0, 0, 0, 8, 4, 0, 0, {}}, -1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    formats::AnimFile anim;
    anim.cells.push_back(c.cell);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(formats::WriteAnim(anim, &bytes, nullptr));
    OvtAnimator a;
    ASSERT_TRUE(a.Load(bytes, nullptr));
    a.Point(&canvas, &sheet);
    a.baseX = c.baseX;
    a.baseY = c.baseY;
    a.DrawCell(0);
    EXPECT_EQ(a.clippedCells(), c.clipped);
  }
}

}  // namespace
}  // namespace opening
