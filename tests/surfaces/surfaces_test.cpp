// The surfaces on the headless back end: what reaches the screen, the
// rectangle copies, the palette, lost surfaces and faults on demand.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/headless/headless_platform.h"

namespace platform {
namespace {

using headless::HeadlessPlatform;
using platform::SurfaceCall;
using R = SurfaceResult;

// Passes every message to the default handler, so the window behaves as a plain window.
class PlainWindow final : public WindowHandler {
 public:
  explicit PlainWindow(Platform& p) : p_(p) {}
  int64_t OnMessage(const Message& m) override { return p_.windows().DefaultHandler(m); }

 private:
  Platform& p_;
};

CommonOptions Options() {
  CommonOptions o;
  o.headless = true;
  o.root = (std::filesystem::path(::testing::TempDir()) / "surfaces-root").string();
  return o;
}

// Packs a colour as 0x00RRGGBB, the layout the framebuffer and Rgb32 pixels are compared in; for
// example, Rgb(45, 0, 210) is 0x002D00D2.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }

class SurfacesTest : public ::testing::Test {
 protected:
  // Frame recording is switched on before any surface exists, so every flip or screen blit in a
  // test lands in frames().
  SurfacesTest() : p_(Options()), window_(p_) { p_.headlessSurfaces().RecordFrames(); }

  // A full-screen window, the exclusive level at 640x480x8 and a flip chain.
  void OpenExclusive() {
    // The order matters: a window must exist before the cooperative level is set, and only the
    // exclusive level accepts SetDisplayMode and a primary with a back buffer (see
    // LevelsAndModesAreChecked). An ASSERT failing here leaves only this helper, not the test.
    WindowSpec spec;
    spec.kind = WindowKind::FullScreen;
    win_ = p_.windows().Create(spec, &window_);
    ASSERT_NE(win_, 0u);
    ASSERT_EQ(p_.surfaces().Open(display_), R::Ok);
    ASSERT_EQ(display_->SetCooperativeLevel(win_, CooperativeLevel::Exclusive), R::Ok);
    ASSERT_EQ(display_->SetDisplayMode(640, 480, 8), R::Ok);
    ASSERT_EQ(display_->CreatePrimary(1, primary_), R::Ok);
    ASSERT_EQ(primary_->GetAttachedBackBuffer(back_), R::Ok);
  }
  // An 8-bit surface whose pixel (x, y) is `fill(x, y)`.
  template <typename Fill>
  std::shared_ptr<Surface> Make(int32_t w, int32_t h, Fill fill, PixelFormat format = PixelFormat::Indexed8) {
    // EXPECT rather than ASSERT, since the helper returns a value; on a failed create the returned
    // pointer may be null. For Indexed8 only the low byte of fill's value is stored, and Rgb32
    // values are copied as four bytes in memory order.
    std::shared_ptr<Surface> s;
    EXPECT_EQ(display_->CreateSurface({w, h, format, true}, s), R::Ok);
    LockedSurface lock;
    EXPECT_EQ(s->Lock(lock), R::Ok);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t v = fill(x, y);
        if (format == PixelFormat::Indexed8) {
          // Rows are reached through Row(y), so a pitch longer than the width
          // (RowsMayBeLongerThanTheWidth) is honoured.
          lock.Row(y)[x] = static_cast<uint8_t>(v);
        } else {
          std::memcpy(lock.Row(y) + 4 * x, &v, 4);
        }
      }
    EXPECT_EQ(s->Unlock(), R::Ok);
    return s;
  }
  // Each read locks and unlocks the surface, so it must not be called while the surface is already
  // locked.
  uint32_t Pixel(Surface& s, int32_t x, int32_t y) {
    LockedSurface lock;
    EXPECT_EQ(s.Lock(lock), R::Ok);
    uint32_t v = 0;
    if (lock.format == PixelFormat::Indexed8) {
      v = lock.Row(y)[x];
    } else {
      std::memcpy(&v, lock.Row(y) + 4 * x, 4);
    }
    EXPECT_EQ(s.Unlock(), R::Ok);
    return v;
  }
  uint32_t Screen(int32_t x, int32_t y, WindowId w = 0) {
    // Reads the headless framebuffer of the given window, or of win_ when w is 0, in that window's
    // own coordinates.
    const auto* fb = p_.Framebuffer(w ? w : win_);
    const Size size = p_.FramebufferSize(w ? w : win_);
    return (*fb)[static_cast<size_t>(y) * size.width + x];
  }
  std::shared_ptr<SurfacePalette> Palette(std::function<PaletteEntry(int)> entry) {
    PaletteEntries entries{};
    for (int i = 0; i < 256; ++i) entries[i] = entry(i);
    std::shared_ptr<SurfacePalette> palette;
    EXPECT_EQ(display_->CreatePalette(entries, palette), R::Ok);
    return palette;
  }

  // p_ is declared before window_, so it is built first and window_ gets a constructed platform.
  HeadlessPlatform p_;
  PlainWindow window_;
  WindowId win_ = 0;
  std::unique_ptr<SurfaceDisplay> display_;
  std::shared_ptr<Surface> primary_, back_;
};

TEST_F(SurfacesTest, FlipShowsTheBackBufferThroughThePaletteAndIsRecorded) {
  OpenExclusive();
  auto& dev = p_.headlessSurfaces();
  EXPECT_EQ(dev.displayMode(), (DisplayModeInfo{640, 480, 8}));
  EXPECT_EQ(dev.level(), CooperativeLevel::Exclusive);
  EXPECT_EQ(primary_->Format(), PixelFormat::Indexed8);
  EXPECT_EQ(primary_->Width(), 640);
  // Entry i is (i, 0, 255 - i); pixel x of the picture holds x / 4 + 20, so x = 100 holds 45 and
  // shows as (45, 0, 210) after the flip.
  auto palette = Palette([](int i) { return PaletteEntry{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i), 5}; });
  ASSERT_EQ(primary_->SetPalette(palette), R::Ok);
  auto picture = Make(640, 480, [](int32_t x, int32_t) { return x / 4 + 20; });
  ASSERT_EQ(back_->Blt(nullptr, *picture, nullptr, kBltWait), R::Ok);
  EXPECT_TRUE(dev.frames().empty());
  // The front page still holds index 0, and entry 0 is (0, 0, 255).
  EXPECT_EQ(Screen(100, 10), Rgb(0, 0, 255));  // the empty front page until the flip
  // The frame's timeMs is taken from the virtual clock at the flip, so it reads 250.
  p_.virtualClock().AdvanceTo(250);
  ASSERT_EQ(primary_->Flip(kFlipWait), R::Ok);
  EXPECT_EQ(Screen(100, 10), Rgb(45, 0, 210));
  ASSERT_EQ(dev.frames().size(), 1u);
  EXPECT_EQ(dev.frames()[0].frame, 1u);
  EXPECT_EQ(dev.frames()[0].timeMs, 250u);
  EXPECT_EQ(dev.frames()[0].kind, ScreenChange::Flip);
  EXPECT_EQ(dev.frames()[0].palette[45], (PaletteEntry{45, 0, 210, 5}));
  // The old front page is the back buffer now.
  EXPECT_EQ(Pixel(*back_, 100, 10), 0u);

  // A palette change shows at once, without a flip, and is not a frame.
  const PaletteEntry grey[1] = {{7, 7, 7, 0}};
  // Changing one entry repaints the screen at once, yet the frame count stays at 1.
  ASSERT_EQ(palette->SetEntries(45, grey), R::Ok);
  EXPECT_EQ(Screen(100, 10), Rgb(7, 7, 7));
  EXPECT_EQ(dev.frames().size(), 1u);
  // Explicit entries are the system's colours.
  const PaletteEntry system[1] = {{255, 0, 0, kPaletteExplicit}};
  ASSERT_EQ(palette->SetEntries(45, system), R::Ok);
  EXPECT_EQ(Screen(100, 10), Rgb(255, 255, 255));

  // Releasing the display object gives the desktop back.
  back_.reset();
  primary_.reset();
  palette.reset();
  picture.reset();
  display_.reset();
  EXPECT_FALSE(dev.displayMode().has_value());
  EXPECT_EQ(dev.level(), CooperativeLevel::Normal);
  EXPECT_EQ(dev.liveObjects(), 0);
}

TEST_F(SurfacesTest, LevelsAndModesAreChecked) {
  WindowSpec spec;
  spec.kind = WindowKind::FullScreen;
  win_ = p_.windows().Create(spec, &window_);
  ASSERT_EQ(p_.surfaces().Open(display_), R::Ok);
  // Before any cooperative level is set, both kinds of creation answer NotReady; an unknown window
  // id (9999) gives InvalidParams.
  EXPECT_EQ(display_->CreatePrimary(0, primary_), R::NotReady);
  EXPECT_EQ(display_->CreateSurface({8, 8, std::nullopt, true}, back_), R::NotReady);
  EXPECT_EQ(display_->SetCooperativeLevel(9999, CooperativeLevel::Exclusive), R::InvalidParams);
  ASSERT_EQ(display_->SetCooperativeLevel(win_, CooperativeLevel::Normal), R::Ok);
  EXPECT_EQ(display_->SetDisplayMode(640, 480, 8), R::ExclusiveNeeded);
  EXPECT_EQ(display_->CreatePrimary(1, primary_), R::ExclusiveNeeded);
  // The shared desktop: its size and depth (32 bits unless told otherwise).
  ASSERT_EQ(display_->CreatePrimary(0, primary_), R::Ok);
  EXPECT_EQ(primary_->Format(), PixelFormat::Rgb32);
  EXPECT_EQ(primary_->Width(), 640);
  std::shared_ptr<Surface> second;
  EXPECT_EQ(display_->CreatePrimary(0, second), R::Failed);  // one primary at a time
  // The desktop primary has no back buffer, so it can neither flip nor hand one out.
  EXPECT_EQ(primary_->Flip(0), R::NoBackBuffer);
  EXPECT_EQ(primary_->GetAttachedBackBuffer(back_), R::NoBackBuffer);
  EXPECT_EQ(primary_->SetPalette(nullptr), R::Unsupported);  // not an 8-bit primary
  ASSERT_EQ(display_->CreateSurface({8, 8, std::nullopt, true}, back_), R::Ok);
  EXPECT_EQ(back_->Format(), PixelFormat::Rgb32);
  // Only a primary with a flip chain may flip; an off-screen surface gets NotFlippable.
  EXPECT_EQ(back_->Flip(0), R::NotFlippable);
  EXPECT_EQ(display_->CreateSurface({0, 8, std::nullopt, true}, second), R::InvalidParams);
  ASSERT_EQ(display_->SetCooperativeLevel(win_, CooperativeLevel::Exclusive), R::Ok);
  // A depth of 12 bits is refused, while 800x600x8 is accepted and RestoreDisplayMode then clears
  // the mode.
  EXPECT_EQ(display_->SetDisplayMode(640, 480, 12), R::Unsupported);
  ASSERT_EQ(display_->SetDisplayMode(800, 600, 8), R::Ok);
  ASSERT_EQ(display_->RestoreDisplayMode(), R::Ok);
  EXPECT_FALSE(p_.headlessSurfaces().displayMode().has_value());
}

TEST_F(SurfacesTest, RowsMayBeLongerThanTheWidth) {
  OpenExclusive();
  // Twelve extra bytes per row turn a 20-pixel row into a pitch of 32; pixel (5, 3) holds 3 * 20 +
  // 5 = 65.
  p_.headlessSurfaces().SetExtraPitch(12);
  auto s = Make(20, 4, [](int32_t x, int32_t y) { return y * 20 + x; });
  LockedSurface lock;
  ASSERT_EQ(s->Lock(lock), R::Ok);
  EXPECT_EQ(lock.pitch, 32);
  EXPECT_EQ(lock.Row(3)[5], 65);
  // A second Lock on a locked surface gives Locked, and a second Unlock gives NotLocked.
  EXPECT_EQ(s->Lock(lock), R::Locked);
  ASSERT_EQ(s->Unlock(), R::Ok);
  EXPECT_EQ(s->Unlock(), R::NotLocked);
  // A copy reads and writes rows by their pitch.
  auto d = Make(20, 4, [](int32_t, int32_t) { return 0; });
  ASSERT_EQ(d->Blt(nullptr, *s, nullptr, 0), R::Ok);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(Pixel(*d, x, y), static_cast<uint32_t>(y * 20 + x));
}

TEST_F(SurfacesTest, CopiesWithKeyStretchAndClipping) {
  OpenExclusive();
  // Source: a 4x2 picture, 0 on the left half.
  auto src = Make(4, 2, [](int32_t x, int32_t y) { return x < 2 ? 0 : 100 + y * 4 + x; });
  ASSERT_EQ(src->SetColorKey(0), R::Ok);
  auto dest = Make(16, 8, [](int32_t, int32_t) { return 9; });

  // Keyed: the key's pixels leave the destination as it was.
  Rect at = Rect::FromXYWH(1, 1, 4, 2);
  // Placed at (1, 1): dest (1, 1) takes src (0, 0), which is keyed and stays 9; dest (3, 1) takes
  // src (2, 0) = 102; dest (4, 2) takes src (3, 1) = 107.
  ASSERT_EQ(dest->Blt(&at, *src, nullptr, kBltSourceKey), R::Ok);
  EXPECT_EQ(Pixel(*dest, 1, 1), 9u);
  EXPECT_EQ(Pixel(*dest, 3, 1), 102u);
  EXPECT_EQ(Pixel(*dest, 4, 2), 107u);
  // Unkeyed copies everything.
  ASSERT_EQ(dest->Blt(&at, *src, nullptr, 0), R::Ok);
  EXPECT_EQ(Pixel(*dest, 1, 1), 0u);

  // Stretched to twice the size: each source pixel becomes 2x2.
  Rect big = Rect::FromXYWH(8, 0, 8, 4);
  // Dest x maps to source (x - 8) / 2: x = 12 and x = 13 both read source column 2, and (15, 3)
  // reads source (3, 1) = 107.
  ASSERT_EQ(dest->Blt(&big, *src, nullptr, 0), R::Ok);
  EXPECT_EQ(Pixel(*dest, 12, 0), 102u);
  EXPECT_EQ(Pixel(*dest, 13, 1), 102u);
  EXPECT_EQ(Pixel(*dest, 15, 3), 107u);
  // Shrunk: a 16x8 source onto 4x2 takes every fourth pixel.
  auto shrunk = Make(4, 2, [](int32_t, int32_t) { return 0; });
  ASSERT_EQ(shrunk->Blt(nullptr, *dest, nullptr, 0), R::Ok);
  EXPECT_EQ(Pixel(*shrunk, 3, 0), Pixel(*dest, 12, 0));

  // Without a clipper a rectangle must lie inside; the source always.
  Rect outside = Rect::FromXYWH(14, 0, 4, 2);
  // The target reaches x = 18 on a 16-wide surface; badSource reaches x = 6 on a 4-wide source;
  // empty has zero width. An Rgb32 source onto an Indexed8 destination is Unsupported.
  EXPECT_EQ(dest->Blt(&outside, *src, nullptr, 0), R::InvalidRect);
  Rect badSource = Rect::FromXYWH(2, 0, 4, 2);
  EXPECT_EQ(dest->Blt(&at, *src, &badSource, 0), R::InvalidRect);
  Rect empty{3, 3, 3, 5};
  EXPECT_EQ(dest->Blt(&empty, *src, nullptr, 0), R::InvalidRect);
  auto wide = Make(4, 2, [](int32_t, int32_t) { return 0u; }, PixelFormat::Rgb32);
  EXPECT_EQ(dest->Blt(&at, *wide, nullptr, 0), R::Unsupported);

  // A clip list cuts the destination and the source with it.
  std::shared_ptr<Clipper> clipper;
  ASSERT_EQ(display_->CreateClipper(clipper), R::Ok);
  const Rect clip[] = {{0, 0, 16, 8}};
  // A clip list covering the whole surface is enough to turn an out-of-bounds target into a cut
  // copy. At x = 14 only source columns 0 and 1 remain: (15, 1) gets 200 + 4 + 1 = 205.
  ASSERT_EQ(clipper->SetClipList(clip), R::Ok);
  ASSERT_EQ(dest->SetClipper(clipper), R::Ok);
  auto fresh = Make(4, 2, [](int32_t x, int32_t y) { return 200 + y * 4 + x; });
  ASSERT_EQ(dest->Blt(&outside, *fresh, nullptr, 0), R::Ok);
  EXPECT_EQ(Pixel(*dest, 14, 0), 200u);
  EXPECT_EQ(Pixel(*dest, 15, 1), 205u);
  Rect left = Rect::FromXYWH(-3, 5, 4, 2);
  // Starting at x = -3, dest column 0 receives source column 3: 203 on row 5, 207 on row 6.
  ASSERT_EQ(dest->Blt(&left, *fresh, nullptr, 0), R::Ok);
  EXPECT_EQ(Pixel(*dest, 0, 5), 203u);
  EXPECT_EQ(Pixel(*dest, 0, 6), 207u);
  Rect gone = Rect::FromXYWH(-64, 0, 4, 2);
  EXPECT_EQ(dest->Blt(&gone, *fresh, nullptr, 0), R::Ok);  // nothing left to draw
  EXPECT_EQ(clipper->SetClipList({}), R::InvalidParams);

  // Copying within one surface reads the pixels as they were.
  auto row = Make(8, 1, [](int32_t x, int32_t) { return x; });
  // Shifting right by two within one row: (7, 0) must get the old 5. A plain left-to-right copy
  // would have already overwritten (5, 0) with the old 3, and then with the 1 that (3, 0)
  // received.
  Rect from = Rect::FromXYWH(0, 0, 6, 1), to = Rect::FromXYWH(2, 0, 6, 1);
  ASSERT_EQ(row->Blt(&to, *row, &from, 0), R::Ok);
  EXPECT_EQ(Pixel(*row, 7, 0), 5u);
  EXPECT_EQ(Pixel(*row, 2, 0), 0u);
}

TEST_F(SurfacesTest, WindowClipperKeepsACopyInsideThePreview) {
  // The preview's shape: a child of another program's window on a 32-bit desktop.
  p_.AddNativeWindow(4242, Rect::FromXYWH(100, 50, 152, 112));
  WindowSpec spec;
  spec.kind = WindowKind::Child;
  spec.nativeParent = 4242;
  win_ = p_.windows().Create(spec, &window_);
  ASSERT_NE(win_, 0u);
  ASSERT_EQ(p_.surfaces().Open(display_), R::Ok);
  ASSERT_EQ(display_->SetCooperativeLevel(win_, CooperativeLevel::Normal), R::Ok);
  ASSERT_EQ(display_->CreatePrimary(0, primary_), R::Ok);
  std::shared_ptr<Clipper> clipper;
  ASSERT_EQ(display_->CreateClipper(clipper), R::Ok);
  ASSERT_EQ(clipper->SetWindow(win_), R::Ok);
  std::vector<Rect> list;
  ASSERT_EQ(clipper->GetClipList(list), R::Ok);
  EXPECT_EQ(list, (std::vector<Rect>{Rect::FromXYWH(100, 50, 152, 112)}));
  ASSERT_EQ(primary_->SetClipper(clipper), R::Ok);
  auto picture = Make(640, 480, [](int32_t x, int32_t y) { return Rgb(static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 4), 0); },
                      PixelFormat::Rgb32);
  // Too large a target: only the window's part of the screen changes.
  Rect target = Rect::FromXYWH(0, 0, 640, 480);
  ASSERT_EQ(primary_->Blt(&target, *picture, nullptr, kBltWait), R::Ok);
  // Desktop (99, 60) is just left of the window and stays 0; (100, 60) gets picture (100, 60) =
  // (25, 15, 0), which is the window's own pixel (0, 10).
  EXPECT_EQ(Pixel(*primary_, 99, 60), 0u);
  EXPECT_EQ(Pixel(*primary_, 100, 60), Rgb(25, 15, 0));
  EXPECT_EQ(Screen(0, 10), Rgb(25, 15, 0));
  ASSERT_EQ(p_.headlessSurfaces().frames().size(), 1u);
  // A copy onto the desktop primary is recorded as one Blit frame, not a Flip.
  EXPECT_EQ(p_.headlessSurfaces().frames()[0].kind, ScreenChange::Blit);
  // Stretched into the window: the whole picture in 152x112.
  Rect window = p_.windows().WindowRect(win_);
  ASSERT_EQ(primary_->Blt(&window, *picture, nullptr, kBltWait), R::Ok);
  // Window pixel (151, 111) reads picture (151 * 640 / 152, 111 * 480 / 112) = (635, 475), both
  // rounded down.
  EXPECT_EQ(Screen(151, 111), Pixel(*picture, 151 * 640 / 152, 111 * 480 / 112));
  // A clipper of a window that is gone refuses to draw.
  p_.windows().Destroy(win_);
  EXPECT_EQ(clipper->GetClipList(list), R::Failed);
  EXPECT_EQ(primary_->Blt(&window, *picture, nullptr, 0), R::Failed);
}

TEST_F(SurfacesTest, DeviceContextDrawing) {
  OpenExclusive();
  ColorTable colors{};
  // Colour i is (i, 0, i), so each pixel's value can be read back from the drawn colour.
  for (int i = 0; i < 256; ++i) colors[i] = {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i), 0};
  const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};  // 4x2, bottom row first
  // Bottom row first: the image's top row is 5 6 7 8 and its bottom row is 1 2 3 4.
  const IndexedView bitmap{pixels, 4, 2, 4, true};

  // 32 bits: the bitmap's own colours; the black fill is 0.
  auto deep = Make(6, 3, [](int32_t, int32_t) { return 0x00ABCDEFu; }, PixelFormat::Rgb32);
  // Drawn at (1, 1): (1, 1) gets the top-left 5, (4, 2) gets the bottom-right 4, and (0, 0) keeps
  // its fill.
  ASSERT_EQ(deep->DcDrawBitmap(bitmap, colors, {1, 1}), R::Ok);
  EXPECT_EQ(Pixel(*deep, 1, 1), Rgb(5, 0, 5));
  EXPECT_EQ(Pixel(*deep, 4, 2), Rgb(4, 0, 4));
  EXPECT_EQ(Pixel(*deep, 0, 0), 0x00ABCDEFu);
  // The fill is cut to (0, 0)-(2, 2), so (1, 1) turns black while (2, 1) keeps the 6 drawn there.
  ASSERT_EQ(deep->DcFillBlack({-5, -5, 2, 2}), R::Ok);  // cut at the edges
  EXPECT_EQ(Pixel(*deep, 1, 1), 0u);
  EXPECT_EQ(Pixel(*deep, 2, 1), Rgb(6, 0, 6));

  // 8 bits: the nearest entries of the primary's palette; none without one.
  auto flat = Make(4, 2, [](int32_t, int32_t) { return 77; });
  // An 8-bit target has no colours to match against until the primary has a palette.
  EXPECT_EQ(flat->DcDrawBitmap(bitmap, colors, {0, 0}), R::Unsupported);
  auto palette = Palette([](int i) { return PaletteEntry{static_cast<uint8_t>(i * 2), 0, static_cast<uint8_t>(i * 2), 0}; });
  ASSERT_EQ(primary_->SetPalette(palette), R::Ok);
  ASSERT_EQ(flat->DcDrawBitmap(bitmap, colors, {0, 0}), R::Ok);
  // With entry i = (2i, 0, 2i), pixel (1, 0) of the image, value 6, becomes entry 3.
  EXPECT_EQ(Pixel(*flat, 1, 0), 3u);  // colour (6, 0, 6) is entry 3
  ASSERT_EQ(flat->DcFillBlack({0, 0, 4, 2}), R::Ok);
  EXPECT_EQ(Pixel(*flat, 1, 0), 0u);
  const IndexedView broken{nullptr, 4, 2, 4, true};
  EXPECT_EQ(flat->DcDrawBitmap(broken, colors, {0, 0}), R::InvalidParams);
}

TEST_F(SurfacesTest, LostPrimaryFailsUntilRestored) {
  OpenExclusive();
  auto palette = Palette([](int i) { return PaletteEntry{static_cast<uint8_t>(i), 0, 0, 0}; });
  auto picture = Make(4, 4, [](int32_t, int32_t) { return 1; });
  // Losing the primary also marks its attached back buffer lost. Until Restore, drawing, locking,
  // flipping and setting a palette all answer SurfaceLost, and nothing is recorded.
  p_.headlessSurfaces().LosePrimary();
  EXPECT_TRUE(primary_->IsLost());
  EXPECT_TRUE(back_->IsLost());
  EXPECT_EQ(primary_->Flip(kFlipWait), R::SurfaceLost);
  EXPECT_EQ(back_->Blt(nullptr, *picture, nullptr, 0), R::SurfaceLost);
  EXPECT_EQ(back_->DcFillBlack({0, 0, 4, 4}), R::SurfaceLost);
  EXPECT_EQ(primary_->SetPalette(palette), R::SurfaceLost);
  LockedSurface lock;
  EXPECT_EQ(back_->Lock(lock), R::SurfaceLost);
  EXPECT_TRUE(p_.headlessSurfaces().frames().empty());
  // Restoring the primary brings back its back buffer too.
  ASSERT_EQ(primary_->Restore(), R::Ok);
  EXPECT_FALSE(back_->IsLost());
  EXPECT_EQ(primary_->SetPalette(palette), R::Ok);
  EXPECT_EQ(primary_->Flip(kFlipWait), R::Ok);
}

TEST_F(SurfacesTest, TheNthCallOfAKindFailsOnDemand) {
  auto& dev = p_.headlessSurfaces();
  // FailCall(kind, n) makes the nth call of that kind fail. CreateSurface 1 hits the first
  // CreateSurface below, since OpenExclusive makes none, and Make's call is the second. Blt 2
  // fails only the middle of three copies.
  dev.FailCall(SurfaceCall::Blt, 2);
  dev.FailCall(SurfaceCall::CreateSurface, 1);
  OpenExclusive();
  std::shared_ptr<Surface> s;
  EXPECT_EQ(display_->CreateSurface({4, 4, std::nullopt, true}, s), R::Failed);
  // A failed creation leaves the out pointer null.
  EXPECT_EQ(s, nullptr);
  auto picture = Make(4, 4, [](int32_t, int32_t) { return 1; });
  EXPECT_EQ(back_->Blt(nullptr, *picture, nullptr, 0), R::Ok);
  EXPECT_EQ(back_->Blt(nullptr, *picture, nullptr, 0), R::Failed);
  EXPECT_EQ(back_->Blt(nullptr, *picture, nullptr, 0), R::Ok);
  EXPECT_EQ(dev.CallCount(SurfaceCall::Blt), 3u);
  EXPECT_EQ(dev.CallCount(SurfaceCall::CreateSurface), 2u);
  EXPECT_EQ(dev.CallCount(SurfaceCall::Open), 1u);

  // Open was already called once by OpenExclusive, so the next Open is the second and fails.
  dev.FailCall(SurfaceCall::Open, 2);
  std::unique_ptr<SurfaceDisplay> second;
  EXPECT_EQ(p_.surfaces().Open(second), R::Failed);
  EXPECT_EQ(second, nullptr);

  // A fault may report a chosen result, as the host's calls do.
  dev.FailCall(SurfaceCall::CooperativeLevel, 2, R::ExclusiveAlreadySet);
  EXPECT_EQ(display_->SetCooperativeLevel(win_, CooperativeLevel::Exclusive), R::ExclusiveAlreadySet);
  EXPECT_STREQ(ToString(R::ExclusiveAlreadySet), "exclusive level already held");
  // Waiting for the vertical blank returns at once and is counted.
  dev.FailCall(SurfaceCall::VerticalBlank, 2, R::SurfaceLost);
  EXPECT_EQ(display_->WaitForVerticalBlank(), R::Ok);
  EXPECT_EQ(display_->WaitForVerticalBlank(), R::SurfaceLost);
  EXPECT_EQ(dev.CallCount(SurfaceCall::VerticalBlank), 2u);
}

}  // namespace
}  // namespace platform
