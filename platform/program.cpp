#include "platform/program.h"

#include <cstdio>

namespace platform {

int RunProgram(int argc, const char* const* argv, const char* usage, const ProgramBody& body, uint32_t program) {
  ParsedCommandLine cl = ParseCommonOptions(argc, argv, program);
  std::string name = cl.args.empty() ? "program" : cl.args[0];
  name = name.substr(name.rfind('/') + 1);
  if (cl.help) {
    std::printf("%s\n%s", usage, CommonOptionsHelp(program).c_str());
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), cl.error.c_str());
    return 2;
  }
  std::string error;
  auto p = CreatePlatform(cl.options, &error);
  if (!p) {
    std::fprintf(stderr, "%s: cannot start: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  int code = body(*p, cl.args);
  if (!p->Finish() && code == 0) code = 1;
  return code;
}

}  // namespace platform
