/*
 * Runs a dialog that holds an edit line in a window of its own, modal over its owner, until its
 * handler ends it. RunDialogWindow sizes a hidden window to a DialogView and lets the handler fill
 * it through WindowHost. It then waits on SDL events: those of the dialog edit the view or become
 * handler commands, and those of other windows are kept. WindowHost's dirty flag, set by text
 * changes, message boxes and handled events, makes the loop render the view and move the input
 * method's rectangle before the next wait. The loop ends only once End has stored a code.
 */
#include "platform/sdl/sdl_dialog.h"

#include <memory>
#include <vector>

#include "platform/sdl/dialog_view.h"
#include "platform/sdl/sdl_support.h"

namespace platform::sdl {
namespace {

// The dialog as its handler sees it.
class WindowHost final : public DialogHost {
 public:
  WindowHost(SDL_Window* window, DialogView& view, const OwnedBox& box) : window_(window), view_(view), box_(box) {}
  Rect WindowRect() override {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return Rect::FromXYWH(x, y, w, h);
  }
  void Move(Point p) override { SDL_SetWindowPosition(window_, p.x, p.y); }
  void End(int result) override {
    // Only the first end code counts; a later End, for example from a close box handled after a
    // command ended the dialog, leaves it as it is.
    if (!result_) result_ = result;
  }
  std::string ControlText(int id) override { return view_.Text(id); }
  void SetControlText(int id, const std::string& text) override {
    view_.SetText(id, text);
    dirty = true;
  }
  int MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) override {
    // Without a box function the answer is OK, as if the box had been answered at once.
    int answer = box_ ? box_(window_, text, caption, buttons, icon) : kBoxOk;
    // The dialog is presented again after the box has closed.
    dirty = true;
    return answer;
  }

  // Empty until End; the event loop runs while it is.
  std::optional<int> result_;
  // Starts true, so the first pass of the loop draws the dialog before any event.
  bool dirty = true;

 private:
  SDL_Window* window_;
  DialogView& view_;
  const OwnedBox& box_;
};

void Present(SDL_Window* window, DialogView& view) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  std::vector<uint8_t> pixels;
  view.Render(pixels);
  const ColorTable colours = DialogView::Palette();
  uint32_t lut[256];
  // Palette indices are mapped to the surface's format on every present, so a surface whose format
  // changed is still drawn right.
  for (int i = 0; i < 256; ++i) lut[i] = SDL_MapRGB(surface->format, colours[i].r, colours[i].g, colours[i].b);
  const Size size = view.size();
  IndexedView src{pixels.data(), size.width, size.height, size.width, false};
  // A surface that needs a lock it cannot get keeps its old picture until the next present.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  ConvertIndexed(src, {0, 0}, Rect::FromSize(size), lut, surface->format->BytesPerPixel, static_cast<uint8_t*>(surface->pixels),
                 surface->pitch, {surface->w, surface->h});
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window);
}

void PlaceInputMethod(const DialogView& view) {
  const Rect c = view.CaretRect();
  // A caret of zero width still gives the input method a rectangle one pixel wide.
  SDL_Rect r{c.left, c.top, std::max(1, c.Width()), c.Height()};
  SDL_SetTextInputRect(&r);
}

}  // namespace

bool NeedsDialogWindow(const DialogTemplate& tmpl) {
  for (const DialogControl& c : tmpl.controls)
    if (c.kind == DialogControl::Kind::Edit) return true;
  return false;
}

std::optional<int> RunDialogWindow(const DialogTemplate& tmpl, SDL_Window* owner, DialogHandler& handler, FontService& fonts,
                                   const OwnedBox& box) {
  std::unique_ptr<Font> font = fonts.Open(tmpl.font);
  DialogView view(tmpl, font.get());
  const Size size = view.size();
  // Hidden until OnInit has set the texts, so the first frame shown already has them.
  SDL_Window* window = SDL_CreateWindow(tmpl.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                        SDL_WINDOW_HIDDEN);
  if (!window) return std::nullopt;
  if (owner) SDL_SetWindowModalFor(window, owner);
  const Uint32 id = SDL_GetWindowID(window);
  WindowHost host(window, view, box);
  handler.OnInit(host);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  // Text input is turned off at the end only when it was off before the dialog.
  const bool typing = SDL_IsTextInputActive();
  SDL_StartTextInput();
  PlaceInputMethod(view);
  // Events of other windows wait until the dialog has ended.
  std::vector<SDL_Event> others;
  int pressed = 0;  // the button the left mouse button went down on
  auto command = [&](int cmd) {
    handler.OnCommand(host, cmd);
    host.dirty = true;
  };
  while (!host.result_) {
    if (host.dirty) {
      Present(window, view);
      PlaceInputMethod(view);
      host.dirty = false;
    }
    SDL_Event e;
    // A timeout only goes back to the top of the loop.
    if (!SDL_WaitEventTimeout(&e, 250)) continue;
    Uint32 target = 0;
    switch (e.type) {
      case SDL_WINDOWEVENT: target = e.window.windowID; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: target = e.key.windowID; break;
      case SDL_TEXTINPUT: target = e.text.windowID; break;
      case SDL_TEXTEDITING: target = e.edit.windowID; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: target = e.button.windowID; break;
      case SDL_MOUSEMOTION: target = e.motion.windowID; break;
      case SDL_QUIT:
        // The session ends: as the close box; the program sees it too.
        others.push_back(e);
        handler.OnSysCommand(host, SysCmd::Close);
        continue;
      default: continue;
    }
    if (target != id) {
      // Motion of other windows is dropped; their other events wait in arrival order.
      if (e.type != SDL_MOUSEMOTION) others.push_back(e);
      continue;
    }
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          handler.OnSysCommand(host, SysCmd::Close);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN) {
          host.dirty = true;
        }
        break;
      case SDL_TEXTINPUT:
        view.Insert(e.text.text);
        host.dirty = true;
        break;
      case SDL_TEXTEDITING:
        view.SetComposition(e.edit.text);
        host.dirty = true;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        host.dirty = true;
        switch (k) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER: {
            const int focused = view.FocusedId();
            // With the edit line focused, or no button focused (id 0 or less), Enter presses the
            // default button; a focused button id 5 presses 5.
            command(view.EditFocused() || focused <= 0 ? view.DefaultButton() : focused);
            break;
          }
          case SDLK_ESCAPE: command(kBoxCancel); break;
          case SDLK_TAB: view.FocusNext((e.key.keysym.mod & KMOD_SHIFT) != 0); break;
          case SDLK_BACKSPACE: view.Backspace(); break;
          case SDLK_DELETE: view.Delete(); break;
          case SDLK_LEFT: view.Left(); break;
          case SDLK_RIGHT: view.Right(); break;
          case SDLK_HOME: view.Home(); break;
          case SDLK_END: view.End(); break;
          case SDLK_SPACE:
            if (!view.EditFocused() && view.FocusedId() > 0) command(view.FocusedId());
            break;
          case SDLK_v:
            if (ctrl && SDL_HasClipboardText()) {
              char* clip = SDL_GetClipboardText();
              std::string text = clip ? clip : "";
              SDL_free(clip);
              // Only the first line of the clipboard is inserted: "ab\ncd" inserts "ab".
              view.Insert(text.substr(0, text.find_first_of("\r\n")));
            }
            break;
          default: break;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          // Found before Click, which may move the focus or the caret.
          pressed = view.ButtonAt({e.button.x, e.button.y});
          view.Click({e.button.x, e.button.y});
          host.dirty = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          // A button is pressed only when the left button comes up over the same button it went
          // down on.
          if (pressed && view.ButtonAt({e.button.x, e.button.y}) == pressed) command(pressed);
          pressed = 0;
        }
        break;
      default: break;
    }
  }
  if (!typing) SDL_StopTextInput();
  SDL_DestroyWindow(window);
  // Replayed after the window is destroyed, in the order they came, for the program's own event
  // loop.
  for (SDL_Event& e : others) SDL_PushEvent(&e);
  return host.result_;
}

}  // namespace platform::sdl
