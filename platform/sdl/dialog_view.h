#pragma once
// What a dialog with an edit line shows and how it answers keys and clicks,
// apart from any window: the controls of a template laid out in pixels, the
// edit line's text with its caret, input-method composition and scrolling,
// the focus moving between the edit line and the buttons, and the whole drawn
// into an 8-bit picture with the font service. The desktop back end puts it
// in a window of its own (sdl_dialog.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/utf8.h"

namespace platform::sdl {

class DialogView {
 public:
  // Colours of the picture (indices of Palette()).
  enum Colour : uint8_t { kFace, kText, kWhite, kShadow, kDarkShadow, kLight, kFocus, kGreyText };
  static ColorTable Palette();

  // `font` (may be null: no text is drawn) is sized by the view to the
  // template's point size.
  DialogView(const DialogTemplate& tmpl, Font* font);

  Size size() const { return size_; }

  std::string Text(int id) const;
  void SetText(int id, const std::string& utf8);

  // Focus: the edit line and the buttons, in template order.
  int FocusedId() const;
  bool EditFocused() const;
  void FocusNext(bool backwards);
  // The button Enter presses: the default button, else OK (1).
  int DefaultButton() const;
  // The button under a point of the client area, 0 when none; a click in
  // the edit line focuses it and puts the caret there.
  int ButtonAt(Point p) const;
  void Click(Point p);

  // Editing the focused edit line (nothing happens when it is not focused).
  void Insert(const std::string& utf8);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();
  // The input method's text being composed, shown at the caret; empty ends it.
  void SetComposition(const std::string& utf8);
  // Where the caret is, in client pixels (for the input method's window).
  Rect CaretRect() const;

  // The whole client area, width × height indices, rows top-down.
  void Render(std::vector<uint8_t>& pixels);

 private:
  struct Control {
    DialogControl::Kind kind;
    int id;
    Rect rect;                  // client pixels
    std::vector<uint32_t> text; // code points
  };
  Control* Edit();
  const Control* Edit() const;
  int TextWidth(const std::vector<uint32_t>& text, size_t from, size_t to) const;
  void KeepCaretVisible();
  void DrawText(std::vector<uint8_t>& px, const std::vector<uint32_t>& text, int x, int y, uint8_t ink, Rect clip);
  void FillRect(std::vector<uint8_t>& px, Rect r, uint8_t v) const;
  void Frame(std::vector<uint8_t>& px, Rect r, uint8_t topLeft, uint8_t bottomRight) const;

  Font* font_;
  Size size_;
  std::vector<Control> controls_;
  std::vector<int> focusable_;  // indices into controls_
  int focus_ = 0;               // index into focusable_
  size_t caret_ = 0;            // in code points of the edit line
  int scroll_ = 0;              // pixels of the edit line's text scrolled out on the left
  std::vector<uint32_t> composition_;
};

using ::platform::DecodeUtf8;
using ::platform::EncodeUtf8;

}  // namespace platform::sdl
