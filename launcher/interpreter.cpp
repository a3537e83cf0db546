/*
 * Runs script byte code read through the address space at a position of base plus offset.
 * RunScript pumps the host once per step; Step peeks the opcode and Execute dispatches it,
 * fetching operands itself or through the Evaluator, which reads code back through this object as
 * its CodeSource. Nesting comes from RunNested (procedures, RunAt, menu handlers, log replay) and
 * from FileCall, which keeps the callers in fileCalls_. Control flags in the variable block link
 * the levels: restart unwinds them to the outermost, recording counts the bytes of a log entry,
 * log jump rebuilds a recorded call chain, and menu done ends a menu loop. Subcommands that are
 * not built in come from the handler map filled by AttachScreen and RunStartScript.
 */
#include "launcher/interpreter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "launcher/debugviews.h"
#include "launcher/services.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

namespace op = mes::op;
namespace sub = mes::sub;

constexpr std::string_view kInfoCaption = "Info";
constexpr std::string_view kLogFull = "メッセージを保存できません";

// The subcommands that other parts of the engine attach, by what they do.
const char* LaterPartName(uint32_t n) {
  switch (n) {
    case sub::kFont: return "フォントの作成";
    case sub::kNumber: return "数値の表示";
    case sub::kSprite: return "スプライト";
    case sub::kMusic: return "音楽";
    case sub::kSound: return "効果音";
    case sub::kPicture: return "画像の読み込み";
    case sub::kPalette: return "パレットと画面の更新";
    case sub::kBlit: return "ページ間の転送";
    case sub::kTextColours: return "文字色";
    case sub::kMap: return "マップ";
    default: return nullptr;
  }
}

std::string Format(const char* format, auto... values) {
  // snprintf cuts longer output to 255 bytes plus the terminator.
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}


}  // namespace

// ---------------------------------------------------------------- names, arguments

bool NameField::Set(std::string_view name) {
  // A name must leave room for a terminator. The field is zeroed first, so no tail of an older,
  // longer name remains.
  if (name.size() >= kBytes) return false;
  bytes_.fill(0);
  std::copy(name.begin(), name.end(), bytes_.begin());
  return true;
}

std::string_view NameField::view() const {
  // The search stops before the last byte, so even an unterminated field gives at most kBytes - 1
  // bytes.
  const auto end = std::find(bytes_.begin(), bytes_.end() - 1, '\0');
  return std::string_view(bytes_.data(), static_cast<size_t>(end - bytes_.begin()));
}

std::string ScriptArguments::Describe() const {
  std::string out;
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (k) out += ", ";
    const ScriptArgument& a = slots_[k];
    if (a.type == mes::arg::kString) {
      out += '"';
      out += Shown(a.text);
      out += '"';
    } else if (a.type == mes::arg::kNumber) {
      // Numbers are shown as signed, so 0xFFFFFFFF reads as -1.
      out += std::to_string(static_cast<int32_t>(a.value));
    } else {
      out += "type " + std::to_string(a.type);
    }
  }
  return out;
}

// ---------------------------------------------------------------- set-up

Interpreter::Interpreter(ScriptHost& host, ScriptParts parts)
    : host_(host), parts_(parts) {
  // The two menu tables are mapped at fixed addresses so script code can read them; the destructor
  // unmaps them. In map_, 0xFF means the item has no slot.
  parts_.addresses.Map(kMenuSlotsAddress, slots_);
  parts_.addresses.Map(kMenuItemsAddress, items_);
  map_.fill(0xFF);
}

Interpreter::~Interpreter() {
  parts_.addresses.Unmap(kMenuSlotsAddress);
  parts_.addresses.Unmap(kMenuItemsAddress);
}

void Interpreter::SetSubcommand(uint32_t number, Subcommand handler) { subcommands_[number] = std::move(handler); }

void Interpreter::Run() {
  pos_ = CodePosition{};
  RunScript();
}

// Fatal always returns Stop, so callers can end a step with return Fatal(...).
Interpreter::Flow Interpreter::Fatal(const std::string& text) {
  host_.ReportFatal(kCaptionScriptError, text);
  return Flow::Stop;
}

void Interpreter::SetFlag(uint16_t bit, bool on) {
  const uint16_t f = ControlFlags();
  parts_.variables.SetControlFlags(on ? static_cast<uint16_t>(f | bit) : static_cast<uint16_t>(f & ~bit));
}

void Interpreter::ShowName(NameView view, std::string_view name) {
  if (nameView_) nameView_(view, name);
}

// ---------------------------------------------------------------- fetching

std::optional<uint8_t> Interpreter::Peek() {
  const uint32_t address = pos_.base + pos_.offset;
  if (const uint8_t* p = parts_.addresses.Resolve(address, 1)) return *p;
  // Inside an expression the evaluator reports the code that ends too soon.
  if (inExpression_) return std::nullopt;
  Fatal(Format("実行位置 0x%08X (ベース 0x%08X + 0x%X) がエンジンのメモリの外です。", address, pos_.base, pos_.offset));
  return std::nullopt;
}

std::optional<uint8_t> Interpreter::Fetch() {
  std::optional<uint8_t> b = Peek();
  if (!b) return std::nullopt;
  // The offset moves only after a byte was read, so a failed fetch leaves the position on the
  // failing byte.
  ++pos_.offset;
  // While an entry is being recorded, every byte taken counts towards its length.
  if (Flag(kControlRecording) && logCount_ < kLogEntries) ++LogAt(logCount_).length;
  return b;
}

std::optional<uint32_t> Interpreter::FetchTarget() {
  uint32_t v = 0;
  // The 4-byte jump target is little-endian.
  for (unsigned i = 0; i < 4; ++i) {
    std::optional<uint8_t> b = Fetch();
    if (!b) return std::nullopt;
    v |= uint32_t{*b} << (8 * i);
  }
  return v;
}

std::optional<uint32_t> Interpreter::Evaluate() {
  // The flag is set only around this call, so Peek stays silent while the evaluator reads.
  inExpression_ = true;
  std::optional<uint32_t> v = parts_.evaluator.Evaluate(*this);
  inExpression_ = false;
  return v;
}

std::optional<ScriptArguments> Interpreter::ParseArguments() {
  ScriptArguments args;
  for (;;) {
    std::optional<uint8_t> type = Fetch();
    if (!type) return std::nullopt;
    if (*type == mes::arg::kEnd) return args;
    // The check comes before the argument is read, so exactly kMaxArguments arguments pass and one
    // more is fatal.
    if (args.count() >= mes::kMaxArguments) {
      Fatal(Format("引数が %zu 個を超えています。", mes::kMaxArguments));
      return std::nullopt;
    }
    ScriptArgument a;
    a.type = *type;
    if (*type == mes::arg::kString) {
      for (;;) {
        std::optional<uint8_t> c = Fetch();
        if (!c) return std::nullopt;
        if (*c == 0) break;
        // A string argument ends at its zero byte; the zero is not stored.
        if (a.text.size() >= mes::kMaxStringArgument) {
          Fatal(Format("文字列の引数が %zu バイトを超えています。", mes::kMaxStringArgument));
          return std::nullopt;
        }
        a.text.push_back(static_cast<char>(*c));
      }
    } else if (*type == mes::arg::kNumber) {
      std::optional<uint32_t> v = Evaluate();
      if (!v) return std::nullopt;
      a.value = *v;
    }
    // Arguments of other types carry no payload and are added with their type alone.
    args.Add(std::move(a));
  }
}

// A nonzero byte after each value means another value follows. For example, E1 01 E2 00 stores k =
// 0 and k = 1. A failed store stops the list.
bool Interpreter::ValueList(const std::function<bool(uint32_t k, uint32_t value)>& store) {
  for (uint32_t k = 0;; ++k) {
    std::optional<uint32_t> v = Evaluate();
    if (!v || !store(k, *v)) return false;
    std::optional<uint8_t> more = Fetch();
    if (!more) return false;
    if (*more == 0) return true;
  }
}

// ---------------------------------------------------------------- levels

void Interpreter::RunScript() {
  if (depth_ >= kMaxDepth) {
    Fatal(Format("呼び出しの入れ子が %u 段を超えています。", unsigned{kMaxDepth}));
    return;
  }
  ++depth_;
  // The host is pumped before every step; a false result means the run has ended, and every level
  // returns.
  while (host_.PumpOnce(PumpMode::Yield)) {
    if (Flag(kControlRestart)) {
      // A new file was loaded: every nested level returns, the outermost
      // starts the file from its beginning.
      if (depth_ != 1) break;
      SetFlag(kControlRestart, false);
      pos_ = CodePosition{};
    }
    // A pending log jump puts the position where the recorded entry needs it before the next step
    // runs.
    if (Flag(kControlLogJump) && !LogJump()) break;
    // The Running check ends this level when a step ended the run without returning Stop.
    if (Step() == Flow::Stop || !Running()) break;
  }
  --depth_;
}

void Interpreter::RunNested(CodePosition at) {
  // The caller's position is restored however the nested level ended, so an end opcode inside ends
  // only that level.
  const CodePosition saved = pos_;
  pos_ = at;
  RunScript();
  pos_ = saved;
}

void Interpreter::CallProcedure(uint32_t n) {
  // Numbers outside the table and procedures never defined are skipped without an error.
  if (n >= kProcedures || !procs_[n]) return;
  // Recording pauses while the procedure runs, so its bytes do not count toward the entry's
  // length. Recording resumes only if it was on before.
  const bool recording = Flag(kControlRecording);
  SetFlag(kControlRecording, false);
  RunNested(*procs_[n]);
  if (recording) SetFlag(kControlRecording, true);
}

Interpreter::Flow Interpreter::Step() {
  // A step limit of 0 means no limit.
  if (stepLimit_ != 0 && steps_ >= stepLimit_) {
    return Fatal(Format("命令の実行数が上限の %llu に達しました。", static_cast<unsigned long long>(stepLimit_)));
  }
  ++steps_;
  // The opcode is peeked, not fetched: Text must see an implicit text lead byte as the first
  // character.
  std::optional<uint8_t> opcode = Peek();
  if (!opcode) return Flow::Stop;
  return Execute(*opcode);
}

Interpreter::Flow Interpreter::Execute(uint8_t opcode) {
  // Text is checked before the range test, so implicit text lead bytes run as text whatever their
  // value.
  if (opcode == op::kText || opcode == op::kNarrowText || mes::IsImplicitTextLead(opcode)) return Text(opcode);
  if (opcode > op::kLast) {
    return Fatal(Format("不明な命令 0x%02X です (位置 0x%08X + 0x%X)。", opcode, pos_.base, pos_.offset));
  }
  Fetch();  // the opcode
  switch (opcode) {
    case op::kEnd:
      return Flow::Stop;
    case op::kSetFlags:
    case op::kSetReg16:
    case op::kSetFlagsAt:
    case op::kSetByteArray:
    case op::kSetWordArray:
    case op::kSetDwordArray:
    case op::kSetReg32:
      return SetValues(opcode);
    case op::kIf:
    case op::kJump: {
      std::optional<uint32_t> value = opcode == op::kIf ? Evaluate() : std::optional<uint32_t>(0);
      if (!value) return Flow::Stop;
      std::optional<uint32_t> target = FetchTarget();
      if (!target) return Flow::Stop;
      // The jump is taken unless the condition is exactly 1, so a condition of 2 jumps like 0
      // does. Only the offset changes; the base stays.
      if (opcode == op::kJump || *value != 1) pos_.offset = *target;
      return Next();
    }
    case op::kSubcommand: {
      std::optional<uint32_t> number = Evaluate();
      if (!number) return Flow::Stop;
      std::optional<ScriptArguments> args = ParseArguments();
      if (!args) return Flow::Stop;
      return RunSubcommand(*number, *args);
    }
    case op::kGoToFile:
    case op::kCallFile: {
      std::optional<ScriptArguments> args = ParseArguments();
      if (!args) return Flow::Stop;
      return opcode == op::kGoToFile ? FileChange(*args) : FileCall(*args);
    }
    case op::kMenuItem:
      return MenuItem();
    case op::kCallProcedure: {
      std::optional<ScriptArguments> args = ParseArguments();
      if (!args) return Flow::Stop;
      const uint32_t n = args->Number(0);
      if (n >= kProcedures) return Fatal(Format("手続き番号 %u は 0-%zu の範囲外です。", n, kProcedures - 1));
      CallProcedure(n);
      return Next();
    }
    case op::kSystem: {
      std::optional<ScriptArguments> args = ParseArguments();
      if (!args) return Flow::Stop;
      if (!system_) return Fatal("システムコマンド (" + args->Describe() + ") は使用できません。");
      std::optional<uint16_t> answer = system_->SystemCommand(*args);
      // The run may have ended while the command ran. In that case no answer is stored.
      if (!Running()) return Flow::Stop;
      if (answer) parts_.variables.SetReg16(kRegS, *answer);
      return Flow::Next;
    }
    case op::kNewLine: {
      std::optional<uint8_t> operand = Fetch();
      if (!operand) return Flow::Stop;
      // Operand 0 starts a new line: with cursor y 100 and advance 24, y becomes 124 and x returns
      // to the left edge of the text. Other operands are read and do nothing.
      if (*operand == 0) {
        Variables& v = parts_.variables;
        v.SetSys16(kSysCursorX, v.Sys16(kSysTextLeft));
        v.SetSys16(kSysCursorY, static_cast<uint16_t>(v.Sys16(kSysCursorY) + v.Sys16(kSysAdvanceY)));
      }
      return Flow::Next;
    }
    case op::kDefineProcedure: {
      std::optional<uint32_t> n = Evaluate();
      if (!n) return Flow::Stop;
      std::optional<uint32_t> target = FetchTarget();
      if (!target) return Flow::Stop;
      if (*n >= kProcedures) return Fatal(Format("手続き番号 %u は 0-%zu の範囲外です。", *n, kProcedures - 1));
      // The procedure starts right after its target field. Execution then jumps to the target,
      // past the body, so the body runs only when called.
      procs_[*n] = pos_;
      pos_.offset = *target;
      return Flow::Next;
    }
    case op::kMenu:
      return MenuLoop();
    default:
      return Fatal(Format("不明な命令 0x%02X です。", opcode));
  }
}

Interpreter::Flow Interpreter::SetValues(uint8_t opcode) {
  Variables& vars = parts_.variables;
  VarKind kind = VarKind::Flag;
  uint32_t index = 0, number = 0;
  if (opcode == op::kSetFlags) {
    std::optional<uint8_t> lo = Fetch();
    std::optional<uint8_t> hi = lo ? Fetch() : std::nullopt;
    if (!hi) return Flow::Stop;
    // The flag number is a 16-bit little-endian literal, not an expression.
    index = *lo | uint32_t{*hi} << 8;
  } else if (opcode == op::kSetReg16 || opcode == op::kSetReg32) {
    kind = opcode == op::kSetReg16 ? VarKind::Reg16 : VarKind::Reg32;
    std::optional<uint8_t> n = Fetch();
    if (!n) return Flow::Stop;
    index = *n;
  } else {
    std::optional<uint32_t> i = Evaluate();
    if (!i) return Flow::Stop;
    index = *i;
    // SetFlagsAt keeps the Flag kind and takes its first flag number from the expression.
    if (opcode != op::kSetFlagsAt) {
      std::optional<uint8_t> n = Fetch();
      if (!n) return Flow::Stop;
      number = *n;
      kind = opcode == op::kSetByteArray ? VarKind::ByteArray
             : opcode == op::kSetWordArray ? VarKind::WordArray
                                           : VarKind::DwordArray;
    }
  }
  const bool array = kind == VarKind::ByteArray || kind == VarKind::WordArray || kind == VarKind::DwordArray;
  const bool ok = ValueList([&](uint32_t k, uint32_t value) {
    // In an array, element indices count up from index. Scalars count up from index instead:
    // setting 16-bit register 3 to the list 1, 2 writes registers 3 and 4.
    const VarRef ref = array ? VarRef{kind, number, index + k} : VarRef{kind, index + k, 0};
    return vars.Set(ref, value);
  });
  return ok ? Next() : Flow::Stop;
}

Interpreter::Flow Interpreter::Text(uint8_t opcode) {
  const bool narrow = opcode == op::kNarrowText;
  // The explicit text opcodes skip their own byte. An implicit lead byte is not skipped, so it
  // becomes the first character.
  if (opcode == op::kText || narrow) Fetch();
  std::vector<uint8_t> bytes;
  for (;;) {
    std::optional<uint8_t> b = Fetch();
    if (!b) return Flow::Stop;
    if (*b == 0) break;
    bytes.push_back(*b);
    // Wide text is read in two-byte pairs, narrow text in single bytes; in both, a zero in lead
    // position ends the text.
    if (narrow) continue;
    std::optional<uint8_t> trail = Fetch();
    if (!trail) return Flow::Stop;
    bytes.push_back(*trail);
  }
  if (!text_) return Fatal("文字の表示は使用できません。");
  return text_(bytes, narrow) ? Next() : Flow::Stop;
}

// ---------------------------------------------------------------- files

bool Interpreter::ReadScript(std::string_view name) {
  return parts_.archives.ReadScript(name, parts_.memory.bytes());
}

Interpreter::Flow Interpreter::FileChange(const ScriptArguments& args) {
  NameField field;
  // The name must be non-empty and fit a NameField.
  if (args.Text(0).empty() || !field.Set(args.Text(0))) {
    return Fatal("ファイル名 \"" + Shown(args.Text(0)) + "\" は 1-15 バイトではありません。");
  }
  // The name as the archives read it goes to the variable block and the name view.
  const std::string name = parts_.archives.NameAsRead(kArcMes, args.Text(0));
  parts_.variables.SetScriptName(name);
  ShowName(NameView::Script, name);
  if (!ReadScript(name)) return Flow::Stop;
  // The restart flag makes each nested level break out; the outermost level then runs the new file
  // from the start.
  SetFlag(kControlRestart, true);
  return Next();
}

Interpreter::Flow Interpreter::FileCall(const ScriptArguments& args) {
  NameField callee;
  if (args.Text(0).empty() || !callee.Set(args.Text(0))) {
    return Fatal("ファイル名 \"" + Shown(args.Text(0)) + "\" は 1-15 バイトではありません。");
  }
  // The caller's name and position are pushed so it can be reloaded and resumed after the callee
  // returns.
  if (fileDepth_ >= kFileCallDepth) return Fatal(Format("ファイル呼び出しが %zu 段を超えています。", kFileCallDepth));
  FileCallEntry& entry = fileCalls_[fileDepth_];
  const std::string caller = parts_.variables.ScriptName();
  if (!entry.name.Set(caller)) return Fatal("スクリプト名 \"" + Shown(caller) + "\" が 15 バイトを超えています。");
  entry.base = pos_.base;
  entry.offset = pos_.offset;
  ++fileDepth_;

  const std::string name = parts_.archives.NameAsRead(kArcMes, args.Text(0));
  parts_.variables.SetScriptName(name);
  ShowName(NameView::Script, name);
  // The callee runs from the default position in a nested RunScript.
  pos_ = CodePosition{};
  if (!ReadScript(name)) return Flow::Stop;
  RunScript();

  --fileDepth_;
  const FileCallEntry popped = fileCalls_[fileDepth_];
  // The base is restored before the exit checks. The callee's entry is not cleared on those exits.
  pos_.base = popped.base;
  if (!Running()) return Flow::Stop;
  // A file change inside: the new file runs from the outermost level.
  if (Flag(kControlRestart)) return Flow::Next;
  const std::string back(popped.name.view());
  parts_.variables.SetScriptName(back);
  ShowName(NameView::Script, back);
  pos_.offset = popped.offset;
  fileCalls_[fileDepth_] = FileCallEntry{};
  // The callee overwrote script memory, so the caller is read back in before it resumes at its
  // saved offset.
  return ReadScript(back) ? Next() : Flow::Stop;
}

// ---------------------------------------------------------------- menus

void Interpreter::ResetMenuTables() {
  // Tables are cleared at the first item of a definition; menuDefining_ stays set until MenuLoop
  // ends.
  slots_.fill(0);
  items_.fill(0);
  map_.fill(0xFF);
  itemCount_ = 0;
}

Interpreter::Flow Interpreter::MenuItem() {
  std::optional<ScriptArguments> args = ParseArguments();
  if (!args) return Flow::Stop;
  std::optional<uint32_t> target = FetchTarget();
  if (!target) return Flow::Stop;
  const uint32_t item = args->Number(0);
  if (item >= kMenuSlots) return Fatal(Format("メニュー項目番号 %u は 0-%zu の範囲外です。", item, kMenuSlots - 1));
  if (!menuDefining_) {
    ResetMenuTables();
    menuDefining_ = true;
  }
  size_t slot = 0;
  while (slot < kMenuSlots && menuSlot(slot) != 0) ++slot;
  if (slot == kMenuSlots || itemCount_ == kMenuSlots) {
    return Fatal(Format("メニュー項目が %zu 個を超えています。", kMenuSlots));
  }
  // The body starts right after the target field and is its own code base.
  const uint32_t body = pos_.base + pos_.offset;
  if (body == 0) return Fatal("メニュー項目のアドレスが 0 です。");
  // items_ lists item numbers in the order they were defined, slots_ holds the absolute body
  // addresses, and map_ maps each item number to its slot.
  StoreLe(items_.data() + 4 * itemCount_++, 4, item);
  StoreLe(slots_.data() + 4 * slot, 4, body);
  map_[item] = static_cast<uint8_t>(slot);
  // The body is skipped; it runs only when a menu procedure reaches it.
  pos_.offset = *target;
  return Flow::Next;
}

void Interpreter::WaitWhile(uint32_t test, uint32_t maxTicks) {
  // Returns when the test is released, when maxTicks have passed (0 means no limit), on a restart,
  // or when the run ends.
  const uint32_t start = host_.Ticks();
  while (host_.InputTest(test) && !Flag(kControlRestart)) {
    if (maxTicks != 0 && host_.Ticks() - start >= maxTicks) return;
    if (!host_.PumpOnce(PumpMode::Wait)) return;
  }
}

Interpreter::Flow Interpreter::MenuLoop() {
  // Slots are counted from 0 up to the first free one.
  size_t used = 0;
  while (used < kMenuSlots && menuSlot(used) != 0) ++used;
  parts_.variables.SetSys16(kSysMenuItems, static_cast<uint16_t>(used));
  CallProcedure(kProcMenuStart);
  // The loop also ends when a handler loaded a new file or the run ended.
  auto over = [&] { return !Running() || Flag(kControlMenuDone) || Flag(kControlRestart); };
  while (!over()) {
    if (!host_.PumpOnce(PumpMode::Wait)) break;
    CallProcedure(kProcMenuIdle);
    if (over()) break;
    // Confirm runs its handler on the press, then waits for the release. Cancel waits for its
    // release both before and after its handler.
    if (host_.InputTest(0)) {
      CallProcedure(kProcConfirm);
      WaitWhile(0, 0);
    } else if (host_.InputTest(1)) {
      WaitWhile(1, 0);
      CallProcedure(kProcCancel);
      WaitWhile(1, 0);
    } else {
      for (uint32_t test = 2; test <= 5; ++test) {
        if (!host_.InputTest(test)) continue;
        // Directions map to consecutive procedures from kProcUp. The wait is limited to
        // kRepeatDelayTicks, so a held direction repeats its handler.
        CallProcedure(kProcUp + (test - 2));
        WaitWhile(test, kRepeatDelayTicks);
        break;
      }
    }
  }
  // Clearing menuDefining_ makes the next MenuItem start new tables.
  menuDefining_ = false;
  return Next();
}

// ---------------------------------------------------------------- subcommands

Interpreter::Flow Interpreter::RunSubcommand(uint32_t number, const ScriptArguments& args) {
  Variables& vars = parts_.variables;
  switch (number) {
    case sub::kMouse:
      return Mouse(args);
    case sub::kSave:
      return SaveAndLoad(args);
    case sub::kLoadData: {
      const std::string_view name = args.Text(0);
      ShowName(NameView::Data, name);
      if (name.empty()) return Fatal("データファイルの名前がありません。");
      // The data file is read into script memory from the offset in argument 1.
      return parts_.archives.ReadData(name, parts_.memory.RoomFrom(args.Number(1))) ? Next() : Flow::Stop;
    }
    case sub::kWait:
      return Wait(args);
    case sub::kRunAt:
      return RunAt(args.Number(0));
    case sub::kHitTest:
      return HitTest(args);
    case sub::kFindItem: {
      // map_ holds the slot of each item, so this search finds the item in the slot given.
      // kMenuSlots is stored when no item uses that slot.
      uint16_t found = kMenuSlots;
      for (size_t i = 0; i < kMenuSlots; ++i) {
        if (map_[i] == args.Number(0)) {
          found = static_cast<uint16_t>(i);
          break;
        }
      }
      vars.SetSys16(kSysFoundItem, found);
      return Flow::Next;
    }
    case sub::kLocalTime: {
      const platform::LocalTime t = host_.LocalTime();
      const uint16_t fields[] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second};
      // Registers 0-6 get year through second; milliseconds are not stored.
      for (uint32_t i = 0; i < 7; ++i) vars.SetReg16(i, fields[i]);
      return Flow::Next;
    }
    case sub::kInputTest:
      // The test's 0 or 1 is compared with argument 1, so argument 1 = 0 asks whether the input is
      // up. A match writes 1 to 32-bit register S.
      vars.SetReg32(kRegS, uint32_t{host_.InputTest(args.Number(0))} == args.Number(1) ? 1u : 0u);
      return Flow::Next;
    case sub::kLog:
      return MessageLog(args);
    default:
      break;
  }
  // Built-in numbers return before this lookup, so a handler cannot replace them. A handler stored
  // as null counts as absent.
  if (const auto it = subcommands_.find(number); it != subcommands_.end() && it->second) {
    return it->second(args) ? Next() : Flow::Stop;
  }
  if (const char* what = LaterPartName(number)) {
    return Fatal(Format("サブコマンド %u (%s) は使用できません。", number, what));
  }
  return Fatal(Format("不明なサブコマンド %u です。", number));
}

Interpreter::Flow Interpreter::Mouse(const ScriptArguments& args) {
  // Mode 0 shows the pointer, 1 hides it, 2 stores its position cut to 16 bits, and 3 moves it;
  // other modes do nothing.
  switch (args.Number(0)) {
    case 0:
      host_.ShowPointer(true);
      break;
    case 1:
      host_.ShowPointer(false);
      break;
    case 2: {
      const platform::Point p = host_.PointerPosition();
      parts_.variables.SetSys16(kSysMouseX, static_cast<uint16_t>(p.x));
      parts_.variables.SetSys16(kSysMouseY, static_cast<uint16_t>(p.y));
      break;
    }
    case 3:
      host_.MovePointer({args.Signed(1), args.Signed(2)});
      break;
    default:
      break;
  }
  return Next();
}

Interpreter::Flow Interpreter::Wait(const ScriptArguments& args) {
  constexpr uint32_t kShift = 6, kCtrl = 7, kConfirm = 0;
  if (args.count() >= 1) {
    // A held Shift skips timed waits entirely.
    if (host_.InputTest(kShift)) return Next();
    host_.ResetTicks();
    // The ticks are reset first, so the wait counts from 0. For example, argument 400 gives 100
    // ticks, about 1500 ms at 15 ms a tick.
    const uint32_t ticks = args.Number(0) / 4;
    while (host_.Ticks() < ticks && !host_.InputTest(kShift)) {
      if (!host_.PumpOnce(PumpMode::Wait)) break;
    }
    return Next();
  }
  // Wait for the player: a press and a release of confirm; Ctrl skips.
  for (bool pressed : {false, true}) {
    while (host_.InputTest(kConfirm) == pressed) {
      if (host_.InputTest(kCtrl) || !host_.PumpOnce(PumpMode::Wait)) return Next();
    }
    if (host_.InputTest(kCtrl)) return Next();
  }
  return Next();
}

Interpreter::Flow Interpreter::RunAt(uint32_t address) {
  // The address becomes the base of a nested level that starts at offset 0.
  RunNested({address, 0});
  return Next();
}

Interpreter::Flow Interpreter::HitTest(const ScriptArguments& args) {
  const uint32_t x = args.Number(0), y = args.Number(1);
  // Each record is five little-endian 16-bit words: item, left, top, right and bottom, with
  // inclusive bounds. An item of 0xFFFF ends the table.
  uint32_t at = parts_.variables.Sys32(kSysHitTableOffset);
  uint16_t result = 0xFFFF;
  for (;;) {
    const std::span<uint8_t> record = parts_.memory.RoomFrom(at);
    // The terminator needs only 2 bytes in memory, a full record 10.
    if (record.size() < 2 || (LoadLe(record.data(), 2) != 0xFFFF && record.size() < 10)) {
      return Fatal(Format("当たり判定の表 (オフセット 0x%X) がスクリプトメモリの終わりを越えています。",
                          parts_.variables.Sys32(kSysHitTableOffset)));
    }
    const uint32_t item = LoadLe(record.data(), 2);
    if (item == 0xFFFF) break;
    const uint32_t left = LoadLe(record.data() + 2, 2), top = LoadLe(record.data() + 4, 2);
    const uint32_t right = LoadLe(record.data() + 6, 2), bottom = LoadLe(record.data() + 8, 2);
    // For example, the record 2, 10, 10, 50, 30 is hit at (50, 30) and S becomes 2. When nothing
    // is hit, S is 0xFFFF.
    if (left <= x && x <= right && top <= y && y <= bottom) {
      result = static_cast<uint16_t>(item);
      break;
    }
    at += 10;
  }
  parts_.variables.SetReg16(kRegS, result);
  return Flow::Next;
}

std::optional<std::string> Interpreter::LoadedScriptName(uint32_t save) {
  // The name field of a save file is cut at its terminator (127 bytes at most).
  const std::string name = parts_.variables.ScriptName();
  // The save file has just replaced the block, so the name checked is the one the save holds.
  if (!mes::IsShortFileName(name)) {
    Fatal(Format("セーブファイル FLAG%04u のスクリプト名 \"", save) + Shown(name) + "\" は短いファイル名ではありません。");
    return std::nullopt;
  }
  parts_.variables.SetScriptName(name);
  return name;
}

Interpreter::Flow Interpreter::SaveAndLoad(const ScriptArguments& args) {
  const uint32_t mode = args.Number(0), number = args.Number(1);
  if (number >= kSaveNumbers) return Fatal(Format("セーブ番号 %u は 0-%u の範囲外です。", number, kSaveNumbers - 1));
  SaveFiles& saves = parts_.saves;
  bool ok = true;
  switch (mode) {
    case 0: {
      // Mode 0 loads everything, reads the saved script and restarts. Modes 1-5 pass to SaveFiles,
      // and other modes do nothing.
      if (!saves.Load(number, false)) return Flow::Stop;
      std::optional<std::string> name = LoadedScriptName(number);
      if (!name) return Flow::Stop;
      ShowName(NameView::Script, *name);
      if (!ReadScript(*name)) return Flow::Stop;
      SetFlag(kControlRestart, true);
      break;
    }
    case 1: ok = saves.Save(number); break;
    case 2: ok = saves.Load(number, true); break;
    case 3: ok = saves.MergeFlags(number); break;
    case 4: ok = saves.LoadShared(number); break;
    case 5: ok = saves.StoreShared(number); break;
    default: break;
  }
  return ok ? Next() : Flow::Stop;
}

// ---------------------------------------------------------------- message log

std::optional<uint32_t> Interpreter::LogEntryNumber() {
  // The entry number comes from 32-bit register R.
  const uint32_t r = parts_.variables.Reg32(kRegR);
  if (r < kLogEntries) return r;
  Fatal(Format("メッセージログの項目番号 %u は 0-%zu の範囲外です。", r, kLogEntries - 1));
  return std::nullopt;
}

LogEntry& Interpreter::LogAt(size_t r) {
  // The log is large and most scripts never record: made on first use.
  if (log_.empty()) log_.resize(kLogEntries);
  return log_[r];
}

const LogEntry& Interpreter::logEntry(size_t r) const {
  static const LogEntry kNone{};
  // Out-of-range numbers throw. Before the log exists, every entry reads as empty.
  if (r >= kLogEntries) throw std::out_of_range("message log entry");
  return log_.empty() ? kNone : log_[r];
}

Interpreter::Flow Interpreter::MessageLog(const ScriptArguments& args) {
  Variables& vars = parts_.variables;
  switch (args.Number(0)) {
    case 0:
      // Before the log exists, this fill touches nothing and only the count is reset.
      std::fill(log_.begin(), log_.end(), LogEntry{});
      logCount_ = 0;
      return Flow::Next;
    case 1: {
      // When the logging flag is off, no entry is started. A full log shows an info box and lets
      // the script continue.
      if (!Flag(kControlLogging)) return Flow::Next;
      if (logCount_ >= kLogEntries) {
        host_.ShowInfo(kInfoCaption, kLogFull);
        return Next();
      }
      LogEntry& e = LogAt(logCount_);
      // The entry records the script, the file-call chain and the position after this subcommand.
      // Bytes fetched from here on count toward its length until mode 2.
      e = LogEntry{};
      const std::string name = vars.ScriptName();
      if (!e.name.Set(name)) return Fatal("スクリプト名 \"" + Shown(name) + "\" が 15 バイトを超えています。");
      e.calls = fileCalls_;
      e.base = pos_.base;
      e.offset = pos_.offset;
      e.save = saveNumber_;
      SetFlag(kControlRecording, true);
      return Flow::Next;
    }
    case 2:
      if (Flag(kControlRecording)) {
        SetFlag(kControlRecording, false);
        // Ending the recording commits the entry by advancing the count.
        if (logCount_ < kLogEntries) ++logCount_;
      }
      return Flow::Next;
    case 3:
      // The last committed entry is reported, and an empty log also gives 0.
      vars.SetReg16(kRegS, logCount_ == 0 ? 0 : static_cast<uint16_t>(logCount_ - 1));
      return Flow::Next;
    case 4:
    case 5:
    case 6: {
      std::optional<uint32_t> r = LogEntryNumber();
      if (!r) return Flow::Stop;
      if (args.Number(0) == 6) return JumpToEntry(*r);
      // The entry is a copy, so nested code that records into the same slot does not change what
      // is replayed.
      const LogEntry e = LogAt(*r);
      return args.Number(0) == 4 ? Replay(e) : Restore(e);
    }
    default:
      return Flow::Next;
  }
}

Interpreter::Flow Interpreter::Replay(const LogEntry& e) {
  // One byte of the scratch area is kept for the end opcode that stops the nested run.
  if (e.length >= kScratchBytes) {
    return Fatal(Format("メッセージログの記録 (%u バイト) が再生領域の %u バイトに収まりません。", e.length,
                        kScratchBytes - 1));
  }
  const uint8_t* from = parts_.addresses.Resolve(e.base + e.offset, e.length);
  if (!from) return Fatal(Format("メッセージログの記録 (アドレス 0x%08X) がエンジンのメモリの外です。", e.base + e.offset));
  uint8_t* to = parts_.memory.bytes().data() + kScriptScratchOffset;
  // memmove is used because the recorded code may lie in the scratch area itself.
  std::memmove(to, from, e.length);
  to[e.length] = op::kEnd;
  RunNested({kScriptMemoryAddress, kScriptScratchOffset});
  return Next();
}

Interpreter::Flow Interpreter::Restore(const LogEntry& e) {
  Variables& vars = parts_.variables;
  // Nothing is loaded when the entry's save number and script are already in place.
  if (e.save == saveNumber_ && e.name.view() == vars.ScriptName()) return Flow::Next;
  const std::string name(e.name.view());
  if (!mes::IsShortFileName(name)) return Fatal("メッセージログの項目のファイル名 \"" + Shown(name) + "\" が不正です。");
  if (e.save >= kSaveNumbers) return Fatal(Format("セーブ番号 %u は 0-%u の範囲外です。", unsigned{e.save}, kSaveNumbers - 1));
  // The block is kept before the load so that register R, the control flags and flags 2010-2047
  // other than 2012 and 2016 can be copied back afterwards.
  const std::array<uint8_t, kBlockBytes> kept = vars.bytes();
  if (!ReadScript(name) || !parts_.saves.Load(e.save, false)) return Flow::Stop;
  std::optional<std::string> loaded = LoadedScriptName(e.save);
  if (!loaded) return Flow::Stop;
  ShowName(NameView::Script, *loaded);
  vars.EstablishAddresses();
  // Put back what the log itself works with.
  auto& block = vars.bytes();
  auto copy = [&](uint32_t offset, uint32_t bytes) {
    std::copy_n(kept.begin() + offset, bytes, block.begin() + offset);
  };
  copy(block::kReg32 + 4 * kRegR, 4);
  copy(block::kSys16 + 2 * kSysControlFlags, 2);
  copy(block::kReg16 + 2 * kRegR, 2);
  for (uint32_t f = 2010; f < 2048; ++f) {
    if (f != 2012 && f != 2016) copy(block::kFlags + f, 1);
  }
  return Next();
}

Interpreter::Flow Interpreter::JumpToEntry(uint32_t r) {
  const LogEntry& e = LogAt(r);
  // The first name of the call chain is the outermost file; without a chain it is the entry's own
  // script.
  const std::string name(e.calls[0].name.empty() ? e.name.view() : e.calls[0].name.view());
  if (!mes::IsShortFileName(name)) return Fatal(Format("メッセージログの項目 %u は記録されていません。", r));
  // The count becomes r: LogJump reads entry r and advances past it, and the entries after it are
  // dropped.
  logCount_ = static_cast<uint16_t>(r);
  saveNumber_ = e.save;
  // Restart unwinds nested levels, menu done ends a running menu loop, and log jump makes
  // RunScript call LogJump before the next step.
  SetFlag(kControlLogJump | kControlRestart | kControlMenuDone, true);
  parts_.variables.SetScriptName(name);
  ShowName(NameView::Script, name);
  return ReadScript(name) ? Next() : Flow::Stop;
}

bool Interpreter::LogJump() {
  if (logCount_ >= kLogEntries) {
    Fatal("メッセージログの項目がありません。");
    return false;
  }
  const LogEntry& e = LogAt(logCount_);
  // At the entry's script, the recorded chain replaces fileCalls_, so returns from the rebuilt
  // calls resume the recorded callers' positions.
  if (parts_.variables.ScriptName() == e.name.view()) {
    SetFlag(kControlLogJump, false);
    fileCalls_ = e.calls;
    pos_ = {e.base, e.offset};
    ++logCount_;
    return true;
  }
  // Call the next file of the recorded chain with code of our own.
  const size_t deeper = fileDepth_ + size_t{1};
  const std::string_view next =
      deeper < kFileCallDepth && !e.calls[deeper].name.empty() ? e.calls[deeper].name.view() : e.name.view();
  if (next.empty()) {
    Fatal("メッセージログの項目にファイル名がありません。");
    return false;
  }
  uint8_t* code = parts_.memory.bytes().data() + kScriptScratchOffset;
  size_t n = 0;
  code[n++] = op::kCallFile;
  code[n++] = mes::arg::kString;
  // The scratch code is a file call with one string argument: opcode, string type, name bytes, 0,
  // end of arguments.
  for (char c : next) code[n++] = static_cast<uint8_t>(c);
  code[n++] = 0;
  code[n++] = mes::arg::kEnd;
  pos_ = {kScriptMemoryAddress, kScriptScratchOffset};
  return true;
}

// ---------------------------------------------------------------- program

void AttachScreen(Interpreter& interpreter, Engine& engine) {
  // Handlers are registered only for parts that exist; the others fall through to the error that
  // names the part.
  if (Screen* screen = engine.screen()) {
    interpreter.SetSubcommand(mes::sub::kPicture, [screen, views = engine.debugViews()](const ScriptArguments& args) {
      const bool ok = screen->Picture(args);
      // The debug view's picture name is updated even when loading the picture failed.
      if (views) views->SetFileName(FileLine::Pic, screen->pictureName());
      return ok;
    });
    interpreter.SetSubcommand(mes::sub::kPalette,
                              [screen](const ScriptArguments& args) { return screen->PaletteCommand(args); });
    interpreter.SetSubcommand(mes::sub::kBlit, [screen](const ScriptArguments& args) { return screen->Transfer(args); });
  }
  if (SpriteAnimator* sprites = engine.sprites()) {
    interpreter.SetSubcommand(mes::sub::kSprite, [sprites](const ScriptArguments& args) { return sprites->Command(args); });
  }
  if (TextPart* text = engine.text()) {
    interpreter.SetSubcommand(mes::sub::kFont, [text](const ScriptArguments& args) { return text->CreateTextFont(args); });
    interpreter.SetSubcommand(mes::sub::kNumber, [text](const ScriptArguments& args) { return text->Number(args); });
    interpreter.SetSubcommand(mes::sub::kTextColours,
                              [text](const ScriptArguments& args) { return text->SetTextColours(args); });
    interpreter.SetTextDrawer([text](std::span<const uint8_t> bytes, bool narrow) { return text->Text(bytes, narrow); });
  }
  if (SubMap* map = engine.submap()) {
    interpreter.SetSubcommand(mes::sub::kMap, [map](const ScriptArguments& args) { return map->Command(args); });
  }
}

void InterpreterRunner::RunStartScript(Engine& engine) {
  // Host and interpreter live for the whole run. configure_ runs last, so it can replace any
  // handler set before it.
  EngineScriptHost host(engine);
  Interpreter interpreter(host, ScriptParts::Of(engine));
  interpreter.SetSystemCommands(installer_);
  if (SoundPart* sound = engine.sound()) {
    DebugViews* views = engine.debugViews();
    interpreter.SetSubcommand(mes::sub::kMusic, [sound, views](const ScriptArguments& args) {
      // The name shows while the music fades in; mode 2 puts the stars back.
      if (views && args.Number(0) == 0) views->SetFileName(FileLine::Music, args.Text(1));
      const bool ok = sound->Music(args);
      if (views) views->SetFileName(FileLine::Music, sound->musicName());
      return ok;
    });
    interpreter.SetSubcommand(mes::sub::kSound, [sound, views](const ScriptArguments& args) {
      // One effect plays at a time: it is the first effect line.
      if (views && args.Number(0) == 0) views->SetFileName(FileLine::Se1, args.Text(1));
      return sound->Effect(args);
    });
  }
  if (DebugViews* views = engine.debugViews()) {
    interpreter.SetNameView([views](Interpreter::NameView line, std::string_view name) {
      views->SetFileName(line == Interpreter::NameView::Script ? FileLine::Mes : FileLine::Data, name);
    });
  }
  AttachScreen(interpreter, engine);
  if (configure_) configure_(interpreter);
  // Run returns when the outermost level ends, whether by an end opcode, a Stop or the end of the
  // run.
  interpreter.Run();
}

}  // namespace launcher
