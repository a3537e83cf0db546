#pragma once
// The command line of mesasm and mesdis: one input file and options that
// take a file each.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tools/arctool/tool_cli.h"

namespace mes {

// Fills *input and the options; false when the program is to end with *status
// (help printed, or wrong usage reported).
inline bool ParseFileArguments(const toolcli::Cli& cli, int argc, char** argv, const char* inputWhat,
                               const std::map<std::string, std::string*>& options, std::string* input, int* status) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cli.PrintUsage(std::cout);
      *status = toolcli::kOk;
      return false;
    }
    if (auto it = options.find(a); it != options.end()) {
      if (i + 1 >= args.size()) {
        *status = cli.Usage(a + " takes a file");
        return false;
      }
      *it->second = args[++i];
    } else if (input->empty() && !a.empty() && a[0] != '-') {
      *input = a;
    } else {
      *status = cli.Usage("unexpected argument " + a);
      return false;
    }
  }
  if (input->empty()) {
    *status = cli.Usage(std::string("no ") + inputWhat + " given");
    return false;
  }
  return true;
}

}  // namespace mes
