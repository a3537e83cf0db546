/*
 * Picks the back end: SDL when it is built in, not refused by the headless option and a display is
 * named; otherwise the headless one, which fails on a sound problem or a box log that cannot be
 * opened.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

#ifdef OXA_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace platform {

std::unique_ptr<Platform> CreatePlatform(const CommonOptions& options, std::string* error) {
  // A variable that is set but empty counts as no display.
  bool display = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                 (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
#ifdef OXA_HAVE_SDL
  if (!options.headless && display) return sdl::CreateSdlPlatform(options, error);
#else
  (void)display;
#endif
  auto headless = std::make_unique<headless::HeadlessPlatform>(options);
  if (const std::string& problem = headless->headlessSound().problem(); !problem.empty()) {
    if (error) *error = problem;
    return nullptr;
  }
  if (!options.boxLog.empty() && !headless->OpenBoxLog(options.boxLog, error)) return nullptr;
  return headless;
}

}  // namespace platform
