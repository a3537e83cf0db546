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

// The stand-in until the installer exists: every command is written as one
// line ("1, \"BOWLING.SCR\"") to the sink and answers nothing.
class SystemCommandLog final : public SystemCommands {
 public:
  explicit SystemCommandLog(std::function<void(const std::string& line)> sink) : sink_(std::move(sink)) {}
  std::optional<uint16_t> SystemCommand(const ScriptArguments& args) override {
    sink_(args.Describe());
    return std::nullopt;
  }

 private:
  std::function<void(const std::string&)> sink_;
};

}  // namespace launcher
