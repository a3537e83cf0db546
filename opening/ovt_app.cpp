/*
 * Turns the command line and the platform's options into one of four runs: the password message, a
 * preview drawn into a given window, the about box, or the full-screen presentation. OvtMain first
 * makes the folder current with ParseOvtOptions and opens the trace, then runs the application,
 * and InitInstance picks the mode. A host parent found in the platform options forces the preview
 * whatever the arguments say. Failed keeps a reason in failure_ and drops the window. OvtMain ends
 * with 1 on a non-empty failure and with 2 when the options or the trace cannot be set up.
 */
#include "opening/ovt_app.h"

#include <cctype>
#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/saver_command.h"

namespace opening {
namespace {

std::string Lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

OvtCommand ParseOvtCommand(const std::vector<std::string>& args) {
  OvtCommand cmd;
  if (args.size() < 2) return cmd;
  const std::string& first = args[1];
  // This test runs before the prefix is dropped and the case lowered, so "/A" or "-a" fall through
  // to the about box. A lone "/" does not match, because compare only looks at the one character
  // there is.
  if (first.compare(0, 2, "/a") == 0) {
    cmd.mode = OvtCommand::Mode::Password;
    return cmd;
  }
  std::string word = first;
  // Only one switch character is dropped, so "//s" becomes "/s", matches neither word and gives
  // the about box.
  if (!word.empty() && (word[0] == '-' || word[0] == '/')) word.erase(0, 1);
  word = Lowered(word);
  if (word == "s") {
    cmd.mode = OvtCommand::Mode::FullScreen;
  } else if (word == "p") {
    cmd.mode = OvtCommand::Mode::Preview;
    // With no third argument parent stays empty, and InitInstance then fails with its "/p needs"
    // reason.
    if (args.size() >= 3) cmd.parent = platform::ParseDecimalHandle(args[2]);
  }
  return cmd;
}

platform::DialogTemplate OvtAboutTemplate() {
  using K = platform::DialogControl::Kind;
  return platform::SaverAboutTemplate(kSaverCaption, 128,
                                      {{K::Text, -1, kAboutText, platform::Rect::FromXYWH(40, 10, 130, 8)},
                                       {K::Text, -1, kAboutSecondLine, platform::Rect::FromXYWH(40, 25, 130, 8)}});
}

bool ParseOvtOptions(platform::Platform& platform, OvtOptions& options, std::string* error) {
  namespace machine = platform::machine;
  const platform::CommonOptions& given = platform.options();
  options.tracePath = given.openingTrace;
  machine::Machine& m = platform.machine();
  // Without --cd the folder is the CD root as the machine reports it.
  if (given.launcherFolder.empty()) {
    options.folder = m.folders().CdRoot();
  } else {
    // The option table has checked that the folder converts.
    options.folder = machine::sjis::FromUtf8(given.launcherFolder).value_or(std::string());
  }
  machine::DirEntry entry;
  // Each check short-circuits into the next: an empty name, a failed Stat, a plain file and a
  // refused change of directory all give the same message.
  if (options.folder.empty() || m.files().Stat(options.folder, entry) != machine::kErrorSuccess || !entry.directory ||
      m.paths().SetCurrentDirectory(options.folder) != machine::kErrorSuccess) {
    if (error)
      *error = "the folder " + machine::sjis::ToUtf8Lossy(options.folder) + " does not exist on the machine under " +
               m.root();
    return false;
  }
  return true;
}

OpeningApp::OpeningApp(platform::Platform& platform, std::vector<std::string> args, OvtOptions options)
    : Application(platform), args_(std::move(args)), options_(std::move(options)) {}

OpeningApp::~OpeningApp() { Abandon(); }

bool OpeningApp::OpenTrace(std::string* error) {
  return options_.tracePath.empty() || trace_.Open(options_.tracePath, error);
}

bool OpeningApp::InitInstance() {
  auto& p = platform();
  // A screen-saver daemon's window: the preview inside it; the daemon ends us.
  std::optional<platform::NativeHandle> host = platform::HostParent(p.options());
  const OvtCommand cmd = host ? OvtCommand{OvtCommand::Mode::Preview, host} : ParseOvtCommand(args_);
  switch (cmd.mode) {
    case OvtCommand::Mode::Password:
      // Returns false with failure_ empty, so OvtMain does not report this run as a failure.
      trace_.Line(p.clock().NowMs(), 0, std::string("box ") + kSaverCaption + ": " + kPasswordText);
      p.dialogs().MessageBox(p.windows().Foreground(), kPasswordText, kSaverCaption, platform::BoxButtons::Ok);
      return false;
    case OvtCommand::Mode::Preview:
      // Previews return before the instance lock is taken, so they are not limited to one copy.
      if (!cmd.parent) return Failed("/p needs the decimal handle of a window to draw into");
      window_ = std::make_unique<CMainWnd>(p, trace_, options_.faults);
      if (!window_->StartPreview(*cmd.parent)) return Failed("cannot draw into window " + std::to_string(*cmd.parent));
      SetMainWindow(window_->window());
      return true;
    default:
      break;
  }
  // One copy at a time; the lock goes with the process, however it ends.
  locks_ = std::make_unique<platform::posix::InstanceLocks>(p.machine().root() + "/.locks");
  instance_ = locks_->Acquire(kInstanceLock);
  // A second copy ends quietly, with no failure recorded. The about box is also shown only by the
  // copy that holds the lock.
  if (!instance_) return false;
  if (cmd.mode == OvtCommand::Mode::Configure) {
    ShowAbout();
    return false;
  }
  window_ = std::make_unique<CMainWnd>(p, trace_, options_.faults);
  // When the window gives no reason, Failed substitutes its generic text.
  if (!window_->StartFullScreen()) return Failed(window_->failure());
  SetMainWindow(window_->window());
  return true;
}

// The destructor also calls this, so the window goes before the other members.
void OpeningApp::Abandon() { window_.reset(); }

bool OpeningApp::Failed(std::string why) {
  failure_ = why.empty() ? std::string("the presentation cannot be set up") : std::move(why);
  Abandon();
  return false;
}

std::string OpeningApp::failure() const {
  // Prefers the reason recorded at start-up. Otherwise it falls back to the window's own, so a
  // failure during play is reported too.
  if (!failure_.empty()) return failure_;
  return window_ ? window_->failure() : std::string();
}

void OpeningApp::ShowAbout() {
  platform::OkDialogHandler handler;
  platform().dialogs().RunModal(OvtAboutTemplate(), platform().windows().Foreground(), handler);
}

std::optional<uint32_t> OpeningApp::OnIdle() {
  // Password, about-box and lock-refused runs have no window and no idle work.
  if (!window_) return std::nullopt;
  return window_->OnIdle();
}

int OvtMain(platform::Platform& platform, const std::vector<std::string>& args) {
  OvtOptions options;
  std::string error;
  if (!ParseOvtOptions(platform, options, &error)) {
    std::fprintf(stderr, "ovt: %s\n", error.c_str());
    return 2;
  }
  OpeningApp app(platform, args, std::move(options));
  if (!app.OpenTrace(&error)) {
    std::fprintf(stderr, "ovt: %s\n", error.c_str());
    return 2;
  }
  const int code = app.Run();
  // A player that could not start or play on says why and ends with 1.
  if (const std::string why = app.failure(); !why.empty()) {
    std::fprintf(stderr, "ovt: cannot start: %s\n", why.c_str());
    return 1;
  }
  return code;
}

}  // namespace opening
