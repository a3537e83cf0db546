#include "platform/program.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/machine/machine.h"
#include "platform/posix/instance_lock.h"
#include "platform/posix/termination.h"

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
  // Before the back end: the desktop one leaves handlers alone that are set.
  posix::CatchTerminationSignals();
  // What a program that died left in the root (a screen-saver setting it had
  // turned off, its temporary files) is put right by whatever program of the
  // collection starts next, whether it opens the machine or not.
  const std::string root = cl.options.root.empty() ? posix::DefaultRootDirectory() : cl.options.root;
  if (char canonical[PATH_MAX]; realpath(root.c_str(), canonical)) machine::Machine::Tidy(canonical);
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
