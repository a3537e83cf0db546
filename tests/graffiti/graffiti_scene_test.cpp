// The graffiti scene run tick by tick: where she starts and paints, the
// quarters of a large screen, the paint that only ever comes from the
// drawing, the wall left bare by a drawing that came alive, the repainting
// near the screen's edges, the picture set and the preview.
#include <algorithm>
#include <array>
#include <vector>

#include "saverhost/random.h"
#include "tests/graffiti/graffiti_fixture.h"

namespace graffiti::testing {
namespace {

using saverhost::kSlotFree;

constexpr int kTicksPerMinute = 2000;  // 30 ms ticks
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDrawingsFollowed = 2;  // under the sanitizers: the first drawings only
#else
constexpr int kDrawingsFollowed = kDrawings;
#endif

bool Painting(const GraffitiScene& s) { return s.state() == kStateWalk || s.state() == kStateSpray; }

TEST_F(GraffitiTest, StartsCentredWithTheIntroAndPaintsEachDrawingCentred) {
  Start(640, 480);
  const auto& her = scene->slot(kHeroineSlot);
  EXPECT_EQ(her.x, 256);
  EXPECT_EQ(her.y, 176);
  EXPECT_EQ(her.script.data(), Script(ScriptId::Intro).data());
  EXPECT_FALSE(scene->fourAreas());
  const Point want[kDrawings] = {{52, 88}, {100, 44}, {116, 24}, {72, 64}, {76, 88}, {104, 72}, {20, 60}};
  for (int j = 0; j < kDrawings; ++j) EXPECT_EQ(scene->CentredOrigin(j), want[j]) << "drawing " << j + 1;
  // The first drawings are painted where they are centred.
  for (int j = 0; j < std::min(2, kDrawingsFollowed - 1); ++j) {
    ASSERT_TRUE(TickUntil([&] { return scene->drawing() == j && Painting(*scene); }, 10 * kTicksPerMinute)) << "drawing " << j + 1;
    EXPECT_EQ(scene->origin(), want[j]);
  }
}

TEST_F(GraffitiTest, OnALargeScreenTheQuartersTakeTurns) {
  Start(1280, 1024);
  ASSERT_TRUE(scene->fourAreas());
  const Point want[4] = {{20, 72}, {640, 72}, {20, 512}, {640, 512}};
  for (int q = 0; q < 4; ++q) EXPECT_EQ(scene->QuarterOrigin(q), want[q]);
  std::vector<int> areas;
  for (int j = 0; j < kDrawingsFollowed; ++j) {
    ASSERT_TRUE(TickUntil([&] { return scene->drawing() == j && Painting(*scene); }, 10 * kTicksPerMinute)) << "drawing " << j + 1;
    areas.push_back(scene->area());
    EXPECT_EQ(scene->origin(), want[scene->area()]);
  }
  const std::vector<int> rotation = {0, 1, 2, 3, 0, 1, 2};
  EXPECT_EQ(areas, std::vector<int>(rotation.begin(), rotation.begin() + kDrawingsFollowed));
  // Smaller screens have one area.
  Start(1280, 1000);
  EXPECT_FALSE(scene->fourAreas());
  Start(1276, 1024);
  EXPECT_FALSE(scene->fourAreas());
}

// A painted drawing is its first frame exactly, on bare wall; the slide that
// follows leaves nothing of it behind, and the screen shows the bare wall.
TEST_F(GraffitiTest, APaintedDrawingIsItsPictureAndSlidesOffLeavingBareWall) {
  painted = true;
  Start(640, 480);
  const Sheets& sheets = Sheets::Get();
  ASSERT_TRUE(TickUntil([&] { return scene->drawing() == 0 && scene->state() == 100 + kStepAlive; }, 10 * kTicksPerMinute));
  const Point o = scene->origin();
  const Drawing& d = kDrawingTable[0];
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) {
      const bool inside = x >= o.x && y >= o.y && x < o.x + d.width && y < o.y + d.height;
      const uint8_t want = inside ? sheets.Frame(d.pattern, x - o.x, y - o.y) : kWall;
      ASSERT_EQ(Wall(x, y), want) << "at " << x << "," << y;
    }
  ASSERT_TRUE(TickUntil([&] { return scene->state() == kStateSlide; }, kTicksPerMinute));
  ASSERT_TRUE(TickUntil([&] { return scene->state() != kStateSlide; }, 2 * kTicksPerMinute));
  int paintLeft = 0;
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) paintLeft += Wall(x, y) != kWall;
  EXPECT_EQ(paintLeft, 0) << "pixels of paint left on the wall";
  // She is back where she stood, and the screen shows the wall around her.
  scene->Tick();
  const auto& her = scene->slot(kHeroineSlot);
  EXPECT_EQ(her.x, o.x + d.width);
  const auto* fb = host->Framebuffer(window);
  ASSERT_NE(fb, nullptr);
  const auto& wall = scene->display().palette().current[kWall];
  const uint32_t bare = static_cast<uint32_t>(wall.red) << 16 | wall.green << 8 | wall.blue;
  int stale = 0;
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x)
      if (Back(x, y) == kWall && (*fb)[static_cast<size_t>(y) * W() + x] != bare) ++stale;
  EXPECT_EQ(stale, 0) << "pixels of the screen still show paint";
}

// Where she paints near the left and top edges (at 640 x 480 the first
// stroke takes her to x 10), the paint that lands below her frame and her
// own moves are repainted: the screen always shows the back buffer.
TEST_F(GraffitiTest, TheScreenShowsTheBackBufferWhileSheWorksNearTheEdges) {
  painted = true;
  Start(640, 480);
  ASSERT_TRUE(TickUntil([&] { return !scene->display().IsPaletteFading() && scene->drawing() == 0 && Painting(*scene); },
                        5 * kTicksPerMinute));
  int minX = 1000, ticks = 0;
  while (scene->drawing() == 0 && scene->stroke() == 0 && ticks++ < 5 * kTicksPerMinute) {
    scene->Tick();
    const auto& her = scene->slot(kHeroineSlot);
    minX = std::min(minX, her.x);
    const auto* fb = host->Framebuffer(window);
    ASSERT_NE(fb, nullptr);
    // Around her: the frame, the spray below it and what she left behind.
    const testsupport::PixelDiff d =
        testsupport::CompareShown(*fb, W(), H(), scene->backBuffer(), ShownColours(), {her.x - 80, her.y - 80, her.x + 220, her.y + 220});
    ASSERT_EQ(d.count, 0) << "pixels not repainted, the first at " << d.x << "," << d.y << " after tick " << ticks;
  }
  EXPECT_LE(minX, 12) << "the first stroke did not take her to the left edge";
}

// The sheet around the drawing being painted is marked, and its strokes run
// round its very edges, where her nozzle passes partly outside the picture;
// what reaches the wall comes from inside the drawing's picture only.
class MarkedScene : public GraffitiScene {
 public:
  MarkedScene(platform::Platform& p, platform::WindowId w) : GraffitiScene(p, w) {
    for (int j = 0; j < kDrawings; ++j) {
      const Drawing& d = kDrawingTable[j];
      rims_[j] = {{{0, 0}, {d.width - 1, 0}, {d.width - 1, d.height - 1}, {0, d.height - 1}, {0, 0}, {d.width / 2, d.height / 2}}};
      strokes_[j] = Stroke(rims_[j]);
      drawings_[j] = d;
      drawings_[j].strokes = std::span(&strokes_[j], 1);
    }
    GraffitiScene::drawings_ = drawings_;
  }

 protected:
  bool StartFull() override {
    if (!GraffitiScene::StartFull()) return false;
    const saverhost::Pattern& p = kPatterns[kDrawingTable[0].pattern];
    for (int y = 0; y < sprites_.height; ++y)
      for (int x = 0; x < sprites_.stride; ++x) {
        const bool inside = x >= p.sx && y >= p.sy && x < p.sx + p.width && y < p.sy + p.height;
        const bool nearby = x >= p.sx - 40 && y >= p.sy - 40 && x < p.sx + p.width + 40 && y < p.sy + p.height + 40;
        if (nearby) *formats::PixelAddress(sprites_, x, y) = inside ? kInside : kMark;
      }
    return true;
  }

 public:
  static constexpr uint8_t kMark = 250, kInside = 200;

 private:
  std::array<std::array<StrokePoint, 6>, kDrawings> rims_;
  std::array<Stroke, kDrawings> strokes_;
  std::array<Drawing, kDrawings> drawings_;
};

using MarkedTest = SceneFixture<MarkedScene>;

TEST_F(MarkedTest, PaintNeverLeavesTheDrawingsRectangle) {
#if defined(__SANITIZE_ADDRESS__)
  const std::pair<int, int> sizes[] = {{640, 480}};
#else
  const std::pair<int, int> sizes[] = {{640, 480}, {1280, 1024}};
#endif
  for (const auto& size : sizes) {
    Start(size.first, size.second);
    // Until the drawing is finished: she poses at its edge, or (four areas) stands.
    ASSERT_TRUE(TickUntil(
        [&] { return scene->drawing() == 0 && (scene->state() == 100 + kStepAlive || scene->state() == kStatePose); },
        10 * kTicksPerMinute));
    int marked = 0, paint = 0;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) {
        marked += Wall(x, y) == MarkedScene::kMark;
        paint += Wall(x, y) == MarkedScene::kInside;
      }
    EXPECT_EQ(marked, 0) << size.first << "x" << size.second;
    EXPECT_GT(paint, 20000);  // the rim was painted
  }
}

// Strokes with points repeated: a segment of no length ends at once and
// keeps her direction, and the drawing is painted to its end.
class RepeatedPointScene : public GraffitiScene {
 public:
  RepeatedPointScene(platform::Platform& p, platform::WindowId w) : GraffitiScene(p, w) {
    for (int j = 0; j < kDrawings; ++j) {
      drawings_[j] = kDrawingTable[j];
      drawings_[j].strokes = std::span(strokes_);
    }
    GraffitiScene::drawings_ = drawings_;
  }

 private:
  static constexpr StrokePoint kFirst[] = {{40, 40}, {40, 40}, {200, 40}, {200, 40}};
  static constexpr StrokePoint kSecond[] = {{200, 40}, {200, 40}};
  std::array<Stroke, 2> strokes_{Stroke(kFirst), Stroke(kSecond)};
  std::array<Drawing, kDrawings> drawings_;
};

using RepeatedPointTest = SceneFixture<RepeatedPointScene>;

TEST_F(RepeatedPointTest, ASegmentOfNoLengthEndsAtOnce) {
  Start(640, 480);
  ASSERT_TRUE(TickUntil([&] { return scene->drawing() == 0 && scene->state() == kStateSpray; }, 5 * kTicksPerMinute));
  EXPECT_EQ(scene->direction(), kRight) << "the segment of no length kept her direction, the next one set it";
  ASSERT_TRUE(TickUntil([&] { return scene->drawing() == 0 && scene->state() == 100 + kStepAlive; }, kTicksPerMinute));
  const Point o = scene->origin();
  EXPECT_EQ(scene->slot(kHeroineSlot).x, o.x + kDrawingTable[0].width);
  EXPECT_EQ(Wall(o.x + 120, o.y + 40 + 4), Sheets::Get().Frame(kDrawingTable[0].pattern, 120, 44));
}

TEST_F(GraffitiTest, ThePictureSetFollowsTheFirstDraw) {
  const gp8pack::Picture sets[2] = {ArchivePicture(kSetPicture[0]), ArchivePicture(kSetPicture[1])};
  ASSERT_NE(sets[0].palette, sets[1].palette);
  std::vector<int> seen;
  for (const char* time : {"2024-05-01 10:00:00", "2024-05-01 10:00:01", "2024-05-01 10:00:02"}) {
    Start(640, 480, time);
    uint32_t state = saverhost::SeedFromLocalTime(host->clock().Local());
    const int want = static_cast<int>(saverhost::NextRandom(state, 0, 2));
    EXPECT_EQ(scene->set(), want) << time;
    // The fade goes towards that set's colours.
    const auto& target = scene->display().palette().target;
    const auto& pal = sets[want].palette;
    for (int i = 0; i < kFadeEntries; ++i) {
      EXPECT_EQ(target[i].red, pal[i * 4 + 2]);
      EXPECT_EQ(target[i].green, pal[i * 4 + 1]);
      EXPECT_EQ(target[i].blue, pal[i * 4]);
    }
    seen.push_back(want);
  }
  EXPECT_NE(std::count(seen.begin(), seen.end(), 0), 0);
  EXPECT_NE(std::count(seen.begin(), seen.end(), 1), 0);
}

TEST_F(GraffitiTest, PreviewLoopsItsPicturesWithTheirOwnColours) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  EXPECT_TRUE(scene->preview());
  const gp8pack::Picture preview = ArchivePicture(kPreviewPicture);
  const auto& cur = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cur[i].red, preview.palette[i * 4 + 2]);
  int changes = 0;
  std::vector<uint8_t> last(152 * 112);
  for (int t = 0; t < 200; ++t) {
    scene->Tick();
    std::vector<uint8_t> now;
    for (int y = 0; y < 112; ++y)
      for (int x = 0; x < 152; ++x) now.push_back(Back(x, y));
    changes += now != last;
    last = now;
  }
  EXPECT_GE(changes, 10);
  EXPECT_NE(scene->slot(kHeroineSlot).state, kSlotFree);
}

}  // namespace
}  // namespace graffiti::testing
