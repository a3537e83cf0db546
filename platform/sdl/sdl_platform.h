#pragma once
// The desktop back end: real windows through SDL2, the 8-bit picture shown
// through the colour table in the window surface, real time, SDL's message
// boxes, and drawing into windows of other programs (X11 previews and screen
// saver daemons).
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform::sdl {

// Starts SDL's video; null with `error` set when no display can be opened.
std::unique_ptr<Platform> CreateSdlPlatform(const CommonOptions& options, std::string* error);

}  // namespace platform::sdl
