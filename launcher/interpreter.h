#pragma once
// The MES script interpreter: executes byte code one instruction at a time
// from a code position (a base address and an offset), with procedures,
// file changes and file calls, menu items and the menu loop, waits, save
// files, the message log and the hand-over of system commands to the
// installer.
//
// A run that has ended (a fatal report, the window gone) executes no further
// instruction: every level checks the run state after each instruction and
// before the next one. Numbers that come from scripts or save files
// (procedure and item numbers, call depth, save numbers, log entries, replay
// lengths, names for 16-byte fields) are range-checked; a bad one is a fatal
// script error, never a silent cut.
//
// Subcommands of the drawing, text, sound and map parts, and the text
// instructions, go to handlers those parts attach; a script that reaches one
// that is not attached ends with a fatal "not available" error.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/arguments.h"
#include "launcher/engine.h"
#include "launcher/expressions.h"
#include "launcher/script_host.h"
#include "launcher/system_commands.h"

namespace launcher {

// Where code is fetched: the byte at address base + offset. Targets of jumps
// are offsets from the base.
struct CodePosition {
  uint32_t base = kScriptMemoryAddress;
  uint32_t offset = 0;
  friend bool operator==(const CodePosition&, const CodePosition&) = default;
};

// A file name in a 16-byte field, always NUL-terminated.
class NameField {
 public:
  static constexpr size_t kBytes = 16;
  // False (and unchanged) when the name does not fit in 15 bytes.
  bool Set(std::string_view name);
  std::string_view view() const;
  bool empty() const { return bytes_[0] == 0; }

 private:
  std::array<char, kBytes> bytes_{};
};

struct FileCallEntry {
  uint32_t base = 0;
  uint32_t offset = 0;
  NameField name;
};
inline constexpr size_t kFileCallDepth = 10;
using FileCallStack = std::array<FileCallEntry, kFileCallDepth>;

// One message-log entry: where a displayed message's code was and how long.
struct LogEntry {
  NameField name;
  FileCallStack calls;  // the whole file call stack when it was recorded
  uint32_t base = 0;
  uint32_t offset = 0;
  uint16_t save = 0;
  uint32_t length = 0;
};
inline constexpr size_t kLogEntries = 4096;

class Interpreter final : private CodeSource {
 public:
  // A subcommand of a later part; false after a fatal report.
  using Subcommand = std::function<bool(const ScriptArguments& args)>;
  // Draws text: two-byte characters, or narrow one-byte ones. False after a fatal report.
  using TextDrawer = std::function<bool(std::span<const uint8_t> text, bool narrow)>;
  // The lines of the debug file-name view that the interpreter fills.
  enum class NameView : uint8_t { Script, Data };

  static constexpr size_t kProcedures = 100;
  static constexpr size_t kMenuSlots = 50;
  static constexpr uint16_t kMaxDepth = 128;
  static constexpr uint32_t kSaveNumbers = 10000;  // FLAG0000-FLAG9999
  static constexpr uint32_t kScratchBytes = kScriptMemoryBytes - kScriptScratchOffset;
  // The handlers of the menu loop.
  static constexpr uint32_t kProcConfirm = 32, kProcCancel = 33, kProcUp = 34, kProcMenuStart = 38,
                            kProcMenuIdle = 39;
  static constexpr uint32_t kRepeatDelayTicks = 10;

  Interpreter(ScriptHost& host, ScriptParts parts);
  ~Interpreter() override;
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Runs the script in script memory from offset 0 until it ends or the run ends.
  void Run();

  void SetSystemCommands(SystemCommands* commands) { system_ = commands; }
  void SetSubcommand(uint32_t number, Subcommand handler);
  void SetTextDrawer(TextDrawer drawer) { text_ = std::move(drawer); }
  void SetNameView(std::function<void(NameView, std::string_view)> view) { nameView_ = std::move(view); }
  // At most this many instructions (0: no limit); one more is a fatal error.
  void SetStepLimit(uint64_t steps) { stepLimit_ = steps; }

  // State, for the debug views and tests.
  CodePosition position() const { return pos_; }
  uint16_t depth() const { return depth_; }
  uint64_t steps() const { return steps_; }
  std::optional<CodePosition> procedure(uint32_t n) const { return n < kProcedures ? procs_[n] : std::nullopt; }
  uint16_t fileCallDepth() const { return fileDepth_; }
  const FileCallStack& fileCalls() const { return fileCalls_; }
  uint16_t logCount() const { return logCount_; }
  const LogEntry& logEntry(size_t r) const;
  uint16_t saveNumber() const { return saveNumber_; }
  // The menu tables: slot addresses (0 = free), item number to slot (0xFF = none), the item list.
  uint32_t menuSlot(size_t s) const { return LoadLe(slots_.data() + 4 * s, 4); }
  uint8_t menuMap(size_t item) const { return map_.at(item); }
  size_t menuItemCount() const { return itemCount_; }
  uint32_t menuItem(size_t k) const { return LoadLe(items_.data() + 4 * k, 4); }
  bool menuDefining() const { return menuDefining_; }

 private:
  enum class Flow : uint8_t { Next, Stop };

  // CodeSource, for the evaluator: one byte, counted while recording.
  std::optional<uint8_t> Fetch() override;
  std::optional<uint8_t> Peek();
  std::optional<uint32_t> FetchTarget();
  std::optional<uint32_t> Evaluate();
  std::optional<ScriptArguments> ParseArguments();
  bool ValueList(const std::function<bool(uint32_t k, uint32_t value)>& store);

  // One interpreter level: runs until an end instruction, a restart at a
  // nested level, or the end of the run.
  void RunScript();
  Flow Step();
  Flow Execute(uint8_t opcode);
  Flow SetValues(uint8_t opcode);
  Flow Text(uint8_t opcode);
  Flow FileChange(const ScriptArguments& args);
  Flow FileCall(const ScriptArguments& args);
  Flow MenuItem();
  Flow MenuLoop();
  Flow RunSubcommand(uint32_t number, const ScriptArguments& args);
  Flow Mouse(const ScriptArguments& args);
  Flow SaveAndLoad(const ScriptArguments& args);
  Flow Wait(const ScriptArguments& args);
  Flow RunAt(uint32_t address);
  Flow HitTest(const ScriptArguments& args);
  Flow MessageLog(const ScriptArguments& args);
  Flow Replay(const LogEntry& e);
  Flow Restore(const LogEntry& e);
  Flow JumpToEntry(uint32_t r);
  bool LogJump();
  void CallProcedure(uint32_t n);
  // Nested level at `at`; the position is restored afterwards.
  void RunNested(CodePosition at);
  void WaitWhile(uint32_t test, uint32_t maxTicks);

  bool ReadScript(std::string_view name);
  void ShowName(NameView view, std::string_view name);
  // The current script name after a save file was loaded over the block:
  // cut at its terminator, and only a short file name is taken.
  std::optional<std::string> LoadedScriptName(uint32_t save);
  std::optional<uint32_t> LogEntryNumber();
  void ResetMenuTables();
  uint16_t ControlFlags() const { return parts_.variables.ControlFlags(); }
  bool Flag(uint16_t bit) const { return (ControlFlags() & bit) != 0; }
  void SetFlag(uint16_t bit, bool on);
  bool Running() const { return host_.Running(); }
  Flow Fatal(const std::string& text);
  Flow Next() const { return Running() ? Flow::Next : Flow::Stop; }

  ScriptHost& host_;
  ScriptParts parts_;
  SystemCommands* system_ = nullptr;
  std::map<uint32_t, Subcommand> subcommands_;
  TextDrawer text_;
  std::function<void(NameView, std::string_view)> nameView_;
  uint64_t stepLimit_ = 0;
  uint64_t steps_ = 0;
  bool inExpression_ = false;

  CodePosition pos_;
  uint16_t depth_ = 0;
  std::array<std::optional<CodePosition>, kProcedures> procs_{};
  FileCallStack fileCalls_{};
  uint16_t fileDepth_ = 0;

  std::array<uint8_t, 4 * kMenuSlots> slots_{};  // 32-bit addresses, mapped for the scripts
  std::array<uint8_t, 4 * kMenuSlots> items_{};  // 32-bit item numbers, mapped for the scripts
  std::array<uint8_t, kMenuSlots> map_{};
  size_t itemCount_ = 0;
  bool menuDefining_ = false;

  LogEntry& LogAt(size_t r);
  std::vector<LogEntry> log_;  // empty until the first entry is recorded
  uint16_t logCount_ = 0;
  uint16_t saveNumber_ = 0;
};

// The script runner of the launcher program: an interpreter on the engine,
// with the installer (or its stand-in) and what else `configure` attaches.
// Hands the subcommands and text instructions of the engine's screen,
// sprite animator, text and sub-map to the interpreter.
void AttachScreen(Interpreter& interpreter, Engine& engine);

class InterpreterRunner final : public ScriptRunner {
 public:
  explicit InterpreterRunner(SystemCommands* installer, std::function<void(Interpreter&)> configure = {})
      : installer_(installer), configure_(std::move(configure)) {}
  void RunStartScript(Engine& engine) override;

 private:
  SystemCommands* installer_;
  std::function<void(Interpreter&)> configure_;
};

}  // namespace launcher
