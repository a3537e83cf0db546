#pragma once
// The common start of every program: the options are taken from the command
// line, the back end is created, the program's body runs, and the screenshot
// (if asked for) is written at the end.
#include <functional>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/platform.h"

namespace platform {

using ProgramBody = std::function<int(Platform& platform, const std::vector<std::string>& args)>;

// `usage` is printed for --help before the options; `program` names the sets
// of programs (options.h) whose options the program takes. Returns the exit
// code: the body's, or 2 for a malformed option or a failed start.
int RunProgram(int argc, const char* const* argv, const char* usage, const ProgramBody& body,
               uint32_t program = kOtherPrograms);

}  // namespace platform
