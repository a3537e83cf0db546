#include "platform/program.h"

#include <cstdio>

namespace platform {

int RunProgram(int argc, const char* const* argv, const char* usage, const ProgramBody& body) {
  ParsedCommandLine cl = ParseCommonOptions(argc, argv);
  for (size_t i = 1; i < cl.args.size(); ++i) {
    if (cl.args[i] == "--help" || cl.args[i] == "-h") {
      std::printf("%s\n%s", usage, CommonOptionsHelp());
      return 0;
    }
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", cl.args.empty() ? "program" : cl.args[0].c_str(), cl.error.c_str());
    return 2;
  }
  std::string error;
  auto p = CreatePlatform(cl.options, &error);
  if (!p) {
    std::fprintf(stderr, "cannot start: %s\n", error.c_str());
    return 2;
  }
  int code = body(*p, cl.args);
  if (!p->Finish() && code == 0) code = 1;
  return code;
}

}  // namespace platform
