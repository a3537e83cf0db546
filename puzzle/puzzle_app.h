#pragma once
// The tile-puzzle saver program: the screen-saver command line, the
// single-instance test, finding "puzzle.arc", the about box and the password
// message, and the idle hook that drives the cycle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/platform.h"
#include "puzzle/puzzle_window.h"

namespace puzzle {

inline constexpr const char* kArchiveName = "puzzle.arc";
inline constexpr const char* kMissingArchiveText = "Systemﾃﾞｨﾚｸﾄﾘにpuzzle.arcﾌｧｲﾙが必要です。";
// The window system's caption for a box that names none.
inline constexpr const char* kDefaultErrorCaption = "エラー";
inline constexpr const char* kSaverCaption = "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ";
inline constexpr const char* kPasswordText = "パスワードの設定はありません。";
inline constexpr const char* kAboutText = "ネザ パズル Version 1.0";
inline constexpr int kAboutDialogId = 100;

struct PuzzleCommand {
  enum class Mode { FullScreen, Preview, Password, About };
  Mode mode = Mode::About;
  // Preview: the parent window; empty when missing or not a decimal number.
  std::optional<platform::NativeHandle> parent;
};

// args[0] is the program. Only the first two characters of the first
// argument count, without regard to case: "/s", "/p", "/a"; anything else
// (nothing, "/c" and the rest) is the about box. The preview's handle is the
// next argument or follows a colon ("/p:123").
PuzzleCommand ParsePuzzleCommand(const std::vector<std::string>& args);

// The about box, dialog 100.
platform::DialogTemplate PuzzleAboutTemplate();

class PuzzleApp final : public platform::Application {
 public:
  PuzzleApp(platform::Platform& platform, std::vector<std::string> args)
      : Application(platform), args_(std::move(args)) {}

  // Returns true only when a saver window runs.
  bool InitInstance() override;
  // Steps the cycle while the window runs; wants to be called again at the next step.
  std::optional<uint32_t> OnIdle() override;

  PuzzleWindow* window() { return window_.get(); }
  // True when the saver could not start for a fault (said on standard error).
  bool failed() const { return failed_; }

  // "puzzle.arc" in the Windows directory, else in the system directory.
  static std::optional<std::string> FindArchive(platform::Platform& platform);

 private:
  bool StartFullScreen();
  bool StartPreview(std::optional<platform::NativeHandle> parent);
  void ShowAbout();
  void Abandon();
  bool Failed(const std::string& why);
  std::string SetUpProblem(const std::string& archive) const;

  std::vector<std::string> args_;
  std::unique_ptr<PuzzleWindow> window_;
  uint32_t seed_ = 0;
  bool failed_ = false;
};

// The whole program on a platform; returns the exit code.
int PuzzleMain(platform::Platform& platform, const std::vector<std::string>& args);

}  // namespace puzzle
