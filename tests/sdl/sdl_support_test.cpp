// The display-free parts of the desktop back end.
#include "platform/sdl/sdl_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace platform::sdl {
namespace {

// Each SDL keycode must map to its virtual key: letters map to their capitals, keypad Enter counts
// as Return, left and right modifier keys fold into one code, and both an unmapped key (F24) and
// SDLK_UNKNOWN give kUnknownKey.
TEST(SdlKeys, VirtualKeys) {
  struct Case {
    SDL_Keycode key;
    uint32_t vk;
  };
  const Case cases[] = {
      {SDLK_a, 'A'},           {SDLK_z, 'Z'},          {SDLK_0, '0'},          {SDLK_9, '9'},
      {SDLK_F1, vk::kF1},      {SDLK_F10, vk::kF10},   {SDLK_F12, 0x7B},       {SDLK_KP_0, vk::kNumpad0},
      {SDLK_KP_2, vk::kNumpad2}, {SDLK_KP_9, 0x69},   {SDLK_ESCAPE, vk::kEscape}, {SDLK_RETURN, vk::kReturn},
      {SDLK_KP_ENTER, vk::kReturn}, {SDLK_SPACE, vk::kSpace}, {SDLK_LSHIFT, vk::kShift}, {SDLK_RCTRL, vk::kControl},
      {SDLK_RALT, vk::kMenu},  {SDLK_LEFT, vk::kLeft}, {SDLK_DOWN, vk::kDown}, {SDLK_BACKSPACE, vk::kBack},
      {SDLK_F24, kUnknownKey}, {SDLK_UNKNOWN, kUnknownKey},
  };
  // SDL_GetKeyName puts the key's name into any failure message, so a failing row can be found
  // without counting cases.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFor(c.key), c.vk) << SDL_GetKeyName(c.key);
}

// With the second argument true, even a plain letter counts as a system key; without it, only F10
// and kMenu do here, while 'A' and F1 do not.
TEST(SdlKeys, SystemKeys) {
  EXPECT_TRUE(IsSystemKey('A', true));
  EXPECT_TRUE(IsSystemKey(vk::kF10, false));
  EXPECT_TRUE(IsSystemKey(vk::kMenu, false));
  EXPECT_FALSE(IsSystemKey('A', false));
  EXPECT_FALSE(IsSystemKey(vk::kF1, false));
}

// A 6 x 4 picture, rows bottom-up with stride 8; pixel (x, y) holds 10 * y + x.
class ConvertTest : public ::testing::Test {
 protected:
  // Rows are stored bottom-up, so picture row y sits at byte row 3 - y: pixel (5, 3), value 35,
  // lands at byte 5.
  void SetUp() override {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) bits_[(3 - y) * 8 + x] = static_cast<uint8_t>(10 * y + x);
    // Each entry's low three bytes all equal its index and its top byte is 1; for example,
    // lut_[21] is 0x01151515, so the narrow-format checks can read back 21 from every byte.
    for (int i = 0; i < 256; ++i) lut_[i] = 0x01000000u + static_cast<uint32_t>(i) * 0x010101u;
  }
  // The final true marks the rows as bottom-up, matching how SetUp fills bits_.
  IndexedView View() const { return {bits_, 6, 4, 8, true}; }

  uint8_t bits_[32] = {};
  uint32_t lut_[256];
};

// A surface pixel may change only where both the area and the placed picture cover it; the last
// case's area lies right of the picture (columns 2 to 7), so nothing is written.
TEST_F(ConvertTest, WritesOnlyInsideAreaPictureAndSurface) {
  struct Case {
    const char* what;
    Point dest;
    Rect area;
  };
  const Case cases[] = {
      {"whole picture inside", {2, 3}, {0, 0, 10, 8}},
      {"area cuts the picture", {2, 3}, {3, 4, 5, 6}},
      {"picture hangs off the top left", {-2, -1}, {0, 0, 10, 8}},
      {"picture hangs off the bottom right", {7, 6}, {0, 0, 10, 8}},
      {"area larger than the surface", {1, 1}, {-50, -50, 500, 500}},
      {"area outside the picture", {2, 3}, {8, 0, 10, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t kUntouched = 0xDEADBEEF;
    std::vector<uint32_t> surface(10 * 8, kUntouched);
    // 4 bytes a pixel, a pitch of 40 bytes (10 pixels) and a 10 x 8 surface.
    ConvertIndexed(View(), c.dest, c.area, lut_, 4, reinterpret_cast<uint8_t*>(surface.data()), 40, {10, 8});
    Rect picture = Rect::FromXYWH(c.dest.x, c.dest.y, 6, 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        bool inside = c.area.Contains({x, y}) && picture.Contains({x, y});
        // The surface is top-down, so surface (x, y) shows picture pixel (x - dest.x, y - dest.y),
        // whose value is its index into lut_.
        uint32_t want = inside ? lut_[10 * (y - c.dest.y) + (x - c.dest.x)] : kUntouched;
        ASSERT_EQ(surface[y * 10 + x], want) << "at " << x << "," << y;
      }
  }
}

TEST_F(ConvertTest, NarrowPixelFormats) {
  // 3 bytes a pixel (little-endian order of the pixel value) and 2 bytes a pixel.
  // Row 2 of the surface is picture row 2; columns 1 and 2 hold indices 21 and 22.
  std::vector<uint8_t> surface3(21 * 3, 0xAA);
  // A pitch of 21 bytes (7 pixels) and a 7 x 3 surface; the area reaches only row 2, columns 1 and
  // 2, so bytes 3 to 5 hold the three low bytes of lut_[21] and byte 9 (column 3) is untouched.
  ConvertIndexed(View(), {0, 0}, {1, 2, 3, 3}, lut_, 3, surface3.data(), 21, {7, 3});
  const uint8_t* row = surface3.data() + 2 * 21;
  EXPECT_EQ(row[0], 0xAA);
  EXPECT_EQ(row[3], 21);
  EXPECT_EQ(row[4], 21);
  EXPECT_EQ(row[5], 21);
  EXPECT_EQ(row[6], 22);
  EXPECT_EQ(row[9], 0xAA);
  EXPECT_EQ(surface3[21 + 3], 0xAA);  // row 1 lies outside the area

  std::vector<uint16_t> surface2(6 * 4, 0xAAAA);
  // Pixel (5, 3) holds index 35, and a 2-byte pixel keeps only the low 16 bits of lut_[35].
  ConvertIndexed(View(), {0, 0}, {0, 0, 6, 4}, lut_, 2, reinterpret_cast<uint8_t*>(surface2.data()), 12, {6, 4});
  EXPECT_EQ(surface2[3 * 6 + 5], static_cast<uint16_t>(lut_[35]));
}

// Pixel sizes 1 and 8 must leave the buffer as it was; the second call's 1 x 1 surface keeps even
// one 8-byte pixel inside its 64 bytes.
TEST_F(ConvertTest, RefusesUnknownPixelSizes) {
  std::vector<uint8_t> surface(64, 0x55);
  ConvertIndexed(View(), {0, 0}, {0, 0, 8, 8}, lut_, 1, surface.data(), 8, {8, 8});
  ConvertIndexed(View(), {0, 0}, {0, 0, 8, 8}, lut_, 8, surface.data(), 8, {1, 1});
  for (uint8_t b : surface) ASSERT_EQ(b, 0x55);
}

// A screen equal to the desktop gives DesktopFullScreen, and a smaller one gives Borderless at
// that size; a window keeps its size only if it fits the usable area, otherwise it falls back to
// 640 x 480 (1920 x 1080 does not fit into 1920 x 1050).
TEST(SdlPlacement, FullScreenShapes) {
  using M = Placement::Mode;
  struct Case {
    const char* what;
    Size screen, desktop, usable;
    bool windowed;
    M mode;
    Size size;
  };
  const Case cases[] = {
      {"the desktop", {1920, 1080}, {1920, 1080}, {1920, 1050}, false, M::DesktopFullScreen, {1920, 1080}},
      {"--size smaller", {800, 600}, {1920, 1080}, {1920, 1050}, false, M::Borderless, {800, 600}},
      {"--window with a size that fits", {800, 600}, {1920, 1080}, {1920, 1050}, true, M::Windowed, {800, 600}},
      {"--window on the whole desktop", {1920, 1080}, {1920, 1080}, {1920, 1050}, true, M::Windowed, {640, 480}},
      {"--window larger than the desktop", {2560, 1440}, {1920, 1080}, {1920, 1080}, true, M::Windowed, {640, 480}},
      {"--window without panels", {1920, 1080}, {1920, 1080}, {1920, 1080}, true, M::Windowed, {1920, 1080}},
  };
  for (const Case& c : cases) {
    Placement p = PlaceFullScreen(c.screen, c.desktop, c.usable, c.windowed);
    EXPECT_EQ(p.mode, c.mode) << c.what;
    EXPECT_EQ(p.size, c.size) << c.what;
  }
}

// Buttons come in the listed order, the first takes Return, and EscapeAnswer matches the one
// Escape button: Cancel if there is one, otherwise No or Ok.
TEST(SdlBoxes, EveryButtonSetHasOneReturnAndOneEscapeButton) {
  struct Case {
    BoxButtons buttons;
    std::vector<int> ids;
    int escape;
  };
  const Case cases[] = {
      {BoxButtons::Ok, {kBoxOk}, kBoxOk},
      {BoxButtons::OkCancel, {kBoxOk, kBoxCancel}, kBoxCancel},
      {BoxButtons::YesNo, {kBoxYes, kBoxNo}, kBoxNo},
      {BoxButtons::YesNoCancel, {kBoxYes, kBoxNo, kBoxCancel}, kBoxCancel},
      {BoxButtons::RetryCancel, {kBoxRetry, kBoxCancel}, kBoxCancel},
  };
  for (const Case& c : cases) {
    auto bs = ButtonsFor(c.buttons);
    std::vector<int> ids;
    int returns = 0, escapes = 0;
    for (const auto& b : bs) {
      ids.push_back(b.id);
      returns += b.returnKey;
      escapes += b.escapeKey;
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(bs.front().returnKey, true);
    EXPECT_EQ(EscapeAnswer(c.buttons), c.escape);
  }
}

// The icon and the edit field drop out and empty text lines are skipped, while the other texts are
// joined by newlines; a plain Button takes Escape and the DefaultButton takes Return, in template
// order.
TEST(SdlBoxes, DialogShownAsBox) {
  DialogTemplate t;
  t.controls = {{DialogControl::Kind::Icon, 3, "", {}},
                {DialogControl::Kind::Text, -1, "Title line", {}},
                {DialogControl::Kind::Edit, 7, "typed text", {}},
                {DialogControl::Kind::Text, -1, "", {}},
                {DialogControl::Kind::Text, -1, "Notice line", {}},
                {DialogControl::Kind::Button, 2, "Cancel", {}},
                {DialogControl::Kind::DefaultButton, 1, "OK", {}}};
  DialogAsBox box = DescribeDialog(t);
  EXPECT_EQ(box.text, "Title line\nNotice line");
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].id, 2);
  EXPECT_TRUE(box.buttons[0].escapeKey);
  EXPECT_FALSE(box.buttons[0].returnKey);
  EXPECT_EQ(box.buttons[1].id, 1);
  EXPECT_TRUE(box.buttons[1].returnKey);

  // A template with no buttons gets a single Ok button that takes Return.
  DialogTemplate bare;
  bare.controls = {{DialogControl::Kind::Text, -1, "Only text", {}}};
  DialogAsBox ok = DescribeDialog(bare);
  ASSERT_EQ(ok.buttons.size(), 1u);
  EXPECT_EQ(ok.buttons[0].id, kBoxOk);
  EXPECT_TRUE(ok.buttons[0].returnKey);
}

}  // namespace
}  // namespace platform::sdl
