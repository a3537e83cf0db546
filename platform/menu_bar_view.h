#pragma once
// A window's menu bar apart from any window: the strip of top-level entries,
// the pop-up of the open entry with its items, separators and check marks,
// where a point falls, and how keys and the mouse move through it. It draws
// into 8-bit pictures with the font service; a back end shows the strip
// above the window's client area and the pop-up over the client area.
//
// Coordinates: the strip's top-left is (0, 0); the client area starts at
// y = kHeight, so a pop-up hangs from y = kHeight.
//
// Keys (virtual keys): F10, or Alt pressed and released alone, enters the
// bar on its first entry and leaves it again; Left and Right move between
// entries (wrapping), also with a pop-up open; Down, Up or Enter open the
// entry's pop-up on its first item; Up and Down move within it (wrapping,
// over separators); Enter chooses the item; Escape closes the pop-up, then
// leaves the bar. Mouse: a press on an entry opens its pop-up or, when it is
// open, closes it; moving over entries and items while a pop-up is open
// follows the pointer; releasing the button on an item chooses it; a press
// anywhere else closes the menu.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/windows.h"

namespace platform {

class MenuBarView {
 public:
  // Colours of the pictures (indices of Palette()).
  enum Colour : uint8_t { kFace, kText, kHighlight, kHighlightText, kWhite, kLight, kShadow, kDarkShadow };
  static ColorTable Palette();

  static constexpr int kHeight = 20;      // the strip
  static constexpr int kFontHeight = 12;  // the labels' character cell
  static constexpr int kItemHeight = 18;
  static constexpr int kSeparatorHeight = 8;
  static constexpr int kPopupFrame = 3;

  // `font` (may be null: labels are measured at 6 pixels a character and not
  // drawn) is sized by the view. `width` is the strip's width.
  MenuBarView(MenuBar bar, Font* font, int width);

  // A new model (check marks changed, items replaced). An open pop-up stays
  // open when its entry still exists; a selection past the end is dropped.
  void SetMenu(MenuBar bar);
  const MenuBar& menu() const { return bar_; }
  int width() const { return width_; }
  // The window changed its width (a framed window went full screen).
  void SetWidth(int width) { width_ = std::max(0, width); }

  // ---- layout
  int entryCount() const { return static_cast<int>(bar_.popups.size()); }
  Rect EntryRect(int entry) const;   // empty for a number that is no entry
  Rect PopupRect() const;            // the open pop-up; empty when none is open
  Rect ItemRect(int item) const;     // an item of the open pop-up

  struct Hit {
    enum class Kind { Outside, Bar, Entry, Popup, Item };
    Kind kind = Kind::Outside;
    int index = -1;  // the entry or item
    friend bool operator==(const Hit&, const Hit&) = default;
  };
  // Bar: the strip beside the entries; Popup: the pop-up's frame or a separator.
  Hit HitTest(Point p) const;

  // ---- state
  enum class State { Idle, Bar, Open };
  State state() const { return state_; }
  bool active() const { return state_ != State::Idle; }
  int entry() const { return state_ == State::Idle ? -1 : entry_; }
  int item() const { return state_ == State::Open ? item_ : -1; }

  // What an input did. `used`: it belongs to the menu and the program does
  // not see it. `command`: an item was chosen (the menu is left).
  struct Outcome {
    bool used = false;
    std::optional<uint32_t> command;
  };
  Outcome KeyDown(uint32_t virtualKey);
  Outcome KeyUp(uint32_t virtualKey);
  Outcome MouseDown(Point p);
  Outcome MouseUp(Point p);
  Outcome MouseMove(Point p);
  // The window lost the keyboard: the menu is left.
  void Cancel();

  // ---- pictures, rows top-down
  void RenderBar(std::vector<uint8_t>& px) const;    // width() × kHeight
  void RenderPopup(std::vector<uint8_t>& px) const;  // PopupRect()'s size; empty when none is open

 private:
  bool Separator(int entry, int item) const;
  int FirstItem(int entry) const;
  int StepItem(int from, int step) const;
  void Open(int entry, bool selectFirst);
  void Leave();
  void EnterOrLeave();
  Outcome Choose(int item);
  int TextWidth(const std::vector<uint32_t>& text) const;
  void DrawText(std::vector<uint8_t>& px, Size size, const std::vector<uint32_t>& text, int x, int y, uint8_t ink) const;
  void Layout();

  MenuBar bar_;
  Font* font_;
  int width_;
  // Labels as code points, and where each entry lies on the strip.
  std::vector<std::vector<uint32_t>> entryText_;
  std::vector<std::vector<std::vector<uint32_t>>> itemText_;
  std::vector<Rect> entryRect_;
  std::vector<int> popupWidth_;
  State state_ = State::Idle;
  int entry_ = 0;
  int item_ = -1;
  bool altAlone_ = false;   // Alt is down and no other key came since
  bool pressUsed_ = false;  // the mouse button went down on the menu
};

}  // namespace platform
