// The dialog with an edit line apart from any window: editing with the
// caret, the focus, the buttons, the input method's composition, scrolling
// and the picture it draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/dialog_view.h"

namespace platform::sdl {
namespace {

// Positions and sizes are in dialog units; the tests turn the same numbers into pixels with
// DialogUnitsToPixels to find the edit line (id 1000) and the OK (id 1) and cancel (id 2) buttons.
DialogTemplate EditTemplate() {
  using K = DialogControl::Kind;
  DialogTemplate t;
  t.id = 104;
  t.caption = "edit";
  t.size = {246, 61};
  t.font = "ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.controls = {{K::Group, -1, "表示する文字列", Rect::FromXYWH(7, 4, 232, 32)},
                {K::Edit, 1000, "", Rect::FromXYWH(14, 16, 218, 13)},
                {K::DefaultButton, 1, "OK", Rect::FromXYWH(130, 41, 50, 14)},
                {K::Button, 2, "ｷｬﾝｾﾙ", Rect::FromXYWH(189, 41, 50, 14)}};
  return t;
}

class DialogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = FontService().Open("ＭＳ Ｐゴシック");
    ASSERT_NE(font, nullptr);
  }
  // Pixels of one colour inside a rectangle of the picture.
  static int Count(const std::vector<uint8_t>& px, Size size, Rect r, uint8_t v) {
    int n = 0;
    // The picture holds one byte per pixel, row by row with a stride of size.width; right and
    // bottom are exclusive.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += px[static_cast<size_t>(y) * size.width + x] == v;
    return n;
  }
  std::unique_ptr<Font> font;
};

TEST_F(DialogViewTest, EditingMovesTheCaretByCharactersNotBytes) {
  DialogView v(EditTemplate(), font.get());
  EXPECT_TRUE(v.EditFocused());
  v.SetText(1000, "伝言");
  v.Insert("板A");
  EXPECT_EQ(v.Text(1000), "伝言板A");
  // The caret starts after A in the four characters 伝言板A; two steps left put it before 板, so
  // Backspace takes 言 and Delete then takes 板.
  v.Left();
  v.Left();
  v.Backspace();
  EXPECT_EQ(v.Text(1000), "伝板A");
  v.Delete();
  EXPECT_EQ(v.Text(1000), "伝A");
  v.Home();
  v.Backspace();  // nothing before the caret
  v.Insert("X");
  v.End();
  v.Delete();     // nothing after it
  v.Insert("Y");
  EXPECT_EQ(v.Text(1000), "X伝AY");
  v.Right();      // already at the end
  v.Insert("\tZ\n");  // control characters have no place in the line
  EXPECT_EQ(v.Text(1000), "X伝AYZ");
}

TEST_F(DialogViewTest, TheFocusGoesRoundAndOnlyTheEditLineTakesText) {
  DialogView v(EditTemplate(), font.get());
  v.SetText(1000, "ab");
  // The edit line has focus first; forward goes to id 1, then id 2, then back round to the edit
  // line, and backward from there returns to id 2.
  v.FocusNext(false);
  EXPECT_EQ(v.FocusedId(), 1);
  v.Insert("Z");
  v.Backspace();
  EXPECT_EQ(v.Text(1000), "ab");
  v.FocusNext(false);
  EXPECT_EQ(v.FocusedId(), 2);
  v.FocusNext(false);
  EXPECT_TRUE(v.EditFocused());
  v.FocusNext(true);
  EXPECT_EQ(v.FocusedId(), 2);
  EXPECT_EQ(v.DefaultButton(), 1);
}

TEST_F(DialogViewTest, ButtonsAndClicksFindTheirControls) {
  DialogView v(EditTemplate(), font.get());
  // Each button's centre: its left plus half its width of 50, its top plus half its height of 14.
  const Size ok = DialogUnitsToPixels({130 + 25, 41 + 7}), cancel = DialogUnitsToPixels({189 + 25, 41 + 7});
  EXPECT_EQ(v.ButtonAt({ok.width, ok.height}), 1);
  EXPECT_EQ(v.ButtonAt({cancel.width, cancel.height}), 2);
  EXPECT_EQ(v.ButtonAt({2, 2}), 0);
  v.SetText(1000, "abcdef");
  const Size edit = DialogUnitsToPixels({14, 16});
  v.FocusNext(false);
  v.Click({edit.width + 1, edit.height + 5});  // at the line's start: focus and caret there
  EXPECT_TRUE(v.EditFocused());
  v.Insert(">");
  EXPECT_EQ(v.Text(1000), ">abcdef");
}

TEST_F(DialogViewTest, ALongLineScrollsToKeepTheCaretInside) {
  DialogView v(EditTemplate(), font.get());
  const Size at = DialogUnitsToPixels({14, 16}), sz = DialogUnitsToPixels({218, 13});
  const Rect edit = Rect::FromXYWH(at.width, at.height, sz.width, sz.height);
  // Sixty three-byte characters make 180 bytes, far wider than the edit line, so the view must
  // scroll to keep the caret visible.
  for (int i = 0; i < 60; ++i) v.Insert("伝");
  Rect caret = v.CaretRect();
  EXPECT_GE(caret.left, edit.left);
  EXPECT_LT(caret.left, edit.right);
  v.Home();
  caret = v.CaretRect();
  // After Home the view scrolls back, so the caret sits near the edit line's left edge.
  EXPECT_LE(caret.left, edit.left + 4);
  EXPECT_EQ(v.Text(1000).size(), 180u);
}

TEST_F(DialogViewTest, ThePictureShowsTheTextTheCompositionAndTheButtons) {
  DialogView v(EditTemplate(), font.get());
  const Size size = v.size();
  const Size at = DialogUnitsToPixels({14, 16}), sz = DialogUnitsToPixels({218, 13});
  const Rect edit = Rect::FromXYWH(at.width, at.height, sz.width, sz.height);
  std::vector<uint8_t> empty, typed, composing;
  v.Render(empty);
  ASSERT_EQ(empty.size(), static_cast<size_t>(size.width) * size.height);
  v.SetText(1000, "ただいま");
  v.Render(typed);
  // Typed text must add more than 40 text-coloured pixels inside the edit line.
  EXPECT_GT(Count(typed, size, edit, DialogView::kText), Count(empty, size, edit, DialogView::kText) + 40);
  v.SetComposition("か");
  v.Render(composing);
  // The composition is drawn in the focus colour; committing it with Insert leaves none of that
  // colour in the edit line.
  EXPECT_GT(Count(composing, size, edit, DialogView::kFocus), 20);
  v.Insert("か");  // committing ends the composition
  EXPECT_EQ(v.Text(1000), "ただいまか");
  v.Render(composing);
  EXPECT_EQ(Count(composing, size, edit, DialogView::kFocus), 0);
  // The buttons' captions are drawn inside them.
  const Size okAt = DialogUnitsToPixels({130, 41}), okSz = DialogUnitsToPixels({50, 14});
  EXPECT_GT(Count(typed, size, Rect::FromXYWH(okAt.width + 3, okAt.height + 3, okSz.width - 6, okSz.height - 6), DialogView::kText), 10);
  // Without a font nothing is written, but the controls are drawn.
  DialogView plain(EditTemplate(), nullptr);
  std::vector<uint8_t> px;
  plain.Render(px);
  EXPECT_GT(Count(px, size, edit, DialogView::kWhite), 100);
}

TEST(Utf8, DecodesWholeCharactersAndDropsTheRest) {
  EXPECT_EQ(DecodeUtf8("aé伝😀"), (std::vector<uint32_t>{'a', 0xE9, 0x4F1D, 0x1F600}));
  // The malformed and cut-off byte sequences are dropped, while the ASCII characters between them
  // survive.
  EXPECT_EQ(DecodeUtf8(std::string("a\x80\xC3(b\xE4\xBC", 8)), (std::vector<uint32_t>{'a', '(', 'b'}));
  // Carriage return, line feed and delete are dropped as control characters.
  EXPECT_EQ(DecodeUtf8("x\r\ny\x7f"), (std::vector<uint32_t>{'x', 'y'}));
  // Encoding the decoded code points gives back the same string.
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("ルナテラ伝言板 Version 1.0")), "ルナテラ伝言板 Version 1.0");
}

}  // namespace
}  // namespace platform::sdl
