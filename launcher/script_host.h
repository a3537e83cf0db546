#pragma once
// What the script interpreter asks of the program around it: the message
// pump and the run state, input tests, the tick counter, the mouse pointer,
// the local time, a plain information box and fatal reports. The engine is
// the host of a real run; tests and the fuzz target bring small stand-ins.
#include <string_view>

#include "launcher/archives.h"
#include "launcher/engine.h"
#include "launcher/expressions.h"
#include "launcher/memory.h"
#include "launcher/saves.h"
#include "launcher/services.h"
#include "launcher/variables.h"
#include "platform/clock.h"
#include "platform/geometry.h"

namespace launcher {

class ScriptHost : public FatalReporter, public TickSource {
 public:
  // One pass of the message pump; false once the run has ended.
  virtual bool PumpOnce(PumpMode mode) = 0;
  // False once the run has ended: a fatal error was reported or the window went away.
  virtual bool Running() const = 0;
  // Input tests 0-8 (confirm, cancel, up, down, left, right, Shift, Ctrl, confirm).
  virtual bool InputTest(uint32_t test) = 0;
  virtual void ResetTicks() = 0;
  virtual void ShowPointer(bool show) = 0;
  // The pointer in client coordinates of the main window.
  virtual platform::Point PointerPosition() = 0;
  virtual void MovePointer(platform::Point client) = 0;
  virtual platform::LocalTime LocalTime() = 0;
  // A box with one OK button that does not end the run.
  virtual void ShowInfo(std::string_view caption, std::string_view text) = 0;
};

// The engine's parts the interpreter works on.
struct ScriptParts {
  AddressSpace& addresses;
  ScriptMemory& memory;
  Variables& variables;
  Evaluator& evaluator;
  ArchiveSet& archives;
  SaveFiles& saves;

  static ScriptParts Of(Engine& e) {
    return {e.addresses(), e.memory(), e.variables(), e.evaluator(), e.archives(), e.saves()};
  }
};

// The engine as the interpreter's host.
class EngineScriptHost final : public ScriptHost {
 public:
  explicit EngineScriptHost(Engine& engine) : engine_(engine) {}
  void ReportFatal(std::string_view caption, std::string_view text) override { engine_.ReportFatal(caption, text); }
  uint32_t Ticks() const override { return engine_.Ticks(); }
  bool PumpOnce(PumpMode mode) override { return engine_.PumpOnce(mode); }
  bool Running() const override { return engine_.runState() != kRunEnded; }
  bool InputTest(uint32_t test) override { return engine_.InputTest(test); }
  void ResetTicks() override { engine_.ResetTicks(); }
  void ShowPointer(bool show) override { engine_.ShowPointer(show); }
  platform::Point PointerPosition() override;
  void MovePointer(platform::Point client) override;
  platform::LocalTime LocalTime() override { return engine_.platform().clock().Local(); }
  void ShowInfo(std::string_view caption, std::string_view text) override;

 private:
  Engine& engine_;
};

}  // namespace launcher
