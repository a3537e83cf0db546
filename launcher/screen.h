#pragma once
// The launcher's screen: the pages, the display palette and its fades, and
// the subcommands that work on them: pictures (8), palette commands (9) and
// block transfers (10). The window is painted from page 0 through the
// display's current palette; every palette change repaints the window.
#include <cstdint>
#include <functional>
#include <string_view>

#include "formats/lzss.h"
#include "launcher/archives.h"
#include "launcher/arguments.h"
#include "launcher/display_state.h"
#include "launcher/fade.h"
#include "launcher/memory.h"
#include "launcher/pages.h"
#include "launcher/services.h"
#include "launcher/variables.h"
#include "platform/display.h"

namespace launcher {

inline constexpr uint16_t kControlPicturePalette = 0x01;  // pictures and palette commands restore the script palette
inline constexpr uint16_t kControlSavePalette = 0x02;     // palette commands begin by saving it
inline constexpr uint16_t kControlAnimate = 0x04;         // the sprite animator runs
inline constexpr uint32_t kFadeSpeed = 16;

struct ScreenHooks {
  // Repaints the whole window at once (a palette change, a dissolve step).
  std::function<void()> repaint;
  // One pass of the message pump that waits for time or input; false once the run has ended.
  std::function<bool()> wait;
  // Lets `ms` milliseconds pass while the window goes on working (the dissolve's steps).
  std::function<void(uint32_t ms)> pause;
};

class Screen {
 public:
  static constexpr uint32_t kDissolveStepMs = 8;

  Screen(DisplayState& display, Variables& variables, ScriptMemory& memory, ArchiveSet& archives,
         FatalReporter& fatal, bool gp8Pictures, ScreenHooks hooks);

  // Subcommands 8, 9 and 10; false after a fatal report or once the run has ended.
  bool Picture(const ScriptArguments& args);
  bool PaletteCommand(const ScriptArguments& args);
  bool Transfer(const ScriptArguments& args);

  // The tick's work: one step of a running fade.
  void Tick();
  // Draws page 0 into the window through the current palette.
  void Paint(platform::Display8& display, const platform::PaintSession& session) const;

  Pages& pages() { return pages_; }
  DisplayPalette& palette() { return palette_; }
  // The page text and pictures go to (16-bit system variable 1), or a fatal
  // report naming it when it lies past the table.
  bool TextPage(uint32_t* page);
  // A page number from a script, or a fatal report naming it.
  bool CheckPage(uint32_t page);
  // Shows the part of `r` that lies on `page` when that is page 0.
  void Show(uint32_t page, const platform::Rect& r);
  // Entries first .. first + count - 1 take their target at once; the window repaints.
  void SetAtOnce(int64_t first, int64_t count);
  // The "PIC FILE" line of the debug views.
  std::string_view pictureName() const { return pictureName_; }

 private:
  bool WaitForFade();
  void FillGrey(int64_t first, int64_t count, uint8_t v);

  DisplayState& display_;
  Variables& variables_;
  ScriptMemory& memory_;
  ArchiveSet& archives_;
  FatalReporter& fatal_;
  bool gp8_;
  ScreenHooks hooks_;
  Pages pages_;
  DisplayPalette palette_;
  formats::LzssDecoder decoder_;
  std::string pictureName_;
};

}  // namespace launcher
