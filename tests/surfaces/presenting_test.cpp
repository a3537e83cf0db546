// How a primary reaches a screen: what a flip tells the back end has changed,
// and the scaling of a picture into a window of another size.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/memory_surfaces.h"

namespace platform {
namespace {

using R = SurfaceResult;

// Surfaces that remember what each picture said had changed.
class ChangeLog final : public MemorySurfaces {
 public:
  explicit ChangeLog(WindowSystem& w) : MemorySurfaces(w) {}
  std::vector<Rect> changes;

 protected:
  Size DesktopSize() override { return {64, 48}; }
  void Show(WindowId, const PrimaryPicture& picture, ScreenChange) override { changes.push_back(picture.changed); }
};

class Quiet final : public WindowHandler {
 public:
  explicit Quiet(Platform& p) : p_(p) {}
  int64_t OnMessage(const Message& m) override { return p_.windows().DefaultHandler(m); }

 private:
  Platform& p_;
};

// Draws a whole page the way the puzzle does: everything, every time.
void DrawPage(Surface& back, uint8_t background, Rect spot, uint8_t colour) {
  LockedSurface lock;
  ASSERT_EQ(back.Lock(lock), R::Ok);
  for (int32_t y = 0; y < lock.height; ++y)
    for (int32_t x = 0; x < lock.width; ++x) lock.Row(y)[x] = spot.Contains({x, y}) ? colour : background;
  ASSERT_EQ(back.Unlock(), R::Ok);
}

TEST(Presenting, AFlipReportsOnlyWhatDiffersFromThePageItReplaces) {
  CommonOptions o;
  o.headless = true;
  o.root = (std::filesystem::path(::testing::TempDir()) / "presenting-root").string();
  headless::HeadlessPlatform p(o);
  Quiet handler(p);
  WindowSpec spec;
  spec.kind = WindowKind::FullScreen;
  const WindowId win = p.windows().Create(spec, &handler);
  ChangeLog dev(p.windows());
  std::unique_ptr<SurfaceDisplay> display;
  std::shared_ptr<Surface> primary, back;
  ASSERT_EQ(dev.Open(display), R::Ok);
  ASSERT_EQ(display->SetCooperativeLevel(win, CooperativeLevel::Exclusive), R::Ok);
  ASSERT_EQ(display->SetDisplayMode(64, 48, 8), R::Ok);
  ASSERT_EQ(display->CreatePrimary(1, primary), R::Ok);
  ASSERT_EQ(primary->GetAttachedBackBuffer(back), R::Ok);
  const Rect whole{0, 0, 64, 48};

  struct Step {
    const char* what;
    Rect spot;          // drawn in colour 9 on colour 1
    Rect changed;       // what the flip reports
  };
  const Step steps[] = {
      {"nothing was shown yet", Rect::FromXYWH(3, 4, 2, 2), whole},
      {"the spot moved one to the right", Rect::FromXYWH(4, 4, 2, 2), Rect{3, 4, 6, 6}},
      {"the same page again", Rect::FromXYWH(4, 4, 2, 2), Rect{}},
      {"the spot jumped far away", Rect::FromXYWH(50, 40, 1, 1), Rect{4, 4, 51, 41}},
      {"the spot moved at the far right", Rect::FromXYWH(52, 40, 1, 1), Rect{50, 40, 53, 41}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    DrawPage(*back, 1, s.spot, 9);
    dev.changes.clear();
    ASSERT_EQ(primary->Flip(kFlipWait), R::Ok);
    ASSERT_EQ(dev.changes.size(), 1u);
    EXPECT_EQ(dev.changes[0], s.changed);
  }

  // A copy onto the primary reports where it drew; a fill, its rectangle.
  std::shared_ptr<Surface> small;
  ASSERT_EQ(display->CreateSurface({4, 4, std::nullopt, true}, small), R::Ok);
  const Rect at = Rect::FromXYWH(10, 10, 4, 4);
  dev.changes.clear();
  ASSERT_EQ(primary->Blt(&at, *small, nullptr, 0), R::Ok);
  ASSERT_EQ(primary->DcFillBlack(Rect{60, 44, 80, 80}), R::Ok);
  EXPECT_EQ(dev.changes, (std::vector<Rect>{at, Rect{60, 44, 64, 48}}));

  // A palette change shows everything anew, and so does the first page after a loss.
  PaletteEntries entries{};
  std::shared_ptr<SurfacePalette> palette;
  ASSERT_EQ(display->CreatePalette(entries, palette), R::Ok);
  dev.changes.clear();
  ASSERT_EQ(primary->SetPalette(palette), R::Ok);
  const PaletteEntry red[1] = {{255, 0, 0, 0}};
  ASSERT_EQ(palette->SetEntries(9, red), R::Ok);
  EXPECT_EQ(dev.changes, (std::vector<Rect>{whole, whole}));
  dev.LosePrimary();
  ASSERT_EQ(primary->Restore(), R::Ok);
  DrawPage(*back, 1, Rect::FromXYWH(4, 4, 2, 2), 9);
  dev.changes.clear();
  ASSERT_EQ(primary->Flip(kFlipWait), R::Ok);
  EXPECT_EQ(dev.changes, (std::vector<Rect>{whole}));
}

// A 4x2 picture of colours 0..7, colour i being (10 i, 20 i, 30 i).
struct Picture {
  Picture() {
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; ++i) p.colors[i] = (uint32_t(10 * i) << 16) | (uint32_t(20 * i) << 8) | uint32_t(30 * i);
    p.bits = bits;
    p.pitch = 4;
    p.width = 4;
    p.height = 2;
  }
  uint8_t bits[8];
  PrimaryPicture p;
};

uint32_t Colour(int i) { return (uint32_t(10 * i) << 16) | (uint32_t(20 * i) << 8) | uint32_t(30 * i); }

TEST(Presenting, FitPictureEnlargesByWholeNumbersOrShrinksInProportion) {
  struct Case {
    Size picture;
    Rect area;
    Rect fit;
  };
  const Case cases[] = {
      {{640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {{640, 480}, {0, 0, 1920, 1080}, {320, 60, 1600, 1020}},    // 2x, not 2.25x
      {{640, 480}, {0, 0, 1280, 720}, {320, 120, 960, 600}},      // 1x with bars all round
      {{640, 480}, {100, 50, 1380, 1010}, {100, 50, 1380, 1010}}, // exactly 2x, offset
      {{640, 480}, {0, 0, 400, 300}, {0, 0, 400, 300}},           // shrunk, same shape
      {{640, 480}, {0, 0, 300, 300}, {0, 37, 300, 262}},          // shrunk to the width
      {{640, 480}, {0, 0, 152, 112}, {1, 0, 150, 112}},           // shrunk to the height
      {{640, 480}, {0, 0, 0, 10}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitPicture(c.picture, c.area), c.fit) << c.area.right << "x" << c.area.bottom;
}

TEST(Presenting, ScalePictureRepeatsWholePixelsAndAveragesWhenShrinking) {
  Picture pic;
  constexpr uint32_t kUntouched = 0xABCDEF;
  // Twice the size at (1, 1) of a 10x6 output: each pixel a 2x2 block.
  std::vector<uint32_t> out(60, kUntouched);
  EXPECT_EQ(ScalePicture(pic.p, {0, 0, 4, 2}, {1, 1, 9, 5}, out.data(), 10, {10, 6}), (Rect{1, 1, 9, 5}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 1 && y < 5;
      EXPECT_EQ(out[y * 10 + x], inside ? Colour(((y - 1) / 2) * 4 + (x - 1) / 2) : kUntouched) << x << "," << y;
    }
  // Only the changed part is written: pixel (2, 1) of the picture.
  std::fill(out.begin(), out.end(), kUntouched);
  EXPECT_EQ(ScalePicture(pic.p, {2, 1, 3, 2}, {1, 1, 9, 5}, out.data(), 10, {10, 6}), (Rect{5, 3, 7, 5}));
  EXPECT_EQ(std::count(out.begin(), out.end(), Colour(6)), 4);
  EXPECT_EQ(std::count(out.begin(), out.end(), kUntouched), 56);
  // The output's edge cuts the blocks.
  std::vector<uint32_t> corner(4, kUntouched);
  EXPECT_EQ(ScalePicture(pic.p, {0, 0, 4, 2}, {-1, -1, 7, 3}, corner.data(), 2, {2, 2}), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(corner, (std::vector<uint32_t>{Colour(0), Colour(1), Colour(4), Colour(5)}));
  // Half the size: each output pixel the average of a 2x2 block.
  std::vector<uint32_t> half(2, kUntouched);
  EXPECT_EQ(ScalePicture(pic.p, {0, 0, 4, 2}, {0, 0, 2, 1}, half.data(), 2, {2, 1}), (Rect{0, 0, 2, 1}));
  // Colours 0, 1, 4, 5 average to 2.5: (25, 50, 75); 2, 3, 6, 7 to 4.5: (45, 90, 135).
  EXPECT_EQ(half, (std::vector<uint32_t>{0x19324B, 0x2D5A87}));
}

}  // namespace
}  // namespace platform
