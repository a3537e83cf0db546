/*
 * Lays out a dialog template in pixels and keeps the state for drawing it into a buffer of colour
 * indexes: the controls with their texts as code points, the indexes of the controls that take the
 * focus, which one has it, and the caret, scroll offset and composing text of the first edit
 * control. The key and mouse handlers change this state and call KeepCaretVisible so that the
 * scroll follows the caret. Render then redraws every control from scratch using the colours of
 * Palette. Text widths and drawing go through the indexed-control helpers with the font, which may
 * be null.
 */
#include "platform/sdl/dialog_view.h"

#include <algorithm>

#include "platform/indexed_controls.h"

namespace platform::sdl {
namespace {

constexpr int kEditPad = 3;  // pixels between the edit line's frame and its text

// Only edit lines and buttons are in the Tab order and react to clicks; text, groups and icons are
// skipped.
bool Focusable(DialogControl::Kind k) {
  return k == DialogControl::Kind::Edit || k == DialogControl::Kind::Button || k == DialogControl::Kind::DefaultButton;
}

// The font's pixel height for a point size on the dialogs' screen (96 dots an inch).
int PixelsFor(int points) { return std::max(8, (points * 96 + 36) / 72); }

}  // namespace

ColorTable DialogView::Palette() {
  // In the order of Colour: face, text, white, shadow, dark shadow, light, focus, grey text.
  return RgbTable({{212, 208, 200}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {64, 64, 64}, {232, 232, 232},
                   {10, 36, 106}, {128, 128, 128}});
}

DialogView::DialogView(const DialogTemplate& tmpl, Font* font) : font_(font) {
  size_ = DialogUnitsToPixels(tmpl.size);
  // When the font cannot take the size, font_ becomes null and the helpers work without a font; 9
  // points gives (9*96+36)/72 = 12 pixels.
  if (font_ && !font_->SetCellSize(PixelsFor(tmpl.pointSize))) font_ = nullptr;
  for (const DialogControl& c : tmpl.controls) {
    // The corner and the size are each converted as a pair of dialog units, so the Size's width
    // and height carry x and y.
    const Size at = DialogUnitsToPixels({c.rect.left, c.rect.top}), sz = DialogUnitsToPixels({c.rect.Width(), c.rect.Height()});
    controls_.push_back({c.kind, c.id, Rect::FromXYWH(at.width, at.height, sz.width, sz.height), DecodeUtf8(c.text)});
    // focusable_ holds indexes into controls_ in template order, which is also the Tab order.
    if (Focusable(c.kind)) focusable_.push_back(static_cast<int>(controls_.size()) - 1);
  }
  // The dialog opens with the edit line focused and its caret at the end.
  for (size_t i = 0; i < focusable_.size(); ++i)
    if (controls_[focusable_[i]].kind == DialogControl::Kind::Edit) {
      // focus_ indexes focusable_, not controls_; without an edit line it keeps its initial value.
      focus_ = static_cast<int>(i);
      break;
    }
  if (Control* e = Edit()) caret_ = e->text.size();
}

// Only the first edit control is found; the caret, scroll and composition belong to it.
DialogView::Control* DialogView::Edit() {
  for (Control& c : controls_)
    if (c.kind == DialogControl::Kind::Edit) return &c;
  return nullptr;
}

const DialogView::Control* DialogView::Edit() const { return const_cast<DialogView*>(this)->Edit(); }

// The first control with the id wins; with none the text is empty.
std::string DialogView::Text(int id) const {
  for (const Control& c : controls_)
    if (c.id == id) return EncodeUtf8(c.text);
  return "";
}

// Every control with the id is updated; for an edit line the caret goes to the end and scrolling
// starts again from the left.
void DialogView::SetText(int id, const std::string& utf8) {
  for (Control& c : controls_) {
    if (c.id != id) continue;
    c.text = DecodeUtf8(utf8);
    if (c.kind == DialogControl::Kind::Edit) {
      caret_ = c.text.size();
      scroll_ = 0;
      KeepCaretVisible();
    }
  }
}

// 0 when nothing can take the focus.
int DialogView::FocusedId() const { return focusable_.empty() ? 0 : controls_[focusable_[focus_]].id; }

bool DialogView::EditFocused() const {
  return !focusable_.empty() && controls_[focusable_[focus_]].kind == DialogControl::Kind::Edit;
}

void DialogView::FocusNext(bool backwards) {
  if (focusable_.empty()) return;
  const int n = static_cast<int>(focusable_.size());
  // Adding n-1 steps back without a negative remainder: with 3 focusable controls and focus 0,
  // backwards gives (0+2)%3 = 2. A composition in progress is dropped when the focus moves.
  focus_ = (focus_ + (backwards ? n - 1 : 1)) % n;
  composition_.clear();
}

int DialogView::DefaultButton() const {
  for (const Control& c : controls_)
    if (c.kind == DialogControl::Kind::DefaultButton) return c.id;
  // kBoxOk when the template has no default button, so a command id is always returned.
  return kBoxOk;
}

// 0 when the point is on no button; where buttons overlap, the first in template order wins.
int DialogView::ButtonAt(Point p) const {
  for (const Control& c : controls_)
    if ((c.kind == DialogControl::Kind::Button || c.kind == DialogControl::Kind::DefaultButton) && c.rect.Contains(p)) return c.id;
  return 0;
}

void DialogView::Click(Point p) {
  for (size_t i = 0; i < focusable_.size(); ++i) {
    const Control& c = controls_[focusable_[i]];
    if (!c.rect.Contains(p)) continue;
    focus_ = static_cast<int>(i);
    if (c.kind == DialogControl::Kind::Edit) {
      // The caret goes to the character boundary nearest the click.
      const int x = p.x - (c.rect.left + kEditPad) + scroll_;
      size_t best = 0;
      // Starting from boundary 0 with distance |x| and taking only strictly smaller distances, a
      // click exactly between two boundaries goes to the left one. Example: boundary widths 0, 6,
      // 12 and x=8 give distances 8, 2, 4, so the caret goes to 1.
      int bestDistance = x < 0 ? -x : x;
      for (size_t k = 1; k <= c.text.size(); ++k) {
        const int d = std::abs(TextWidth(c.text, 0, k) - x);
        if (d < bestDistance) {
          best = k;
          bestDistance = d;
        }
      }
      caret_ = best;
      KeepCaretVisible();
    }
    // Only the first focusable control under the point is taken; a click elsewhere changes
    // nothing.
    return;
  }
}

void DialogView::Insert(const std::string& utf8) {
  Control* e = Edit();
  if (!e || !EditFocused()) return;
  std::vector<uint32_t> add = DecodeUtf8(utf8);
  // The caret counts code points: inserting "ab" at caret 1 of "xy" gives "xaby" with the caret at
  // 3.
  e->text.insert(e->text.begin() + static_cast<ptrdiff_t>(caret_), add.begin(), add.end());
  caret_ += add.size();
  composition_.clear();
  KeepCaretVisible();
}

void DialogView::Backspace() {
  Control* e = Edit();
  if (!e || !EditFocused() || caret_ == 0) return;
  // The pre-decrement removes the code point left of the caret and leaves the caret on the same
  // boundary.
  e->text.erase(e->text.begin() + static_cast<ptrdiff_t>(--caret_));
  KeepCaretVisible();
}

void DialogView::Delete() {
  Control* e = Edit();
  // Removes the code point right of the caret; at the end of the text nothing happens.
  if (!e || !EditFocused() || caret_ >= e->text.size()) return;
  e->text.erase(e->text.begin() + static_cast<ptrdiff_t>(caret_));
  KeepCaretVisible();
}

// Moves only while the edit line has the focus, but the scroll is checked again in every case.
void DialogView::Left() {
  if (EditFocused() && caret_ > 0) --caret_;
  KeepCaretVisible();
}

void DialogView::Right() {
  const Control* e = Edit();
  if (e && EditFocused() && caret_ < e->text.size()) ++caret_;
  KeepCaretVisible();
}

void DialogView::Home() {
  if (EditFocused()) caret_ = 0;
  KeepCaretVisible();
}

void DialogView::End() {
  const Control* e = Edit();
  if (e && EditFocused()) caret_ = e->text.size();
  KeepCaretVisible();
}

// The composing text is shown at the caret but joins the text only through Insert, which clears
// it.
void DialogView::SetComposition(const std::string& utf8) {
  composition_ = DecodeUtf8(utf8);
  KeepCaretVisible();
}

int DialogView::TextWidth(const std::vector<uint32_t>& text, size_t from, size_t to) const {
  return IndexedTextWidth(font_, text, from, to);
}

// The edit line scrolls by itself so that the caret (with what is being
// composed) stays inside it.
void DialogView::KeepCaretVisible() {
  const Control* e = Edit();
  if (!e) return;
  // room is the inner width less both pads and one pixel for the caret, at least 1. Example: a
  // 100-pixel line gives 93; with the caret at 120 and scroll 0, scroll becomes 27.
  const int room = std::max(1, e->rect.Width() - 2 * kEditPad - 1);
  const int caretX = TextWidth(e->text, 0, caret_) + TextWidth(composition_, 0, composition_.size());
  if (caretX - scroll_ > room) scroll_ = caretX - room;
  // A caret left of the view scrolls it back so that the caret sits at the left edge.
  if (caretX - scroll_ < 0) scroll_ = caretX;
  scroll_ = std::max(0, scroll_);
}

Rect DialogView::CaretRect() const {
  const Control* e = Edit();
  if (!e) return {};
  // The caret's place here is its boundary in the text as it stands, before any composing text;
  // the height is the line's less 4, at least 4.
  const int x = e->rect.left + kEditPad + TextWidth(e->text, 0, caret_) - scroll_;
  return Rect::FromXYWH(x, e->rect.top + 2, 1, std::max(4, e->rect.Height() - 4));
}

void DialogView::FillRect(std::vector<uint8_t>& px, Rect r, uint8_t v) const { FillIndexed(px, size_, r, v); }

void DialogView::Frame(std::vector<uint8_t>& px, Rect r, uint8_t topLeft, uint8_t bottomRight) const {
  FrameIndexed(px, size_, r, topLeft, bottomRight);
}

void DialogView::DrawText(std::vector<uint8_t>& px, const std::vector<uint32_t>& text, int x, int y, uint8_t ink, Rect clip) {
  DrawIndexedText(font_, px, size_, text, x, y, ink, clip);
}

void DialogView::Render(std::vector<uint8_t>& px) {
  // One byte a pixel, row by row, reset to the face colour each time so that every control is
  // drawn from nothing.
  px.assign(static_cast<size_t>(size_.width) * size_.height, kFace);
  // Without a font a 12-pixel line is assumed.
  const int lineHeight = font_ ? font_->ascent() + font_->descent() : 12;
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control& c = controls_[i];
    const bool focused = !focusable_.empty() && focusable_[focus_] == static_cast<int>(i);
    switch (c.kind) {
      case DialogControl::Kind::Group: {
        // An etched frame with its caption over the top line.
        const int top = c.rect.top + lineHeight / 2;
        // Two frames one pixel apart, grey then white, make the etched line.
        Frame(px, {c.rect.left, top, c.rect.right - 1, c.rect.bottom - 1}, kShadow, kShadow);
        Frame(px, {c.rect.left + 1, top + 1, c.rect.right, c.rect.bottom}, kWhite, kWhite);
        const int w = TextWidth(c.text, 0, c.text.size());
        // The face colour is filled behind the caption so that the frame line does not run through
        // it.
        FillRect(px, Rect::FromXYWH(c.rect.left + 6, c.rect.top, w + 4, lineHeight), kFace);
        DrawText(px, c.text, c.rect.left + 8, c.rect.top, kText, c.rect);
        break;
      }
      case DialogControl::Kind::Text:
        DrawText(px, c.text, c.rect.left, c.rect.top, kText, c.rect);
        break;
      case DialogControl::Kind::Edit: {
        FillRect(px, c.rect, kWhite);
        Frame(px, c.rect, kShadow, kLight);
        Frame(px, {c.rect.left + 1, c.rect.top + 1, c.rect.right - 1, c.rect.bottom - 1}, kDarkShadow, kFace);
        const Rect inside{c.rect.left + 2, c.rect.top + 2, c.rect.right - 2, c.rect.bottom - 2};
        // The text is centred vertically, but never placed above the control's top.
        const int textY = c.rect.top + std::max(0, (c.rect.Height() - lineHeight) / 2);
        const int x0 = c.rect.left + kEditPad - scroll_;
        // The text is split at the caret so that the composing text can be drawn between the two
        // halves.
        std::vector<uint32_t> before(c.text.begin(), c.text.begin() + static_cast<ptrdiff_t>(caret_));
        std::vector<uint32_t> after(c.text.begin() + static_cast<ptrdiff_t>(caret_), c.text.end());
        DrawText(px, before, x0, textY, kText, inside);
        int x = x0 + TextWidth(before, 0, before.size());
        if (!composition_.empty()) {
          // The text being composed, underlined, at the caret.
          const int w = TextWidth(composition_, 0, composition_.size());
          DrawText(px, composition_, x, textY, kFocus, inside);
          FillRect(px, Rect::FromXYWH(x, textY + lineHeight - 1, w, 1).Intersect(inside), kFocus);
          x += w;
        }
        DrawText(px, after, x, textY, kText, inside);
        // The caret bar is drawn only in the focused edit line, after any composing text, and
        // clipped to the inside.
        if (focused) FillRect(px, Rect::FromXYWH(x, textY, 1, lineHeight).Intersect(inside), kText);
        break;
      }
      case DialogControl::Kind::Button:
      case DialogControl::Kind::DefaultButton: {
        Rect r = c.rect;
        // The default button and the focused button get an extra outline in the text colour, and
        // the bevel moves one pixel in.
        if (c.kind == DialogControl::Kind::DefaultButton || focused) {
          Frame(px, r, kText, kText);
          r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        Frame(px, r, kWhite, kDarkShadow);
        Frame(px, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kLight, kShadow);
        const int w = TextWidth(c.text, 0, c.text.size());
        DrawText(px, c.text, r.left + (r.Width() - w) / 2, r.top + (r.Height() - lineHeight) / 2, kText, r);
        if (focused) {
          // A dotted focus rectangle inside the button.
          const Rect f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
          // Every other pixel along each edge gives the dotted look.
          for (int xx = f.left; xx < f.right; xx += 2) {
            FillRect(px, Rect::FromXYWH(xx, f.top, 1, 1), kText);
            FillRect(px, Rect::FromXYWH(xx, f.bottom - 1, 1, 1), kText);
          }
          for (int yy = f.top; yy < f.bottom; yy += 2) {
            FillRect(px, Rect::FromXYWH(f.left, yy, 1, 1), kText);
            FillRect(px, Rect::FromXYWH(f.right - 1, yy, 1, 1), kText);
          }
        }
        break;
      }
      // Icons are not drawn here.
      case DialogControl::Kind::Icon:
        break;
    }
  }
}

}  // namespace platform::sdl
