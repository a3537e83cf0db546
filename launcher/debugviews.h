#pragma once
// The debug menu's views: what a script author looks at while a script runs.
//
// "NOW FILE" opens a small second window, "ファイル", that lists the files
// the script last used (script, picture, data, music, voice and four effect
// lines). The engine draws the lines with its own glyphs into an 8-bit
// picture; every change of a name repaints it, closing the window hides it,
// and the command shows it again. The window passes keys and menu commands
// on to the main window, so the script keeps its keyboard while the list is
// up.
//
// The other views take over the main window until a key leaves them; the
// script is not running meanwhile (the command arrives inside a pass of the
// message pump and the view pumps on its own until it is left):
//   - the page view shows page 0-7 at (0, 0) in its full size until confirm;
//     a page without memory shows nothing new;
//   - the flag, register and array views write their tables into page 8 in
//     8 x 16 cells with a 16 x 16 font of their own (so a script's font
//     cannot garble them) and show page 8 through a colour table of their
//     own: black but for 2 (headings), 3 (row labels) and 4 (values).
// While a view is shown, paints show the view; the tick goes on stepping
// fades and animations into page 0 and the display palette, which the views
// leave alone: leaving a view shows page 0 through that palette at once.
// Each view waits for the release of the key that moved or left it, so the
// script's own input loop never sees it. A view command while a view is open
// is ignored.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "launcher/pages.h"
#include "launcher/text.h"
#include "platform/display.h"
#include "platform/windows.h"

namespace launcher {

class Engine;

// The lines of the file-name window, in the order it shows them.
enum class FileLine : uint8_t { Mes, Pic, Data, Music, Voice, Se1, Se2, Se3, Se4 };
inline constexpr size_t kFileLines = 9;

// Which view holds the main window.
enum class ViewKind : uint8_t { None, Page, Flags, Reg16, Reg32, Dim16 };

// Where a key moves the first entry `n` of a table view (0 when the key does
// not move that view). Flags: up/down by 16, left/right to the previous or
// next multiple of 464, within 0-1584. Array: up/down by 16, left/right by
// 232, within 0-176.
enum class ViewKey : uint8_t { Up, Down, Left, Right };
uint32_t MoveViewStart(ViewKind view, uint32_t n, ViewKey key);

class DebugViews final : private platform::WindowHandler {
 public:
  static constexpr uint32_t kFlagRows = 29, kFlagColumns = 16, kFlagLast = 1584, kFlagPage = 464;
  static constexpr uint32_t kDimRows = 29, kDimColumns = 8, kDimLast = 176, kDimPage = 232;
  // The colours of the table views.
  static constexpr uint8_t kHeadingColour = 2, kLabelColour = 3, kValueColour = 4;
  static constexpr platform::Size kCell{8, 16};
  // The file-name window: rows 20 pixels apart, labels at x 8, names at x 104, up to 24 bytes.
  static constexpr int32_t kFileRowHeight = 20, kFileTop = 6, kFileLabelX = 8, kFileNameX = 104;
  static constexpr size_t kFileNameCells = 24;
  static constexpr platform::Size kFileWindowSize{kFileNameX + int32_t{kFileNameCells} * 8 + 8,
                                                  kFileTop + int32_t{kFileLines} * kFileRowHeight + 2};
  static constexpr const char* kFileWindowTitle = "ファイル";

  explicit DebugViews(Engine& engine);
  ~DebugViews() override;
  DebugViews(const DebugViews&) = delete;
  DebugViews& operator=(const DebugViews&) = delete;

  // Opens the views' own font; false (with *why) when it cannot be loaded.
  bool Start(std::string* why);

  // A view command of the debug menu. Returns when the view was left (at
  // once for "NOW FILE").
  void Command(uint32_t id);

  // Paints the main window while a view holds it; false when none does.
  bool Paint(platform::Display8& display, const platform::PaintSession& session);
  ViewKind shown() const { return shown_; }
  // The first entry of the table view open now, or of the last one left.
  uint32_t viewStart() const { return start_; }

  // The file-name lines (names as the script gave them, code page 932).
  void SetFileName(FileLine line, std::string_view name);
  const std::string& fileName(FileLine line) const { return names_[static_cast<size_t>(line)]; }
  static std::string_view FileLabel(FileLine line);
  // The file-name window: 0 before the first "NOW FILE" (and after the end).
  platform::WindowId fileWindow() const { return fileWindow_; }
  // Its picture and colours as last drawn.
  const Page& filePicture() const { return filePicture_; }
  static platform::ColorTable FileColours();
  // The colour table the table views show page 8 through.
  static platform::ColorTable ViewColours();

 private:
  int64_t OnMessage(const platform::Message& msg) override;

  void ShowFileWindow();
  void DrawFileWindow();
  void ShowPageView(uint32_t page);
  void RunTableView(ViewKind view);
  void DrawTable(ViewKind view);
  // Text in cells from (x, y): each cell (8 wide, 16 for a two-byte
  // character) is filled with `background`, then the character is drawn
  // with shadow `background` in `colour`.
  void DrawCells(Page& page, int32_t x, int32_t y, std::string_view text, uint8_t colour, uint8_t background,
                 uint32_t style);
  // Pumps until input test `test` is false; false once the run has ended.
  bool WaitForRelease(uint32_t test);
  void Leave();

  Engine& engine_;
  TextPart glyphs_;
  bool busy_ = false;
  ViewKind shown_ = ViewKind::None;
  uint32_t shownPage_ = 0;
  uint32_t start_ = 0;
  std::array<std::string, kFileLines> names_;
  platform::WindowId fileWindow_ = 0;
  Page filePicture_;
};

}  // namespace launcher
