#pragma once
// A dialog that holds an edit line, shown by the desktop back end as a real
// window of its own, modal over its owner: caption, group boxes, texts, the
// edit line with its caret and the input method's composition, buttons.
// Typing goes through SDL's text input; Backspace, Delete, the arrows, Home,
// End and Ctrl+V edit; Enter presses the default button (the focused one when
// a button has the focus), Escape is the command 2, Tab moves the focus, the
// mouse presses buttons, the close box is OnSysCommand(Close).
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace platform::sdl {

// Shows a message box owned by a window; its answer.
using OwnedBox = std::function<int(SDL_Window* owner, const std::string& text, const std::string& caption, BoxButtons, BoxIcon)>;

// Runs the dialog until its handler ends it; its end code, or nullopt when
// the window cannot be made.
std::optional<int> RunDialogWindow(const DialogTemplate& tmpl, SDL_Window* owner, DialogHandler& handler, FontService& fonts,
                                   const OwnedBox& box);

// Whether a dialog needs a window of its own (it holds an edit line).
bool NeedsDialogWindow(const DialogTemplate& tmpl);

}  // namespace platform::sdl
