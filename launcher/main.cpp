// The launcher: the ZETRUN script engine, run from the CD.
#include <cstdio>
#include <string>
#include <vector>

#include "installer/directx.h"
#include "installer/installer.h"
#include "launcher/engine.h"
#include "launcher/interpreter.h"
#include "launcher/system_commands.h"
#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/program.h"

namespace {

// Passed to platform::RunProgram together with Launcher.
constexpr const char* kUsage =
    "usage: launcher [--cd FOLDER] [--system-log FILE] [ARGUMENTS...]\n"
    "Runs the launcher's start script from its folder (it holds ZETRUN.INI, the\n"
    "archives and the loose scripts).\n";

// Gives 2 when the folder or the log cannot be used; otherwise gives whatever engine.Run returns,
// once the engine, the installer and the runner are wired together.
int Launcher(platform::Platform& platform, const std::vector<std::string>& args) {
  namespace machine = platform::machine;
  const platform::CommonOptions& o = platform.options();
  launcher::EngineOptions options;
  // The CD root is the default folder, and a non-empty --cd folder replaces it; value_or gives an
  // empty folder when the conversion fails.
  options.folder = platform.machine().folders().CdRoot();
  // The option table has checked that the folder has a code page 932 form.
  if (!o.launcherFolder.empty()) options.folder = machine::sjis::FromUtf8(o.launcherFolder).value_or("");
  // True when args has more than one entry.
  options.hasCommandLine = args.size() > 1;
  const std::string& systemLog = o.systemLog;
  machine::DirEntry entry;
  // An unusable root is the engine's start-up failure, reported with its cause.
  if (platform.machine().problem().empty() &&
      (platform.machine().files().Stat(options.folder, entry) != machine::kErrorSuccess || !entry.directory)) {
    std::fprintf(stderr, "launcher: the folder %s does not exist on the machine under %s\n",
                 machine::sjis::ToUtf8Lossy(options.folder).c_str(), platform.machine().root().c_str());
    return 2;
  }
  // Mode "w" truncates an existing log. With no --system-log the log stays null.
  std::FILE* log = systemLog.empty() ? nullptr : std::fopen(systemLog.c_str(), "w");
  if (!systemLog.empty() && !log) {
    std::fprintf(stderr, "launcher: cannot write %s\n", systemLog.c_str());
    return 2;
  }
  launcher::Engine engine(platform, options);
  installer::DirectXSetupStandIn directx(platform.machine());
  installer::Installer installer(engine, directx);
  // Each traced line is flushed at once, so the log holds every line written before the run stops.
  launcher::SystemCommandTrace trace(installer, [log](const std::string& line) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
  });
  // Logging sends system commands through the trace, which passes them on to the installer;
  // without a log the runner talks to the installer directly, so the lambda that writes to a null
  // log is never reached.
  launcher::InterpreterRunner runner(log ? static_cast<launcher::SystemCommands*>(&trace) : &installer);
  const int code = engine.Run(runner);
  // Closed only after Run has returned, because the trace writes to the log for the whole run.
  if (log) std::fclose(log);
  return code;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, kUsage, Launcher, platform::kLauncher); }
