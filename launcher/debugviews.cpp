/*
 * Carries out the debug menu's view commands and keeps the file-name window. Command runs one view
 * at a time under a busy flag. The page and table views set shown_ and then pump the engine
 * themselves until confirm or cancel. Meanwhile Paint, which the engine's painter asks first,
 * draws whatever shown_ names. The table views draw into the debug page with a TextPart of their
 * own, and the file-name window draws the kept names into filePicture_, which its own OnMessage
 * paints.
 */
#include "launcher/debugviews.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "launcher/engine.h"
#include "launcher/menus.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

using platform::MsgType;
using platform::Rect;

// Input test numbers as Engine::InputTest takes them: confirm leaves the page view, cancel leaves
// a table view.
constexpr uint32_t kViewConfirmTest = 0, kViewCancelTest = 1;
// Input tests 2-5 in the order of ViewKey.
constexpr uint32_t kViewMoveTests[] = {2, 3, 4, 5};

// The lines of the file-name window and what they hold before a file was used.
constexpr std::string_view kFileLineLabels[kFileLines] = {
    "MES FILE", "PIC FILE", "DATA FILE", "MUSIC FILE", "VOICE FILE", "SE1 FILE", "SE2 FILE", "SE3 FILE", "SE4 FILE"};
// What names_ holds for each line until SetFileName replaces it, in FileLine order like the
// labels.
constexpr std::string_view kFileLineStart[kFileLines] = {
    "********.MES", "********.GP8", "********.***", "********.WAV", "********.WAV",
    "********.WAV", "********.WAV", "********.WAV", "********.WAV"};

// The 16-byte buffer fits the widest format used here, eight hex digits plus the end byte;
// snprintf cuts anything longer.
std::string ViewNumber(const char* format, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void FillViewPage(Page& page, uint8_t colour) { std::fill(page.bits.begin(), page.bits.end(), colour); }

}  // namespace

// Works in int64_t so that a step below 0 is clamped rather than wrapped. Flags from 500: Up gives
// 484, Left 464, Right 928; from 1500, Right gives 1856, clamped to 1584. Array from 100: Right
// gives 332, clamped to 176; Up from 0 gives -16, clamped to 0.
uint32_t MoveViewStart(ViewKind view, uint32_t n, ViewKey key) {
  const bool flags = view == ViewKind::Flags;
  if (!flags && view != ViewKind::Dim16) return 0;
  const int64_t last = flags ? DebugViews::kFlagLast : DebugViews::kDimLast;
  int64_t to = n;
  switch (key) {
    case ViewKey::Up: to -= 16; break;
    case ViewKey::Down: to += 16; break;
    case ViewKey::Left:
      if (flags) {
        // From an exact multiple such as 928 this goes a whole page back to 464, since 927 / 464
        // is 1; from 0, -1 / 464 truncates toward zero to 0.
        to = (to - 1) / DebugViews::kFlagPage * DebugViews::kFlagPage;  // the previous multiple (0 from 0)
      } else {
        to -= DebugViews::kDimPage;
      }
      break;
    case ViewKey::Right:
      // Right goes on to the next multiple even from one already reached: 464 gives 928.
      to = flags ? (to / DebugViews::kFlagPage + 1) * DebugViews::kFlagPage : to + DebugViews::kDimPage;
      break;
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(to, 0, last));
}

// The views' TextPart shares the engine's screen and variables but is started on its own. The file
// picture is sized to the window's client area, with every pixel 0, the window's face colour.
DebugViews::DebugViews(Engine& engine)
    : engine_(engine), glyphs_(*engine.screen(), engine.variables(), engine, engine.platform().fonts()) {
  for (size_t i = 0; i < kFileLines; ++i) names_[i] = kFileLineStart[i];
  filePicture_.width = kFileWindowSize.width;
  filePicture_.height = kFileWindowSize.height;
  filePicture_.bits.assign(static_cast<size_t>(filePicture_.width) * static_cast<size_t>(filePicture_.height), 0);
}

DebugViews::~DebugViews() {
  if (fileWindow_ != 0) engine_.platform().windows().Destroy(fileWindow_);
}

// Engine start-up fails when this does, so no table view is ever drawn without the views' font.
bool DebugViews::Start(std::string* why) { return glyphs_.Start(why); }

std::string_view DebugViews::FileLabel(FileLine line) { return kFileLineLabels[static_cast<size_t>(line)]; }

// Every entry not set stays all zero, so only indices 2, 3 and 4 differ from index 0, the
// background DrawTable clears to.
platform::ColorTable DebugViews::ViewColours() {
  platform::ColorTable t{};
  t[kHeadingColour] = {255, 255, 0, 0};  // blue, green, red: (0, 255, 255)
  t[kLabelColour] = {0, 255, 255, 0};    // (255, 255, 0)
  t[kValueColour] = {254, 254, 254, 0};
  return t;
}

// The indices match DrawFileWindow: the picture clears to 0, labels are drawn in 1 and names in 2.
platform::ColorTable DebugViews::FileColours() {
  platform::ColorTable t{};
  t[0] = {224, 224, 224, 0};  // the window's face
  t[1] = {128, 0, 0, 0};      // labels: dark blue
  t[2] = {0, 0, 0, 0};        // names
  return t;
}

// ---------------------------------------------------------------- commands

void DebugViews::Command(uint32_t id) {
  // A view pumps messages until it is left, so another menu command can reach Command through
  // Engine::OnCommand while one is open; busy_ makes it drop that command.
  if (busy_) return;
  busy_ = true;
  if (id == command::kNowFile) {
    ShowFileWindow();
  } else if (id == command::kViewFlag) {
    RunTableView(ViewKind::Flags);
  } else if (id == command::kView16BitReg) {
    RunTableView(ViewKind::Reg16);
  } else if (id == command::kView32BitReg) {
    RunTableView(ViewKind::Reg32);
  } else if (id == command::kView16BitDim) {
    RunTableView(ViewKind::Dim16);
  } else {
    // Page commands: the id's position in kViewPage is the page number shown.
    const auto* at = std::find(std::begin(command::kViewPage), std::end(command::kViewPage), id);
    if (at != std::end(command::kViewPage)) ShowPageView(static_cast<uint32_t>(at - std::begin(command::kViewPage)));
  }
  busy_ = false;
}

bool DebugViews::WaitForRelease(uint32_t test) {
  while (engine_.InputTest(test)) {
    if (!engine_.PumpOnce(PumpMode::Wait)) return false;
  }
  return true;
}

// Clearing shown_ first lets the repaint go to the engine's own painter, so page 0 shows again.
void DebugViews::Leave() {
  shown_ = ViewKind::None;
  if (TextPart* text = engine_.text()) text->ResetColours();
  engine_.display().ShowRect(Rect::FromSize(Engine::kClientSize));
}

// ---------------------------------------------------------------- page view

void DebugViews::ShowPageView(uint32_t page) {
  // A page without memory has nothing to show: the window stays as it is.
  if (engine_.screen()->pages()[page].HasMemory()) {
    shown_ = ViewKind::Page;
    shownPage_ = page;
    engine_.display().ShowRect(Rect::FromSize(Engine::kClientSize));
  }
  // Pumps until confirm is down; a false from PumpOnce means the run ended and stops the loop at
  // once.
  bool running = true;
  while (running && !engine_.InputTest(kViewConfirmTest)) running = engine_.PumpOnce(PumpMode::Wait);
  // Waiting for the release keeps this confirm press from reaching the script; it is skipped once
  // the run has ended.
  if (running) WaitForRelease(kViewConfirmTest);
  shown_ = ViewKind::None;
  engine_.display().ShowRect(Rect::FromSize(Engine::kClientSize));
}

// The engine's painter calls this first and paints page 0 itself when it returns false.
bool DebugViews::Paint(platform::Display8& display, const platform::PaintSession& session) {
  Screen& screen = *engine_.screen();
  switch (shown_) {
    case ViewKind::None:
      return false;
    case ViewKind::Page:
      // A page smaller than the window lies over the screen as it was.
      if (shownPage_ != 0) screen.Paint(display, session);
      display.DrawIndexed(session, screen.pages()[shownPage_].View(), screen.palette().Colors(), {0, 0});
      return true;
    default:
      // Every table view draws into the debug page, shown through ViewColours rather than the
      // script palette.
      display.DrawIndexed(session, screen.pages()[Pages::kDebugPage].View(), ViewColours(), {0, 0});
      return true;
  }
}

// ---------------------------------------------------------------- table views

void DebugViews::DrawCells(Page& page, int32_t x, int32_t y, std::string_view text, uint8_t colour,
                           uint8_t background, uint32_t style) {
  glyphs_.SetColours(background, colour);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    uint16_t code = b;
    int32_t width = kCell.width;
    // A lead byte with a byte after it makes one two-byte code in a cell twice as wide. For
    // example, 0x82 0xA0 becomes code 0x82A0, 16 pixels wide. A lead byte that ends the text is
    // drawn as a single byte.
    if (platform::machine::sjis::IsLeadByte(b) && i + 1 < text.size()) {
      code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[++i]));
      width = 2 * kCell.width;
    }
    // The cell is clipped to the page before the fill, so text running past an edge writes no
    // pixels outside it.
    const Rect cell = Rect::FromXYWH(x, y, width, kCell.height).Intersect(page.Bounds());
    for (int32_t r = cell.top; r < cell.bottom; ++r) std::fill_n(page.Row(r) + cell.left, cell.Width(), background);
    glyphs_.DrawGlyphOn(page, code, x, y, style);
    x += width;
  }
}

// Redraws the whole debug page from scratch: cleared to 0, then every cell drawn on background 0
// with glyph style 1.
void DebugViews::DrawTable(ViewKind view) {
  Page& page = engine_.screen()->pages()[Pages::kDebugPage];
  FillViewPage(page, 0);
  Variables& vars = engine_.variables();
  auto put = [&](int32_t x, int32_t y, std::string_view text, uint8_t colour) {
    DrawCells(page, x, y, text, colour, 0, 1);
  };
  // The flag and array tables: "+" and the column number along the top,
  // a row label and the row's values below.
  auto grid = [&](uint32_t rows, uint32_t columns, int32_t labelX, int32_t plusX, int32_t step, const char* format,
                  const std::function<uint32_t(uint32_t)>& value) {
    for (uint32_t c = 0; c < columns; ++c) {
      const int32_t x = plusX + step * static_cast<int32_t>(c);
      put(x, 0, "+", kHeadingColour);
      put(x + kCell.width, 0, ViewNumber(format, c), kHeadingColour);
    }
    for (uint32_t r = 0; r < rows; ++r) {
      // Row r lies at y 16 + 16r under the heading and is labelled with its first entry. Flags
      // from start 464: row 2 is labelled 0496 and holds flags 496-511.
      const auto y = static_cast<int32_t>(16 + 16 * r);
      const uint32_t first = start_ + columns * r;
      put(labelX, y, ViewNumber("%04u", first), kLabelColour);
      for (uint32_t c = 0; c < columns; ++c) {
        put(plusX + kCell.width + step * static_cast<int32_t>(c), y, ViewNumber(format, value(first + c)), kValueColour);
      }
    }
  };
  switch (view) {
    case ViewKind::Flags:
      // One byte per flag from block::kFlags; the page at the last start, 1584, ends at flag 1584
      // + 29 * 16 - 1 = 2047.
      grid(kFlagRows, kFlagColumns, 32, 64, 32, "%03u", [&](uint32_t i) { return vars.bytes()[block::kFlags + i]; });
      break;
    case ViewKind::Reg16:
    case ViewKind::Reg32:
      // All 26 registers, A to Z, one per 16-pixel row from y 0 with no heading.
      for (uint32_t r = 0; r < 26; ++r) {
        const auto y = static_cast<int32_t>(16 * r);
        const std::string letter(1, static_cast<char>('A' + r));
        if (view == ViewKind::Reg16) {
          put(16, y, letter + " : ", kLabelColour);
          put(48, y, ViewNumber("%04x", vars.Reg16(r)), kValueColour);
        } else {
          put(16, y, "dw" + letter + " : ", kLabelColour);
          put(64, y, ViewNumber("%08x", vars.Reg32(r)), kValueColour);
        }
      }
      break;
    // Two bytes per entry, read little-endian from block::kSys16. The page at the last start, 176,
    // ends at entry 176 + 29 * 8 - 1 = 407.
    case ViewKind::Dim16:
      // 16-bit array 0 starts with the 16-bit system variables.
      grid(kDimRows, kDimColumns, 112, 144, 48, "%05u",
           [&](uint32_t i) { return LoadLe(vars.bytes().data() + block::kSys16 + 2 * i, 2); });
      break;
    default:
      break;
  }
}

// Every opening starts at entry 0. It pumps, waiting, until the run ends or cancel is pressed.
void DebugViews::RunTableView(ViewKind view) {
  start_ = 0;
  shown_ = view;
  DrawTable(view);
  engine_.display().ShowRect(Rect::FromSize(Engine::kClientSize));
  const bool moves = view == ViewKind::Flags || view == ViewKind::Dim16;
  while (engine_.PumpOnce(PumpMode::Wait)) {
    if (engine_.InputTest(kViewCancelTest)) {
      // When the run ends before cancel is released, the loop is left without Leave; only shown_
      // is cleared below.
      if (!WaitForRelease(kViewCancelTest)) break;
      Leave();
      return;
    }
    if (!moves) continue;
    // Keys are tested in Up, Down, Left, Right order, and only the first one down acts. Its
    // release is awaited even when the start did not move, so one press moves one step.
    for (uint32_t k = 0; k < 4; ++k) {
      if (!engine_.InputTest(kViewMoveTests[k])) continue;
      const uint32_t to = MoveViewStart(view, start_, static_cast<ViewKey>(k));
      // Redraws only on a real move, so a key pressed at 0 or at the last start leaves the page as
      // it is.
      if (to != start_) {
        start_ = to;
        DrawTable(view);
        engine_.display().ShowRect(Rect::FromSize(Engine::kClientSize));
      }
      WaitForRelease(kViewMoveTests[k]);
      break;
    }
  }
  // The run ended while the view was open.
  shown_ = ViewKind::None;
}

// ---------------------------------------------------------------- file names

void DebugViews::SetFileName(FileLine line, std::string_view name) {
  std::string& kept = names_[static_cast<size_t>(line)];
  // A new name is kept even while no window exists; ShowFileWindow draws it once the window is
  // shown.
  if (kept == name) return;
  kept = name;
  if (fileWindow_ == 0) return;
  DrawFileWindow();
  auto& ws = engine_.platform().windows();
  ws.Invalidate(fileWindow_);
  ws.Update(fileWindow_);
}

void DebugViews::DrawFileWindow() {
  FillViewPage(filePicture_, 0);
  for (size_t i = 0; i < kFileLines; ++i) {
    const auto y = static_cast<int32_t>(kFileTop + kFileRowHeight * static_cast<int32_t>(i));
    DrawCells(filePicture_, kFileLabelX, y, kFileLineLabels[i], 1, 0, 0);
    const std::string_view name = names_[i];
    // Names are cut to their first 24 bytes, which end at x 104 + 24 * 8 = 296, 8 pixels inside
    // the 304-pixel-wide window.
    DrawCells(filePicture_, kFileNameX, y, name.substr(0, kFileNameCells), 2, 0, 0);
  }
}

void DebugViews::ShowFileWindow() {
  auto& ws = engine_.platform().windows();
  if (fileWindow_ == 0) {
    platform::WindowSpec spec;
    spec.kind = platform::WindowKind::Framed;
    spec.title = kFileWindowTitle;
    spec.clientSize = kFileWindowSize;
    fileWindow_ = ws.Create(spec, this);
    // The command just ends without a window; fileWindow_ stays 0, so the next command tries
    // again.
    if (fileWindow_ == 0) {
      std::fprintf(stderr, "launcher: the file-name window cannot be made\n");
      return;
    }
  }
  // Drawn on every call, since SetFileName does not draw while no window exists.
  DrawFileWindow();
  ws.Show(fileWindow_, true);
  ws.Invalidate(fileWindow_);
  ws.Update(fileWindow_);
}

int64_t DebugViews::OnMessage(const platform::Message& msg) {
  auto& ws = engine_.platform().windows();
  switch (msg.type) {
    case MsgType::Paint: {
      platform::PaintSession s = ws.BeginPaint(msg.window);
      engine_.platform().display().DrawIndexed(s, filePicture_.View(), FileColours(), {0, 0});
      ws.EndPaint(s);
      return 0;
    }
    // Closing hides the window instead of destroying it, so fileWindow_ stays valid and
    // SetFileName keeps repainting it.
    case MsgType::Close:
      ws.Show(msg.window, false);
      return 0;
    case MsgType::SysCommand:
      // The low four bits of a system command are masked off before it is compared, as the window
      // system's convention has it.
      if ((msg.wparam & 0xFFF0) == static_cast<uint64_t>(platform::SysCmd::Close)) {
        ws.Show(msg.window, false);
        return 0;
      }
      return ws.DefaultHandler(msg);
    case MsgType::Destroy:
      // Once the window is destroyed, the next NOW FILE makes a new one.
      fileWindow_ = 0;
      return 0;
    // These are posted on with their wparam, lparam and time, but only while the main window
    // exists; otherwise they are dropped.
    case MsgType::KeyDown:
    case MsgType::KeyUp:
    case MsgType::SysKeyDown:
    case MsgType::SysKeyUp:
    case MsgType::Char:
    case MsgType::Command:
      // The script's keys and the menu belong to the main window.
      if (ws.Exists(engine_.mainWindow())) ws.Post({engine_.mainWindow(), msg.type, msg.wparam, msg.lparam, msg.time});
      return 0;
    default:
      return ws.DefaultHandler(msg);
  }
}

}  // namespace launcher
