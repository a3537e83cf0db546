// The launcher: the ZETRUN script engine, run from the CD.
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/engine.h"
#include "launcher/interpreter.h"
#include "launcher/system_commands.h"
#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage =
    "usage: launcher [--cd FOLDER] [ARGUMENTS...]\n"
    "Runs the launcher's start script.\n"
    "  --cd FOLDER           the launcher's folder, a Windows path of the machine such as\n"
    "                        Q:\\ (the CD drive, the default) or C:\\GAME: it holds ZETRUN.INI,\n"
    "                        the archives and the loose scripts\n"
    "  --system-log FILE     until the installer exists, system commands are written\n"
    "                        one a line to this host file (default: standard error)\n";

int Launcher(platform::Platform& platform, const std::vector<std::string>& args) {
  namespace machine = platform::machine;
  launcher::EngineOptions options;
  options.folder = platform.machine().folders().CdRoot();
  std::string systemLog;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--system-log") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "launcher: --system-log takes a file\n");
        return 2;
      }
      systemLog = args[++i];
      continue;
    }
    if (args[i] != "--cd") {
      options.hasCommandLine = true;
      continue;
    }
    std::optional<std::string> folder = i + 1 < args.size() ? machine::sjis::FromUtf8(args[i + 1]) : std::nullopt;
    if (!folder) {
      std::fprintf(stderr, "launcher: --cd takes a folder of the machine\n");
      return 2;
    }
    options.folder = *folder;
    ++i;
  }
  machine::DirEntry entry;
  if (platform.machine().files().Stat(options.folder, entry) != machine::kErrorSuccess || !entry.directory) {
    std::fprintf(stderr, "launcher: the folder %s does not exist on the machine under %s\n",
                 machine::sjis::ToUtf8Lossy(options.folder).c_str(), platform.machine().root().c_str());
    return 2;
  }
  std::FILE* log = systemLog.empty() ? stderr : std::fopen(systemLog.c_str(), "w");
  if (!log) {
    std::fprintf(stderr, "launcher: cannot write %s\n", systemLog.c_str());
    return 2;
  }
  launcher::SystemCommandLog installer([log](const std::string& line) {
    std::fprintf(log, "%s%s\n", log == stderr ? "launcher: system command " : "", line.c_str());
    std::fflush(log);
  });
  launcher::Engine engine(platform, options);
  launcher::InterpreterRunner runner(&installer);
  const int code = engine.Run(runner);
  if (log != stderr) std::fclose(log);
  return code;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, kUsage, Launcher); }
