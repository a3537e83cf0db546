#pragma once
// What the system-command instruction talks to: the accessory installer.
// Argument 0 is the command number, the further arguments its parameters.
// A command runs to its end (showing its own boxes and dialogs) before the
// script goes on; where it has an answer for the script, the interpreter
// writes it to the 16-bit register S.
#include <functional>
#include <optional>
#include <string>

#include "launcher/arguments.h"

namespace launcher {

class SystemCommands {
 public:
  virtual ~SystemCommands() = default;
  // Runs command args.Number(0) to its end. The answer for S, or nothing when the
  // command leaves S unchanged. A command that fails fatally reports it
  // (the run then ends) and returns nothing.
  virtual std::optional<uint16_t> SystemCommand(const ScriptArguments& args) = 0;
};

// A trace of the commands another implementation runs: each is written as
// one line to the sink when it returns, with its answer when it has one
// ("1, \"BOWLING.SCR\"", "8, 4 => 0").
class SystemCommandTrace final : public SystemCommands {
 public:
  SystemCommandTrace(SystemCommands& inner, std::function<void(const std::string& line)> sink)
      : inner_(inner), sink_(std::move(sink)) {}
  std::optional<uint16_t> SystemCommand(const ScriptArguments& args) override {
    std::optional<uint16_t> answer = inner_.SystemCommand(args);
    sink_(args.Describe() + (answer ? " => " + std::to_string(*answer) : std::string()));
    return answer;
  }

 private:
  SystemCommands& inner_;
  std::function<void(const std::string&)> sink_;
};

}  // namespace launcher
