/*
 * Turns the command line into one of four runs: full screen, drawing inside a given parent window,
 * the password message, or the about box. A host parent from the platform options takes precedence
 * over the arguments. Both window runs refuse to start when a window of the same class and title
 * already exists, then find puzzle.arc, build a PuzzleWindow, create it, initialise its surfaces,
 * and only then make it the main window. Any fault on the way goes through Failed, which reports
 * it, tears the window down and sets failed_ so PuzzleMain returns 1; after a start, OnIdle steps
 * the cycle.
 */
#include "puzzle/puzzle_app.h"

#include <cctype>
#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/saver_command.h"

namespace puzzle {

PuzzleCommand ParsePuzzleCommand(const std::vector<std::string>& args) {
  PuzzleCommand cmd;
  // Fewer than two arguments, or a first argument that is not a slash followed by a character,
  // keeps the default About mode; "tilepuzzle" and "tilepuzzle x" both show the about box.
  if (args.size() < 2 || args[1].size() < 2 || args[1][0] != '/') return cmd;
  const std::string& first = args[1];
  switch (std::tolower(static_cast<unsigned char>(first[1]))) {
    case 's':
      cmd.mode = PuzzleCommand::Mode::FullScreen;
      break;
    case 'p':
      cmd.mode = PuzzleCommand::Mode::Preview;
      // "/p:123" takes the text after the colon and "/p 123" the next argument; "/p" with nothing
      // after it leaves parent empty, which StartPreview refuses.
      if (first.size() > 2 && first[2] == ':') {
        cmd.parent = platform::ParseDecimalHandle(std::string_view(first).substr(3));
      } else if (args.size() >= 3) {
        cmd.parent = platform::ParseDecimalHandle(args[2]);
      }
      break;
    case 'a':
      cmd.mode = PuzzleCommand::Mode::Password;
      break;
    default:
      break;
  }
  return cmd;
}

platform::DialogTemplate PuzzleAboutTemplate() {
  return platform::SaverAboutTemplate(
      kSaverCaption, -1, {{platform::DialogControl::Kind::Text, -1, kAboutText, platform::Rect::FromXYWH(40, 20, 119, 8)}});
}

std::optional<std::string> PuzzleApp::FindArchive(platform::Platform& platform) {
  auto& machine = platform.machine();
  for (const std::string& folder : {machine.folders().WindowsDirectory(), machine.folders().SystemDirectory()}) {
    std::string path = folder + "\\" + kArchiveName;
    if (machine.files().Exists(path)) return path;
  }
  return std::nullopt;
}

bool PuzzleApp::InitInstance() {
  auto& p = platform();
  // The clock reading at start becomes the seed handed to each PuzzleWindow built here.
  seed_ = p.clock().NowMs();
  // A screen-saver daemon's window: the whole cycle inside it; the daemon ends us.
  if (auto host = platform::HostParent(p.options())) return StartPreview(*host);
  const PuzzleCommand cmd = ParsePuzzleCommand(args_);
  switch (cmd.mode) {
    case PuzzleCommand::Mode::FullScreen:
      return StartFullScreen();
    case PuzzleCommand::Mode::Preview:
      return StartPreview(cmd.parent);
    case PuzzleCommand::Mode::Password:
      p.dialogs().MessageBox(0, kPasswordText, kSaverCaption, platform::BoxButtons::Ok);
      return false;
    case PuzzleCommand::Mode::About:
      ShowAbout();
      return false;
  }
  return false;
}

bool PuzzleApp::StartFullScreen() {
  auto& p = platform();
  auto& w = p.windows();
  // Finding another full-screen instance returns false without calling Failed, so failed_ stays
  // false.
  if (w.FindRunning(kPuzzleClassName, kFullScreenTitle)) return false;
  std::optional<std::string> archive = FindArchive(p);
  if (!archive) {
    p.dialogs().MessageBox(w.Foreground(), kMissingArchiveText, kDefaultErrorCaption, platform::BoxButtons::Ok,
                           platform::BoxIcon::Error);
    return Failed("no " + std::string(kArchiveName) + " in the Windows or the system directory");
  }
  window_ = std::make_unique<PuzzleWindow>(p, seed_, *archive);
  if (!window_->CreateFullScreen(p.options().windowed)) return Failed("the window cannot be made");
  // A failed surface setup after creation is reported with the archive's load problem when the
  // window recorded one.
  if (!window_->InitFullScreen()) return Failed(SetUpProblem(*archive));
  SetMainWindow(window_->window());
  return true;
}

bool PuzzleApp::StartPreview(std::optional<platform::NativeHandle> parent) {
  auto& p = platform();
  // Without a usable parent there is nothing to draw in.
  if (!parent) return Failed("/p needs the decimal handle of a window to draw into");
  if (p.windows().FindRunning(kPuzzleClassName, kPreviewTitle)) return false;
  std::optional<std::string> archive = FindArchive(p);
  if (!archive) return Failed("no " + std::string(kArchiveName) + " in the Windows or the system directory");
  window_ = std::make_unique<PuzzleWindow>(p, seed_, *archive);
  if (!window_->CreatePreview(*parent)) {
    return Failed("cannot draw into window " + std::to_string(*parent) + ": no such window");
  }
  if (!window_->InitPreviewSurface()) return Failed(SetUpProblem(*archive));
  SetMainWindow(window_->window());
  return true;
}

void PuzzleApp::Abandon() {
  if (window_) window_->Teardown();
  window_.reset();
}

std::string PuzzleApp::SetUpProblem(const std::string& archive) const {
  // An empty loadProblem means the archive loaded and the display failed; otherwise the archive
  // path, converted from Shift JIS to UTF-8, prefixes the load reason.
  const std::string& load = window_->loadProblem();
  if (load.empty()) return "the display cannot be set up";
  return platform::machine::sjis::ToUtf8Lossy(archive) + ": " + load;
}

bool PuzzleApp::Failed(const std::string& why) {
  // The boxes stay as they are; the reason goes to standard error.
  std::fprintf(stderr, "tilepuzzle: cannot start: %s\n", why.c_str());
  Abandon();
  failed_ = true;
  return false;
}

void PuzzleApp::ShowAbout() {
  platform::OkDialogHandler handler;
  platform().dialogs().RunModal(PuzzleAboutTemplate(), platform().windows().Foreground(), handler);
}

std::optional<uint32_t> PuzzleApp::OnIdle() {
  // Without a running window there is no next step to ask for; otherwise one tick runs and the
  // cycle's next due time is returned.
  if (!window_ || !window_->running()) return std::nullopt;
  window_->PuzzleTick();
  return window_->cycle().NextStepDue();
}

int PuzzleMain(platform::Platform& platform, const std::vector<std::string>& args) {
  PuzzleApp app(platform, args);
  const int code = app.Run();
  // A start fault overrides Run's code with 1.
  return app.failed() ? 1 : code;
}

}  // namespace puzzle
