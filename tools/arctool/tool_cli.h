#pragma once
// What the command-line tools share: exit codes, help and error lines.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/output_file.h"

namespace toolcli {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Cli {
  const char* name;   // "arctool"
  const char* usage;  // the --help text, before the common lines on help and exit status

  void PrintUsage(std::ostream& out) const {
    out << usage << "\n  " << name << " --help, " << name << " COMMAND --help: this text\n"
        << "exit status: 0 done, 1 failed, 2 wrong usage\n";
  }

  // Wrong usage: the problem, then the help text, on stderr.
  int Usage(const std::string& problem) const {
    std::cerr << name << ": " << problem << "\n\n";
    PrintUsage(std::cerr);
    return kUsage;
  }
  int Fail(const std::string& problem) const {
    std::cerr << name << ": " << problem << "\n";
    return kFailed;
  }
  // The exit status once the tool is done: `status`, or a failure when what
  // it wrote to standard output did not arrive.
  int Finish(int status) const {
    std::string error;
    if (platform::posix::FlushStandardOutput(&error)) return status;
    Fail(error);
    return status == kOk ? kFailed : status;
  }
  // Splits the command line into the command and its arguments. False, with
  // the exit status, when it is answered already: help asked for anywhere
  // (printed), or no command given.
  bool Start(int argc, char** argv, std::string* command, std::vector<std::string>* args, int* status) const {
    args->assign(argv + 1, argv + argc);
    if (std::any_of(args->begin(), args->end(), [](const std::string& a) { return a == "--help" || a == "-h"; })) {
      PrintUsage(std::cout);
      *status = kOk;
      return false;
    }
    if (args->empty()) {
      *status = Usage("no command given");
      return false;
    }
    *command = args->front();
    args->erase(args->begin());
    return true;
  }
};

// A size written "WxH", each from 1 to max.
inline bool ParseSize(const std::string& text, int max, int* w, int* h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto parse = [max](const char* begin, const char* end, int* v) {
    auto [p, ec] = std::from_chars(begin, end, *v);
    return ec == std::errc() && p == end && *v > 0 && *v <= max;
  };
  return parse(text.data(), text.data() + x, w) && parse(text.data() + x + 1, text.data() + text.size(), h);
}

}  // namespace toolcli
