/*
 * Lays out and draws a menu bar strip and the popup of its open entry as 8-bit indexed pixels, and
 * turns key and mouse events into a state (Idle, Bar or Open), a selected entry and a selected
 * item. SetMenu decodes and measures the labels through Layout; PopupRect, ItemRect and HitTest
 * derive all geometry from that layout and the current entry, and the input handlers move between
 * states by way of HitTest. Each handler returns an Outcome telling whether the menu used the
 * event and, when an item with a non-zero command is chosen, that command. RenderBar and
 * RenderPopup only read this state, so they show whatever the last input left.
 */
#include "platform/menu_bar_view.h"

#include <algorithm>

#include "platform/indexed_controls.h"
#include "platform/keys.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr int kEntryPad = 7;      // pixels left and right of an entry's label
constexpr int kCheckColumn = 18;  // left of an item's label, where its check mark goes
constexpr int kItemRightPad = 16;
// Popups are never narrower than this, however short their labels.
constexpr int kMinPopupWidth = 96;

// A check mark, 7 × 7, drawn where its row's bits are set (bit 6 leftmost).
constexpr uint8_t kCheckMark[7] = {0x01, 0x03, 0x47, 0x6E, 0x7C, 0x38, 0x10};

}  // namespace

ColorTable MenuBarView::Palette() {
  // In the order of Colour: face, text, highlight, highlighted text, white, light, shadow, dark shadow.
  return RgbTable({{192, 192, 192}, {0, 0, 0}, {0, 0, 128}, {255, 255, 255}, {255, 255, 255}, {223, 223, 223},
                   {128, 128, 128}, {0, 0, 0}});
}

MenuBarView::MenuBarView(MenuBar bar, Font* font, int width) : font_(font), width_(std::max(0, width)) {
  // A font that cannot be set to kFontHeight is dropped, so measuring and drawing are later given
  // a null font rather than one of another size.
  if (font_ && !font_->SetCellSize(kFontHeight)) font_ = nullptr;
  SetMenu(std::move(bar));
}

void MenuBarView::SetMenu(MenuBar bar) {
  bar_ = std::move(bar);
  Layout();
  // The selection survives a new menu where it still fits: when the current entry is gone the menu
  // is left, and an item that is out of range or has become a separator is deselected.
  if (entry_ >= entryCount()) {
    Leave();
    return;
  }
  if (item_ >= static_cast<int>(bar_.popups[entry_].items.size()) || (item_ >= 0 && Separator(entry_, item_))) item_ = -1;
}

int MenuBarView::TextWidth(const std::vector<uint32_t>& text) const {
  return IndexedTextWidth(font_, text, 0, text.size());
}

// Entries sit side by side from x = 0, each its label's width plus kEntryPad on both sides, e.g. a
// 30-pixel label gives a 44-pixel entry. A popup is 2 * kPopupFrame + 18 + its widest label + 16
// wide, but at least 96.
void MenuBarView::Layout() {
  entryText_.clear();
  itemText_.clear();
  entryRect_.clear();
  popupWidth_.clear();
  int x = 0;
  for (const MenuPopup& p : bar_.popups) {
    entryText_.push_back(DecodeUtf8(p.text));
    const int w = TextWidth(entryText_.back()) + 2 * kEntryPad;
    entryRect_.push_back(Rect::FromXYWH(x, 0, w, kHeight));
    x += w;
    std::vector<std::vector<uint32_t>> items;
    int widest = 0;
    for (const MenuItem& item : p.items) {
      items.push_back(DecodeUtf8(item.text));
      widest = std::max(widest, TextWidth(items.back()));
    }
    itemText_.push_back(std::move(items));
    popupWidth_.push_back(std::max(kMinPopupWidth, 2 * kPopupFrame + kCheckColumn + widest + kItemRightPad));
  }
}

Rect MenuBarView::EntryRect(int entry) const {
  if (entry < 0 || entry >= entryCount()) return {};
  return entryRect_[entry];
}

// Height adds kSeparatorHeight for each item with empty text and kItemHeight for the rest, plus
// the frame top and bottom.
Rect MenuBarView::PopupRect() const {
  if (state_ != State::Open) return {};
  int height = 2 * kPopupFrame;
  for (const MenuItem& item : bar_.popups[entry_].items) height += item.text.empty() ? kSeparatorHeight : kItemHeight;
  const int w = popupWidth_[entry_];
  // Below its entry, moved left where it would leave the strip's width.
  const int left = std::max(0, std::min(entryRect_[entry_].left, width_ - w));
  return Rect::FromXYWH(left, kHeight, w, height);
}

// Walks the items with the same heights as PopupRect, so the rectangles tile the popup inside its
// frame.
Rect MenuBarView::ItemRect(int item) const {
  const Rect popup = PopupRect();
  if (popup.Empty() || item < 0 || item >= static_cast<int>(bar_.popups[entry_].items.size())) return {};
  int y = popup.top + kPopupFrame;
  const auto& items = bar_.popups[entry_].items;
  for (int i = 0; i < item; ++i) y += items[i].text.empty() ? kSeparatorHeight : kItemHeight;
  return {popup.left + kPopupFrame, y, popup.right - kPopupFrame,
          y + (items[item].text.empty() ? kSeparatorHeight : kItemHeight)};
}

// A point in the popup's frame, or on a separator, counts as Popup rather than Item, so it can
// never be chosen.
MenuBarView::Hit MenuBarView::HitTest(Point p) const {
  const Rect popup = PopupRect();
  if (popup.Contains(p)) {
    const int n = static_cast<int>(bar_.popups[entry_].items.size());
    for (int i = 0; i < n; ++i)
      if (ItemRect(i).Contains(p)) return {Separator(entry_, i) ? Hit::Kind::Popup : Hit::Kind::Item, i};
    return {Hit::Kind::Popup, -1};
  }
  if (!Rect::FromXYWH(0, 0, width_, kHeight).Contains(p)) return {};
  for (int i = 0; i < entryCount(); ++i)
    if (entryRect_[i].Contains(p)) return {Hit::Kind::Entry, i};
  return {Hit::Kind::Bar, -1};
}

bool MenuBarView::Separator(int entry, int item) const { return bar_.popups[entry].items[item].text.empty(); }

int MenuBarView::FirstItem(int entry) const {
  const int n = static_cast<int>(bar_.popups[entry].items.size());
  for (int i = 0; i < n; ++i)
    if (!Separator(entry, i)) return i;
  return -1;
}

// The next item that is no separator, `step` (+1 or -1) at a time, wrapping;
// from -1 down gives the first, up the last. -1 when there is none.
int MenuBarView::StepItem(int from, int step) const {
  const int n = static_cast<int>(bar_.popups[entry_].items.size());
  if (n == 0) return -1;
  int i = from < 0 ? (step > 0 ? n - 1 : 0) : from;
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the remainder non-negative when step is -1. E.g. with 4 items, from -1 up
    // starts at 3 and lands on 0; down starts at 0 and lands on 3.
    i = (i + step + n) % n;
    if (!Separator(entry_, i)) return i;
  }
  return -1;
}

void MenuBarView::Open(int entry, bool selectFirst) {
  state_ = State::Open;
  entry_ = entry;
  // FirstItem gives -1 when every item is a separator.
  item_ = selectFirst ? FirstItem(entry) : -1;
}

void MenuBarView::Leave() {
  state_ = State::Idle;
  // entry_ goes back to 0, where EnterOrLeave starts the bar.
  entry_ = 0;
  item_ = -1;
}

// F10 or Alt alone: into the bar on its first entry, or out of the menu.
void MenuBarView::EnterOrLeave() {
  if (active()) {
    Leave();
  } else if (entryCount() > 0) {
    state_ = State::Bar;
    entry_ = 0;
  }
}

void MenuBarView::Cancel() {
  Leave();
  altAlone_ = false;
  pressUsed_ = false;
}

// The outcome is always used; the command is set only when non-zero, and the menu closes either
// way.
MenuBarView::Outcome MenuBarView::Choose(int item) {
  const MenuItem& chosen = bar_.popups[entry_].items[item];
  Outcome out{true, std::nullopt};
  if (chosen.command != 0) out.command = chosen.command;
  Leave();
  return out;
}

MenuBarView::Outcome MenuBarView::KeyDown(uint32_t key) {
  // Alt only arms altAlone_ here; any other key or a mouse press before its release disarms it, so
  // Alt combinations never toggle the menu in KeyUp.
  if (key == vk::kMenu) {
    altAlone_ = true;
    return {active(), std::nullopt};
  }
  altAlone_ = false;
  if (key == vk::kF10) {
    EnterOrLeave();
    return {true, std::nullopt};
  }
  if (!active()) return {};
  const int n = entryCount();
  switch (key) {
    case vk::kLeft:
    case vk::kRight: {
      // Wraps both ways: with 3 entries, left from entry 0 gives (0 + 2) % 3 = 2.
      const int next = (entry_ + (key == vk::kRight ? 1 : n - 1)) % n;
      if (state_ == State::Open) {
        Open(next, true);
      } else {
        entry_ = next;
      }
      break;
    }
    case vk::kUp:
    case vk::kDown:
      if (state_ == State::Bar) {
        Open(entry_, true);
      } else {
        item_ = StepItem(item_, key == vk::kDown ? 1 : -1);
      }
      break;
    case vk::kReturn:
      if (state_ == State::Bar) {
        Open(entry_, true);
      } else if (item_ >= 0) {
        return Choose(item_);
      }
      break;
    // From an open popup Escape steps back to the bar with the entry still selected; from the bar
    // it leaves the menu.
    case vk::kEscape:
      if (state_ == State::Open) {
        state_ = State::Bar;
        item_ = -1;
      } else {
        Leave();
      }
      break;
    default:
      break;
  }
  return {true, std::nullopt};
}

MenuBarView::Outcome MenuBarView::KeyUp(uint32_t key) {
  if (key == vk::kMenu && altAlone_) {
    altAlone_ = false;
    EnterOrLeave();
    return {true, std::nullopt};
  }
  // An F10 release is reported used even after its press closed the menu, so the program never
  // sees half of that key.
  return {active() || key == vk::kF10, std::nullopt};
}

MenuBarView::Outcome MenuBarView::MouseDown(Point p) {
  altAlone_ = false;
  const Hit hit = HitTest(p);
  const bool wasActive = active();
  switch (hit.kind) {
    case Hit::Kind::Entry:
      // Pressing the open entry's label closes it; any other entry opens with no item selected,
      // since the choice comes on release.
      if (state_ == State::Open && entry_ == hit.index) {
        Leave();
      } else {
        Open(hit.index, false);
      }
      break;
    case Hit::Kind::Item:
    case Hit::Kind::Popup:
      break;  // an item is chosen when the button comes up
    case Hit::Kind::Bar:
    case Hit::Kind::Outside:
      Leave();
      break;
  }
  // A press that closes the menu is not the program's either, nor its release.
  pressUsed_ = wasActive || hit.kind != Hit::Kind::Outside;
  return {pressUsed_, std::nullopt};
}

// A release over an item chooses it even when the press was on an entry, so press, drag and
// release works. Otherwise the release is reported used whenever its press was.
MenuBarView::Outcome MenuBarView::MouseUp(Point p) {
  const Hit hit = HitTest(p);
  const bool pressUsed = pressUsed_;
  pressUsed_ = false;
  if (state_ == State::Open && hit.kind == Hit::Kind::Item) return Choose(hit.index);
  return {pressUsed || active() || hit.kind != Hit::Kind::Outside, std::nullopt};
}

MenuBarView::Outcome MenuBarView::MouseMove(Point p) {
  const Hit hit = HitTest(p);
  // Items follow the pointer only while a popup is open; over the empty bar the current item stays
  // selected.
  if (state_ == State::Open) {
    if (hit.kind == Hit::Kind::Entry && hit.index != entry_) {
      Open(hit.index, false);
    } else if (hit.kind == Hit::Kind::Item) {
      item_ = hit.index;
    } else if (hit.kind == Hit::Kind::Outside || hit.kind == Hit::Kind::Popup) {
      item_ = -1;
    }
  }
  return {active() || hit.kind != Hit::Kind::Outside, std::nullopt};
}

void MenuBarView::DrawText(std::vector<uint8_t>& px, Size size, const std::vector<uint32_t>& text, int x, int y,
                           uint8_t ink) const {
  DrawIndexedText(font_, px, size, text, x, y, ink, Rect::FromSize(size));
}

void MenuBarView::RenderBar(std::vector<uint8_t>& px) const {
  const Size size{width_, kHeight};
  px.assign(static_cast<size_t>(width_) * kHeight, kFace);
  const int textY = (kHeight - kFontHeight) / 2;
  for (int i = 0; i < entryCount(); ++i) {
    const Rect r = entryRect_[i];
    const bool selected = active() && i == entry_;
    // The highlight leaves one row free at top and bottom of the entry.
    if (selected) FillIndexed(px, size, {r.left, r.top + 1, r.right, r.bottom - 1}, kHighlight);
    DrawText(px, size, entryText_[i], r.left + kEntryPad, textY, selected ? kHighlightText : kText);
  }
}

void MenuBarView::RenderPopup(std::vector<uint8_t>& px) const {
  const Rect popup = PopupRect();
  if (popup.Empty()) {
    px.clear();
    return;
  }
  // The buffer covers just the popup, so item rectangles are shifted into its own coordinates
  // below.
  const Size size{popup.Width(), popup.Height()};
  px.assign(static_cast<size_t>(size.width) * size.height, kFace);
  const Rect all = Rect::FromSize(size);
  // Two nested frames, light over dark, give the popup a raised edge.
  FrameIndexed(px, size, all, kLight, kDarkShadow);
  FrameIndexed(px, size, {1, 1, size.width - 1, size.height - 1}, kWhite, kShadow);
  const auto& items = bar_.popups[entry_].items;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const Rect r = ItemRect(i).Offset(-popup.left, -popup.top);
    if (items[i].text.empty()) {
      // A separator is a shadow line above a white line across the middle of its row, one pixel in
      // from each side.
      const int mid = r.top + r.Height() / 2 - 1;
      FillIndexed(px, size, {r.left + 1, mid, r.right - 1, mid + 1}, kShadow);
      FillIndexed(px, size, {r.left + 1, mid + 1, r.right - 1, mid + 2}, kWhite);
      continue;
    }
    const bool selected = i == item_;
    const uint8_t ink = selected ? kHighlightText : kText;
    if (selected) FillIndexed(px, size, r, kHighlight);
    if (items[i].checked) {
      // The 7-pixel mark is centred in the 18-pixel column: cx = left + 5. It uses the item's ink
      // so it stays visible on a highlighted row.
      const int cx = r.left + (kCheckColumn - 7) / 2, cy = r.top + (r.Height() - 7) / 2;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
          if (kCheckMark[row] & (0x40 >> col)) FillIndexed(px, size, Rect::FromXYWH(cx + col, cy + row, 1, 1), ink);
    }
    DrawText(px, size, itemText_[entry_][i], r.left + kCheckColumn, r.top + (r.Height() - kFontHeight) / 2, ink);
  }
}

}  // namespace platform
