#pragma once
// The opening player program: the screen-saver command line, the single
// instance, the about box and the password message, and the idle hook that
// drives the presentation or the preview.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "opening/main_wnd.h"
#include "platform/application.h"
#include "platform/posix/instance_lock.h"

namespace opening {

inline constexpr const char* kSaverCaption = "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ";
inline constexpr const char* kPasswordText = "ﾊﾟｽﾜｰﾄﾞの設定はありません。";
inline constexpr const char* kAboutText = "ルナテラオープニング Version 1.0";
inline constexpr const char* kAboutSecondLine = "(C) oxa  All rights reserved.";
inline constexpr const char* kInstanceLock = "ovt";

struct OvtCommand {
  enum class Mode { FullScreen, Preview, Configure, Password };
  Mode mode = Mode::Configure;
  // Preview: the parent window; none when the handle is missing or not a decimal number.
  std::optional<platform::NativeHandle> parent;
};

// args[0] is the program. "/a" as the first two characters of the first
// argument asks for the password; otherwise a leading "-" or "/" is dropped
// and the rest compared without regard to case: "s" full screen, "p" with
// the parent's decimal handle as the next argument the preview, anything
// else (nothing, "c", "A", ...) the about box.
OvtCommand ParseOvtCommand(const std::vector<std::string>& args);

// The about box, dialog 100.
platform::DialogTemplate OvtAboutTemplate();

// The program's own options, besides the screen-saver switches.
struct OvtOptions {
  std::string folder;     // --cd: the current directory (a Windows path); the CD's root by default
  std::string tracePath;  // --trace
  OvtFaults faults;       // tests only
};

class OpeningApp final : public platform::Application {
 public:
  OpeningApp(platform::Platform& platform, std::vector<std::string> args, OvtOptions options);
  ~OpeningApp() override;

  // Opens the --trace file; false (with a reason) when it cannot be written.
  bool OpenTrace(std::string* error);
  bool InitInstance() override;
  std::optional<uint32_t> OnIdle() override;

  CMainWnd* window() { return window_.get(); }
  // Why the program could not start or play on; empty when it ended as asked.
  std::string failure() const;
  Trace& trace() { return trace_; }

 private:
  void ShowAbout();
  void Abandon();
  bool Failed(std::string why);

  std::vector<std::string> args_;
  OvtOptions options_;
  Trace trace_;
  std::unique_ptr<platform::posix::InstanceLocks> locks_;
  std::unique_ptr<platform::posix::InstanceLocks::Held> instance_;
  std::unique_ptr<CMainWnd> window_;
  std::string failure_;
};

// The player's options as the platform took them (--cd, --trace): the
// folder made current; false with a message when it does not exist.
bool ParseOvtOptions(platform::Platform& platform, OvtOptions& options, std::string* error);

// The whole program on a platform; returns the exit code.
int OvtMain(platform::Platform& platform, const std::vector<std::string>& args);

}  // namespace opening
