// The menu bar apart from any window: where entries, pop-ups and items lie,
// what a point hits, how keys and the mouse move through the menu and which
// command they choose, and the pictures of the strip and the pop-up.
#include "platform/menu_bar_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/keys.h"

namespace platform {
namespace {

using Hit = MenuBarView::Hit;
using State = MenuBarView::State;

// Three entries; the first has a separator and a checked item.
MenuBar SampleMenu() {
  MenuBar bar;
  // An item with an empty label and command 0 is the separator, and the true on the last item
  // marks it checked.
  bar.popups = {{"ファイル", {{"開く", 101}, {"", 0}, {"終了", 102, true}}},
                {"表示", {{"A", 201}, {"B", 202}}},
                {"Help", {{"Help", 301}}}};
  return bar;
}

// ---------------------------------------------------------------- layout

// Without a font every character is 6 pixels wide: the figures are exact.
TEST(MenuBarLayout, EntriesSitSideBySideAndPopupsHangBelowThem) {
  // Entry widths count characters, not bytes: the two four-character labels get 4*6 + 14 = 38 and
  // the two-character one gets 26. Entries therefore span x 0-38, 38-64 and 64-102, each 20 high.
  MenuBarView v(SampleMenu(), nullptr, 640);
  EXPECT_EQ(v.EntryRect(0), Rect::FromXYWH(0, 0, 4 * 6 + 14, 20));
  EXPECT_EQ(v.EntryRect(1), Rect::FromXYWH(38, 0, 2 * 6 + 14, 20));
  EXPECT_EQ(v.EntryRect(2), Rect::FromXYWH(64, 0, 4 * 6 + 14, 20));
  // An index past the last entry yields an empty rectangle rather than failing.
  EXPECT_TRUE(v.EntryRect(3).Empty());
  EXPECT_TRUE(v.PopupRect().Empty());

  // F10 enters the bar on entry 0, and Down opens that entry's pop-up.
  v.KeyDown(vk::kF10);
  v.KeyDown(vk::kDown);
  // Frame 3 + item 18 + separator 8 + item 18 + frame 3; the narrowest pop-up is 96 wide.
  EXPECT_EQ(v.PopupRect(), Rect::FromXYWH(0, 20, 96, 50));
  // Items sit inside the 3-pixel frame on both sides, so 96 - 6 = 90 wide.
  EXPECT_EQ(v.ItemRect(0), Rect::FromXYWH(3, 23, 90, 18));
  EXPECT_EQ(v.ItemRect(1), Rect::FromXYWH(3, 41, 90, 8));
  EXPECT_EQ(v.ItemRect(2), Rect::FromXYWH(3, 49, 90, 18));
  EXPECT_TRUE(v.ItemRect(3).Empty());
}

TEST(MenuBarLayout, APopupThatWouldLeaveTheStripMovesLeft) {
  // The strip here is only 120 wide.
  MenuBarView v(SampleMenu(), nullptr, 120);
  v.KeyDown(vk::kF10);
  v.KeyDown(vk::kLeft);  // "Help" at x 64; its pop-up is 96 wide
  v.KeyDown(vk::kDown);
  // At x 64 a 96-wide pop-up would end at 160, past 120, so it starts at 120 - 96 = 24. One item
  // gives a height of 3 + 18 + 3 = 24.
  EXPECT_EQ(v.PopupRect(), Rect::FromXYWH(24, 20, 96, 24));
}

TEST(MenuBarLayout, AWideLabelWidensItsPopup) {
  MenuBar bar;
  bar.popups = {{"X", {{"View Back    Vram 1", 1}}}};
  MenuBarView v(bar, nullptr, 640);
  v.KeyDown(vk::kF10);
  v.KeyDown(vk::kReturn);
  // The 19-character label makes the pop-up 154 wide, more than the 96 minimum.
  EXPECT_EQ(v.PopupRect().Width(), 3 + 18 + 19 * 6 + 16 + 3);
}

TEST(MenuBarLayout, HitTesting) {
  MenuBarView v(SampleMenu(), nullptr, 640);
  struct Case {
    Point p;
    Hit want;
  };
  // Entries include their left edge and exclude their right: x 37 is entry 0 and x 38 is entry 1.
  // The strip beyond x 102 is Bar. Anything from y 20 down, or outside 0-639, hits nothing while
  // the menu is closed, even where the pop-up would be.
  const Case closed[] = {
      {{0, 0}, {Hit::Kind::Entry, 0}},    {{37, 19}, {Hit::Kind::Entry, 0}}, {{38, 10}, {Hit::Kind::Entry, 1}},
      {{101, 10}, {Hit::Kind::Entry, 2}}, {{102, 10}, {Hit::Kind::Bar, -1}}, {{639, 0}, {Hit::Kind::Bar, -1}},
      {{640, 10}, {}},                    {{10, 20}, {}},                    {{-1, 5}, {}},
      {{10, 30}, {}},  // where the pop-up would be
  };
  for (const Case& c : closed) EXPECT_EQ(v.HitTest(c.p), c.want) << c.p.x << "," << c.p.y;

  // A press on entry 0 opens its pop-up, as a click would begin to.
  v.MouseDown({5, 5});
  ASSERT_EQ(v.state(), State::Open);
  // Item 0 covers y 23-40, the separator y 41-48 (a Popup hit carrying index 1), and item 2 y
  // 49-66. Below y 67, and in the side frame at x 1 or 94, the hit is the pop-up with no item. x
  // 96 and y 70 lie outside. The strip still answers while the pop-up is open.
  const Case open[] = {
      {{10, 23}, {Hit::Kind::Item, 0}},  {{92, 40}, {Hit::Kind::Item, 0}}, {{10, 45}, {Hit::Kind::Popup, 1}},
      {{10, 49}, {Hit::Kind::Item, 2}},  {{10, 66}, {Hit::Kind::Item, 2}}, {{10, 67}, {Hit::Kind::Popup, -1}},
      {{1, 30}, {Hit::Kind::Popup, -1}}, {{94, 30}, {Hit::Kind::Popup, -1}}, {{96, 30}, {}},
      {{10, 70}, {}},                    {{5, 5}, {Hit::Kind::Entry, 0}},
  };
  for (const Case& c : open) EXPECT_EQ(v.HitTest(c.p), c.want) << c.p.x << "," << c.p.y;
}

// ---------------------------------------------------------------- input

// One input of a sequence. Mouse inputs aim at the middle of an entry or an
// item as the menu lies at that moment, or at a fixed point.
struct MenuStep {
  enum Kind { Key, KeyDown, KeyUp, Click, Press, Release, Move } kind;
  uint32_t key = 0;
  enum Target { None, Entry, Item, At } target = None;
  int index = 0;
  Point at{};
};
MenuStep TapKey(uint32_t k) { return {MenuStep::Key, k}; }
MenuStep HoldKey(uint32_t k) { return {MenuStep::KeyDown, k}; }
MenuStep LetGoKey(uint32_t k) { return {MenuStep::KeyUp, k}; }
MenuStep ClickEntry(int i) { return {MenuStep::Click, 0, MenuStep::Entry, i}; }
MenuStep ClickItem(int i) { return {MenuStep::Click, 0, MenuStep::Item, i}; }
MenuStep ClickAt(Point p) { return {MenuStep::Click, 0, MenuStep::At, 0, p}; }
MenuStep PressEntry(int i) { return {MenuStep::Press, 0, MenuStep::Entry, i}; }
MenuStep ReleaseItem(int i) { return {MenuStep::Release, 0, MenuStep::Item, i}; }
MenuStep MoveToEntry(int i) { return {MenuStep::Move, 0, MenuStep::Entry, i}; }
MenuStep MoveToItem(int i) { return {MenuStep::Move, 0, MenuStep::Item, i}; }

struct MenuRun {
  std::vector<uint32_t> commands;
  bool lastUsed = false;
};

// Plays the inputs in order. Each mouse target's centre is taken from the layout as it is at that
// step, so an item can be aimed at only after its pop-up has opened. Taps and clicks send the down
// and then the up event. Every chosen command is collected, and lastUsed is the used flag of the
// final call only, which for a tap or click is the up event.
MenuRun PlayMenu(MenuBarView& v, const std::vector<MenuStep>& inputs) {
  MenuRun run;
  auto take = [&](MenuBarView::Outcome o) {
    run.lastUsed = o.used;
    if (o.command) run.commands.push_back(*o.command);
  };
  for (const MenuStep& in : inputs) {
    Point p = in.at;
    if (in.target == MenuStep::Entry || in.target == MenuStep::Item) {
      const Rect r = in.target == MenuStep::Entry ? v.EntryRect(in.index) : v.ItemRect(in.index);
      p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    switch (in.kind) {
      case MenuStep::Key:
        take(v.KeyDown(in.key));
        take(v.KeyUp(in.key));
        break;
      case MenuStep::KeyDown: take(v.KeyDown(in.key)); break;
      case MenuStep::KeyUp: take(v.KeyUp(in.key)); break;
      case MenuStep::Click:
        take(v.MouseDown(p));
        take(v.MouseUp(p));
        break;
      case MenuStep::Press: take(v.MouseDown(p)); break;
      case MenuStep::Release: take(v.MouseUp(p)); break;
      case MenuStep::Move: take(v.MouseMove(p)); break;
    }
  }
  return run;
}

TEST(MenuBarInput, SequencesChooseTheRightCommandAndLeaveTheRightState) {
  using namespace vk;
  struct Case {
    const char* name;
    std::vector<MenuStep> inputs;
    std::vector<uint32_t> commands;
    State state;
    // -1 means no entry, or no lit item.
    int entry, item;
    bool lastUsed;
  };
  const Case cases[] = {
      // Keys.
      {"F10 Enter Enter chooses the first item", {TapKey(kF10), TapKey(kReturn), TapKey(kReturn)}, {101}, State::Idle, -1, -1, false},
      {"F10 enters the bar only", {TapKey(kF10)}, {}, State::Bar, 0, -1, true},
      {"F10 again leaves it", {TapKey(kF10), TapKey(kF10)}, {}, State::Idle, -1, -1, true},
      {"Right moves to the next entry", {TapKey(kF10), TapKey(kRight), TapKey(kDown), TapKey(kDown), TapKey(kReturn)}, {202}, State::Idle, -1, -1, false},
      {"Left wraps to the last entry", {TapKey(kF10), TapKey(kLeft), TapKey(kReturn), TapKey(kReturn)}, {301}, State::Idle, -1, -1, false},
      {"Right wraps to the first entry", {TapKey(kF10), TapKey(kRight), TapKey(kRight), TapKey(kRight)}, {}, State::Bar, 0, -1, true},
      {"Down skips the separator", {TapKey(kF10), TapKey(kDown), TapKey(kDown)}, {}, State::Open, 0, 2, true},
      {"Down wraps to the first item", {TapKey(kF10), TapKey(kDown), TapKey(kDown), TapKey(kDown)}, {}, State::Open, 0, 0, true},
      {"Up wraps to the last item", {TapKey(kF10), TapKey(kDown), TapKey(kUp), TapKey(kReturn)}, {102}, State::Idle, -1, -1, false},
      {"Right in a pop-up opens the next one", {TapKey(kF10), TapKey(kReturn), TapKey(kRight)}, {}, State::Open, 1, 0, true},
      {"Left in a pop-up wraps to the last one", {TapKey(kF10), TapKey(kReturn), TapKey(kLeft), TapKey(kReturn)}, {301}, State::Idle, -1, -1, false},
      {"Escape closes the pop-up first", {TapKey(kF10), TapKey(kReturn), TapKey(kEscape)}, {}, State::Bar, 0, -1, true},
      {"Escape twice leaves the bar", {TapKey(kF10), TapKey(kReturn), TapKey(kEscape), TapKey(kEscape)}, {}, State::Idle, -1, -1, false},
      {"Alt alone enters the bar", {TapKey(kMenu)}, {}, State::Bar, 0, -1, true},
      {"Alt alone again leaves it", {TapKey(kMenu), TapKey(kRight), TapKey(kMenu)}, {}, State::Idle, -1, -1, true},
      {"Alt with another key does not enter",
       {HoldKey(kMenu), HoldKey('A'), LetGoKey('A'), LetGoKey(kMenu)}, {}, State::Idle, -1, -1, false},
      {"keys of the program are not used", {TapKey(kDown), TapKey(kReturn)}, {}, State::Idle, -1, -1, false},
      // Mouse.
      {"a click on an entry opens it, on an item chooses it", {ClickEntry(0), ClickItem(2)}, {102}, State::Idle, -1, -1, true},
      {"a click on the open entry closes it", {ClickEntry(0), ClickEntry(0)}, {}, State::Idle, -1, -1, true},
      {"a click outside closes the menu and is used", {ClickEntry(1), ClickAt({300, 300})}, {}, State::Idle, -1, -1, true},
      {"a click outside an idle menu is the program's", {ClickAt({300, 300})}, {}, State::Idle, -1, -1, false},
      {"a click on a separator chooses nothing", {ClickEntry(0), ClickItem(1)}, {}, State::Open, 0, -1, true},
      {"a click beside the entries closes the menu", {ClickEntry(0), ClickAt({400, 10})}, {}, State::Idle, -1, -1, true},
      {"pressing on an entry and releasing on an item chooses it", {PressEntry(0), MoveToItem(0), ReleaseItem(0)}, {101}, State::Idle, -1, -1, true},
      {"the open pop-up follows the pointer along the bar", {ClickEntry(0), MoveToEntry(1), ClickItem(1)}, {202}, State::Idle, -1, -1, true},
      {"the pointer lights the item under it", {ClickEntry(0), MoveToItem(2)}, {}, State::Open, 0, 2, true},
      {"a pop-up opened by the mouse has no item lit", {ClickEntry(1)}, {}, State::Open, 1, -1, true},
      {"Enter there chooses nothing", {ClickEntry(1), TapKey(kReturn)}, {}, State::Open, 1, -1, true},
      {"Down there lights the first item", {ClickEntry(1), TapKey(kDown), TapKey(kReturn)}, {201}, State::Idle, -1, -1, false},
      {"F10 leaves a pop-up opened by the mouse", {ClickEntry(0), TapKey(kF10)}, {}, State::Idle, -1, -1, true},
  };
  // A fresh view for each case, so no state carries from one sequence into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBarView v(SampleMenu(), nullptr, 640);
    const MenuRun run = PlayMenu(v, c.inputs);
    EXPECT_EQ(run.commands, c.commands);
    EXPECT_EQ(v.state(), c.state);
    EXPECT_EQ(v.entry(), c.entry);
    EXPECT_EQ(v.item(), c.item);
    EXPECT_EQ(run.lastUsed, c.lastUsed);
  }
}

TEST(MenuBarInput, CancelLeavesTheMenuAndForgetsAHeldAlt) {
  MenuBarView v(SampleMenu(), nullptr, 640);
  // Opens the first pop-up with an item lit, so Cancel must close both the pop-up and the bar.
  PlayMenu(v, {TapKey(vk::kF10), TapKey(vk::kReturn)});
  v.Cancel();
  EXPECT_EQ(v.state(), State::Idle);
  v.KeyDown(vk::kMenu);
  v.Cancel();  // the window lost the keyboard while Alt was down
  // Cancel also forgets that Alt went down, so releasing it neither enters the bar nor counts as
  // used.
  EXPECT_FALSE(v.KeyUp(vk::kMenu).used);
  EXPECT_EQ(v.state(), State::Idle);
}

TEST(MenuBarInput, AnItemWithoutACommandClosesTheMenuSilently) {
  MenuBar bar;
  bar.popups = {{"X", {{"nothing", 0}}}};
  MenuBarView v(bar, nullptr, 640);
  // Command 0 closes the menu as a choice would, but adds no command.
  const MenuRun run = PlayMenu(v, {TapKey(vk::kF10), TapKey(vk::kReturn), TapKey(vk::kReturn)});
  EXPECT_TRUE(run.commands.empty());
  EXPECT_EQ(v.state(), State::Idle);
}

TEST(MenuBarInput, AnEmptyMenuIsNeverEntered) {
  MenuBarView v(MenuBar{}, nullptr, 640);
  // F10, Alt and a click on the strip all fail to enter a menu with no entries.
  PlayMenu(v, {TapKey(vk::kF10), TapKey(vk::kMenu), ClickAt({5, 5})});
  EXPECT_EQ(v.state(), State::Idle);
}

TEST(MenuBarInput, ANewModelKeepsTheOpenPopupOrLeavesWhenItsEntryIsGone) {
  MenuBarView v(SampleMenu(), nullptr, 640);
  // After F10, Right, Down and Down, entry 1 is open with its second item lit.
  PlayMenu(v, {TapKey(vk::kF10), TapKey(vk::kRight), TapKey(vk::kDown), TapKey(vk::kDown)});
  ASSERT_EQ(v.item(), 1);
  MenuBar fewer = SampleMenu();
  fewer.popups[1].items.pop_back();  // the lit item goes away
  // The lit item no longer exists, so no item is lit, but the pop-up of entry 1 stays open.
  v.SetMenu(fewer);
  EXPECT_EQ(v.state(), State::Open);
  EXPECT_EQ(v.entry(), 1);
  EXPECT_EQ(v.item(), -1);
  fewer.popups.resize(1);
  // With entry 1 gone, the open pop-up has nothing to show and the menu returns to idle.
  v.SetMenu(fewer);
  EXPECT_EQ(v.state(), State::Idle);
}

// ---------------------------------------------------------------- pictures

class MenuBarPicture : public ::testing::Test {
 protected:
  // Picture tests need a real font for label pixels. ASSERT ends the test at once when the font
  // cannot be opened.
  void SetUp() override {
    font = FontService().Open("IPAGothic");
    ASSERT_NE(font, nullptr);
  }
  // Counts how many pixels inside r have palette value v in an 8-bit picture that is width pixels
  // wide.
  static int Count(const std::vector<uint8_t>& px, int width, Rect r, uint8_t v) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += px[static_cast<size_t>(y) * width + x] == v;
    return n;
  }
  std::unique_ptr<Font> font;
};

TEST_F(MenuBarPicture, TheStripShowsEveryLabelAndLightsOnlyTheSelectedEntry) {
  MenuBarView v(SampleMenu(), font.get(), 640);
  std::vector<uint8_t> px;
  // The strip is one palette index per pixel, the strip's width by 20 rows.
  v.RenderBar(px);
  ASSERT_EQ(px.size(), 640u * 20u);
  for (int i = 0; i < v.entryCount(); ++i) {
    // More than 10 text pixels stands as the sign that a label was drawn.
    EXPECT_GT(Count(px, 640, v.EntryRect(i), MenuBarView::kText), 10) << "entry " << i;
    EXPECT_EQ(Count(px, 640, v.EntryRect(i), MenuBarView::kHighlight), 0) << "entry " << i;
  }
  // Past the last entry: the bare strip.
  const Rect rest{v.EntryRect(2).right, 0, 640, 20};
  EXPECT_EQ(Count(px, 640, rest, MenuBarView::kFace), rest.Width() * rest.Height());

  // F10 then Right selects entry 1 in the bar without opening a pop-up.
  v.KeyDown(vk::kF10);
  v.KeyDown(vk::kRight);
  v.RenderBar(px);
  // Highlight on more than width*10 pixels means over half of the 20-pixel height is lit.
  EXPECT_GT(Count(px, 640, v.EntryRect(1), MenuBarView::kHighlight), v.EntryRect(1).Width() * 10);
  EXPECT_GT(Count(px, 640, v.EntryRect(1), MenuBarView::kHighlightText), 10);
  EXPECT_EQ(Count(px, 640, v.EntryRect(1), MenuBarView::kText), 0);
  for (int i : {0, 2}) EXPECT_EQ(Count(px, 640, v.EntryRect(i), MenuBarView::kHighlight), 0) << "entry " << i;
}

TEST_F(MenuBarPicture, ThePopupShowsItemsTheLitItemTheCheckMarkAndTheSeparator) {
  MenuBarView v(SampleMenu(), font.get(), 640);
  std::vector<uint8_t> px;
  // With no pop-up open the picture comes back empty.
  v.RenderPopup(px);
  EXPECT_TRUE(px.empty());
  v.KeyDown(vk::kF10);
  v.KeyDown(vk::kDown);  // item 0 lit; item 2 checked
  v.RenderPopup(px);
  const Rect popup = v.PopupRect();
  const int w = popup.Width();
  ASSERT_EQ(px.size(), static_cast<size_t>(w) * popup.Height());
  // Moves item rectangles into pop-up coordinates. checkColumn is the first 18 pixels of an item
  // and labelPart is the rest.
  auto local = [&](int i) { return v.ItemRect(i).Offset(-popup.left, -popup.top); };
  auto checkColumn = [&](int i) { Rect r = local(i); r.right = r.left + 18; return r; };
  auto labelPart = [&](int i) { Rect r = local(i); r.left += 18; return r; };

  EXPECT_GT(Count(px, w, local(0), MenuBarView::kHighlight), local(0).Width() * 10);
  EXPECT_GT(Count(px, w, labelPart(0), MenuBarView::kHighlightText), 10);
  EXPECT_EQ(Count(px, w, checkColumn(0), MenuBarView::kHighlightText), 0);  // not checked
  EXPECT_EQ(Count(px, w, local(2), MenuBarView::kHighlight), 0);
  EXPECT_GT(Count(px, w, labelPart(2), MenuBarView::kText), 10);
  EXPECT_GE(Count(px, w, checkColumn(2), MenuBarView::kText), 15);  // the check mark
  // The separator is drawn as a shadow line across nearly the full item width.
  EXPECT_GE(Count(px, w, local(1), MenuBarView::kShadow), local(1).Width() - 2);
  // The raised frame.
  EXPECT_EQ(px[0], MenuBarView::kLight);
  EXPECT_EQ(px.back(), MenuBarView::kDarkShadow);

  // The check mark comes from the model.
  MenuBar unchecked = SampleMenu();
  unchecked.popups[0].items[2].checked = false;
  // Replacing the model keeps the same pop-up open with the same size, so w and the rectangles
  // above still apply.
  v.SetMenu(unchecked);
  v.RenderPopup(px);
  EXPECT_EQ(Count(px, w, checkColumn(2), MenuBarView::kText), 0);
}

}  // namespace
}  // namespace platform
