// The disassembler: follows the code from the start of the file (and of
// every menu item body) through jumps, conditions and procedure bodies,
// shows what it reaches as statements and everything else as data, and
// checks that the text assembles back to the very same bytes. An instruction
// the language could not write back exactly (a continuation byte other than
// 0 or 1, a string argument over 23 bytes, a menu item whose end lies
// outside the file) is not taken as code.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "launcher/mes_codes.h"
#include "tools/mesasm/mes_expr.h"
#include "tools/mesasm/mes_lang.h"
#include "tools/mesasm/mes_names.h"
#include "tools/mesasm/mes_text.h"

namespace mes {
namespace {

namespace op = launcher::mes::op;
namespace sub = launcher::mes::sub;
namespace arg = launcher::mes::arg;
using Bytes = std::span<const uint8_t>;

// One argument of a call-like instruction. String arguments keep their characters without the
// closing zero, and number arguments keep their expression bytes. Any other type byte brings
// nothing more and is only shown as slot(n).
struct DArg {
  uint8_t type = 0;
  std::vector<uint8_t> text;
  Bytes expr;
};

// One decoded instruction; which fields are filled depends on the opcode. Offset, target and
// bodyStart count from the start of the byte span the Decoder was given, which is a menu item body
// when the instruction lies inside one.
struct DInsn {
  uint32_t offset = 0;
  uint32_t size = 0;
  uint8_t opcode = 0;
  uint32_t index = 0;   // 0x03 flag, 0x04/0x14 register, arrays: array number, 0x11 operand
  Bytes head;           // index (0x05-0x08), condition (0x09), number (0x0B, 0x12)
  // The right-hand sides of an assignment, one expression each, in code order.
  std::vector<Bytes> values;
  std::vector<DArg> args;
  // Set by Target; Section only gives labels to targets that fall on a unit boundary.
  bool hasTarget = false;
  uint32_t target = 0;
  std::vector<uint8_t> text;  // text instructions: the characters
  uint32_t bodyStart = 0;     // 0x0E
};

// Reads one instruction at a position in a byte span. Every read is checked against the end of the
// span, and any short or unknown input makes Decode return nullopt rather than a partial
// instruction.
class Decoder {
 public:
  Decoder(Bytes code, uint32_t at) : code_(code), p_(at) {}

  std::optional<DInsn> Decode() {
    DInsn d;
    d.offset = static_cast<uint32_t>(p_);
    uint8_t opcode = 0;
    if (!Byte(&opcode)) return std::nullopt;
    d.opcode = opcode;
    if (opcode == op::kText || opcode == op::kNarrowText || launcher::mes::IsImplicitTextLead(opcode)) {
      // An implicit text lead byte is itself the first character, so the position steps back and
      // Text reads it again as part of a two-byte pair.
      if (launcher::mes::IsImplicitTextLead(opcode)) --p_;
      if (!Text(opcode == op::kNarrowText, &d.text)) return std::nullopt;
    } else {
      switch (opcode) {
        case op::kEnd:
        case op::kMenu:
          break;
        case op::kSetFlags: {
          uint8_t lo = 0, hi = 0;
          if (!Byte(&lo) || !Byte(&hi)) return std::nullopt;
          // Little-endian: lo 0x34 and hi 0x12 give flag 0x1234.
          d.index = lo | uint32_t{hi} << 8;
          if (!Values(&d.values)) return std::nullopt;
          break;
        }
        case op::kSetReg16:
        case op::kSetReg32: {
          uint8_t n = 0;
          if (!Byte(&n) || !Values(&d.values)) return std::nullopt;
          d.index = n;
          break;
        }
        case op::kSetFlagsAt:
          if (!Expr(&d.head) || !Values(&d.values)) return std::nullopt;
          break;
        case op::kSetByteArray:
        case op::kSetWordArray:
        case op::kSetDwordArray: {
          uint8_t n = 0;
          if (!Expr(&d.head) || !Byte(&n) || !Values(&d.values)) return std::nullopt;
          d.index = n;
          break;
        }
        case op::kIf:
          if (!Expr(&d.head) || !Target(&d)) return std::nullopt;
          break;
        case op::kJump:
          if (!Target(&d)) return std::nullopt;
          break;
        case op::kSubcommand:
          if (!Expr(&d.head) || !Args(&d.args)) return std::nullopt;
          break;
        case op::kGoToFile:
        case op::kCallFile:
        case op::kCallProcedure:
        case op::kSystem:
          if (!Args(&d.args)) return std::nullopt;
          break;
        case op::kMenuItem:
          if (!Args(&d.args) || !Target(&d)) return std::nullopt;
          // Size then covers the whole body: an item at 0x10 whose target field ends at 0x18 and
          // whose target is 0x30 has size 0x20 and body 0x18..0x30. The walk in Section therefore
          // goes on at 0x30, and the body is disassembled later as a section of its own.
          d.bodyStart = static_cast<uint32_t>(p_);
          // The body runs from here to the target: it must lie inside the code.
          if (d.target < d.bodyStart || d.target > code_.size()) return std::nullopt;
          p_ = d.target;
          break;
        case op::kNewLine: {
          uint8_t n = 0;
          if (!Byte(&n)) return std::nullopt;
          d.index = n;
          break;
        }
        case op::kDefineProcedure:
          if (!Expr(&d.head) || !Target(&d)) return std::nullopt;
          break;
        default:
          return std::nullopt;
      }
    }
    d.size = static_cast<uint32_t>(p_ - d.offset);
    return d;
  }

 private:
  // False at the end of the span; *b is left untouched and the position does not move.
  bool Byte(uint8_t* b) {
    if (p_ >= code_.size()) return false;
    *b = code_[p_++];
    return true;
  }
  // A length of 0 from ExpressionLength is taken as no valid expression here.
  bool Expr(Bytes* out) {
    const size_t n = ExpressionLength(code_.subspan(p_));
    if (n == 0) return false;
    *out = code_.subspan(p_, n);
    p_ += n;
    return true;
  }
  // Each expression is followed by a continuation byte: 1 means another expression follows, and 0
  // ends the list. So A,1,B,0 gives two values, while a 2 after A fails the whole instruction.
  bool Values(std::vector<Bytes>* out) {
    for (;;) {
      Bytes e;
      uint8_t more = 0;
      if (!Expr(&e) || !Byte(&more) || more > 1) return false;
      out->push_back(e);
      if (more == 0) return true;
    }
  }
  // Four little-endian bytes: 10 02 00 00 gives 0x210.
  bool Target(DInsn* d) {
    uint8_t b[4];
    for (uint8_t& x : b) {
      if (!Byte(&x)) return false;
    }
    d->hasTarget = true;
    d->target = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  // Arguments run until an arg::kEnd type byte. More than kMaxArguments, or a string longer than
  // kMaxStringArgument before its zero, fails the decode. A string stops at its first zero byte.
  bool Args(std::vector<DArg>* out) {
    for (;;) {
      uint8_t type = 0;
      if (!Byte(&type)) return false;
      if (type == arg::kEnd) return true;
      if (out->size() >= launcher::mes::kMaxArguments) return false;
      DArg a;
      a.type = type;
      if (type == arg::kString) {
        for (;;) {
          uint8_t c = 0;
          if (!Byte(&c)) return false;
          if (c == 0) break;
          if (a.text.size() >= launcher::mes::kMaxStringArgument) return false;
          a.text.push_back(c);
        }
      } else if (type == arg::kNumber) {
        if (!Expr(&a.expr)) return false;
      }
      out->push_back(std::move(a));
    }
  }
  // Wide text is read in pairs, and only a zero as the first byte of a pair ends it; the second
  // byte is kept even when it is zero. Narrow text uses one byte per character.
  bool Text(bool narrow, std::vector<uint8_t>* out) {
    for (;;) {
      uint8_t b = 0;
      if (!Byte(&b)) return false;
      if (b == 0) return true;
      out->push_back(b);
      if (narrow) continue;
      if (!Byte(&b)) return false;
      out->push_back(b);
    }
  }

  Bytes code_;
  size_t p_;
};

// A newline with count 0 counts as text because it stands for '\n' inside a "..." statement; a
// newline with any other count does not.
bool IsTextLike(const DInsn& d) {
  return d.opcode == op::kText || d.opcode == op::kNarrowText || launcher::mes::IsImplicitTextLead(d.opcode) ||
         (d.opcode == op::kNewLine && d.index == 0);
}

// What a text-like instruction stands for inside a "..." statement.
void AppendLogicalText(const DInsn& d, std::vector<uint8_t>* out) {
  if (d.opcode == op::kNewLine) {
    out->push_back('\n');
  } else {
    out->insert(out->end(), d.text.begin(), d.text.end());
  }
}

// Gives the value when the expression text parses, with an empty scope, to a constant. It gives
// nullopt when tokenizing or parsing fails or when the value is not constant.
std::optional<uint32_t> ConstantOfText(const std::string& text) {
  std::vector<Token> tokens;
  std::string error;
  size_t pos = 0;
  if (!Tokenize(text, &tokens, &error)) return std::nullopt;
  ExprPtr e = ParseExpr(tokens, &pos, ExprScope{}, &error);
  return e ? ConstantValue(*e) : std::nullopt;
}

// Uppercase and zero-padded to at least `digits`: Hex(0x1A, 4) gives "001A", and digits 1 means no
// padding.
std::string Hex(uint32_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, v);
  return text;
}

// Writes into out_ as it goes. labels_ and sectionBase_ describe the section being written at the
// moment; Section saves them before a nested menu item body and restores them afterwards.
class Disassembler {
 public:
  explicit Disassembler(Bytes code) : code_(code) {}

  std::string Run() {
    Section(code_, 0);
    return out_;
  }

 private:
  // Offsets count from the section start, so the prefix keeps sections apart: offset 0x10 is
  // L_0010 in the top section and S2_0010 in the second item body.
  std::string LabelName(int section, uint32_t offset) const {
    return section == 0 ? Cat({"L_", Hex(offset, 4)}) : Cat({"S", std::to_string(section), "_", Hex(offset, 4)});
  }

  // Two spaces, plus two for each menu item body the line is nested in.
  void Line(const std::string& text) { out_ += std::string(2 + 2 * static_cast<size_t>(depth_), ' ') + text + "\n"; }

  // fileNames lists the argument positions that hold file names. A file name that IsShortFileName
  // rejects is written in raw form.
  std::string ArgsText(const std::vector<DArg>& args, std::vector<size_t> fileNames) const {
    std::vector<std::string> exprs(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
      if (args[k].type == arg::kNumber) exprs[k] = ExpressionText(args[k].expr);
    }
    std::string out = "(";
    for (size_t k = 0; k < args.size(); ++k) {
      if (k) out += ", ";
      const DArg& a = args[k];
      if (a.type == arg::kString) {
        const bool fileName = std::find(fileNames.begin(), fileNames.end(), k) != fileNames.end();
        const std::string name(a.text.begin(), a.text.end());
        const bool raw = fileName && !launcher::mes::IsShortFileName(name, true);
        out += StringLiteral(a.text, raw);
      } else if (a.type == arg::kNumber) {
        out += exprs[k];
      } else {
        out += "slot(" + std::to_string(a.type) + ")";
      }
    }
    return out + ")";
  }

  std::string ValuesText(const std::vector<Bytes>& values) const {
    std::string out;
    for (size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + ExpressionText(values[k]);
    return out;
  }

  // Without a label the target is written in hex with no padding, e.g. 0x1F3, which happens when
  // it falls inside a shown instruction or outside the section.
  std::string TargetText(int section, uint32_t target) const {
    if (labels_.count(target)) return LabelName(section, target);
    return "0x" + Hex(target, 1);
  }

  std::string Statement(const DInsn& d, int section) const {
    switch (d.opcode) {
      case op::kEnd: return "end";
      case op::kMenu: return "menu";
      case op::kSetFlags: return "flag[" + std::to_string(d.index) + "] = " + ValuesText(d.values);
      case op::kSetReg16:
      case op::kSetReg32:
        return RegisterText(d.opcode == op::kSetReg16 ? RegisterWidth::Word : RegisterWidth::Dword,
                            static_cast<uint8_t>(d.index)) +
               " = " + ValuesText(d.values);
      case op::kSetFlagsAt: {
        uint32_t n = 0;
        // A bare-number index is wrapped in parentheses, so this form is not written the same way
        // as the fixed-index flag[n] above.
        const std::string index = IsBareNumber(d.head, &n) ? "(" + ExpressionText(d.head) + ")" : ExpressionText(d.head);
        return "flag[" + index + "] = " + ValuesText(d.values);
      }
      case op::kSetByteArray:
      case op::kSetWordArray:
      case op::kSetDwordArray: {
        const char* name = d.opcode == op::kSetByteArray ? "byte" : d.opcode == op::kSetWordArray ? "word" : "dword";
        return std::string(name) + "[" + std::to_string(d.index) + "][" + ExpressionText(d.head) + "] = " +
               ValuesText(d.values);
      }
      case op::kIf: return "if " + ExpressionText(d.head) + " else goto " + TargetText(section, d.target);
      case op::kJump: return "goto " + TargetText(section, d.target);
      case op::kSubcommand: {
        uint32_t n = 0;
        // Only a constant subcommand number below kCount gets its name. File names are the first
        // argument for load data and picture, and the second for music and sound.
        if (IsBareNumber(d.head, &n) && n < sub::kCount) {
          std::vector<size_t> names;
          if (n == sub::kLoadData || n == sub::kPicture) names = {0};
          if (n == sub::kMusic || n == sub::kSound) names = {1};
          return std::string(launcher::mes::kSubcommandNames[n]) + ArgsText(d.args, names);
        }
        return "sub " + ExpressionText(d.head) + ArgsText(d.args, {});
      }
      case op::kGoToFile: return "chain" + ArgsText(d.args, {0});
      case op::kCallFile: return "callfile" + ArgsText(d.args, {0});
      case op::kCallProcedure: return "call" + ArgsText(d.args, {});
      case op::kSystem: {
        std::vector<size_t> names;
        if (!d.args.empty() && d.args[0].type == arg::kNumber) {
          const std::optional<uint32_t> command = ConstantOfText(ExpressionText(d.args[0].expr));
          // Comparing an empty optional gives false, so a non-constant command has no file-name
          // arguments.
          if (command == 1u || command == 2u) names = {1, 2};
        }
        return "system" + ArgsText(d.args, names);
      }
      case op::kNewLine: return d.index == 0 ? "newline" : "newline " + std::to_string(d.index);
      case op::kDefineProcedure:
        return "proc " + ExpressionText(d.head) + " skip " + TargetText(section, d.target);
      case op::kText: return "text " + StringLiteral(d.text, false);
      case op::kNarrowText: return "narrow " + StringLiteral(d.text, false);
      default: return "ktext " + StringLiteral(d.text, false);  // the implicit form
    }
  }

  // The longest run of text-like instructions from `first` that one "..."
  // statement writes back exactly; its statement in *text.
  size_t TextGroup(const std::vector<const DInsn*>& run, size_t first, std::string* text) const {
    size_t best = 0;
    std::vector<uint8_t> logical, expected;
    for (size_t k = first; k < run.size(); ++k) {
      if (k > first && labels_.count(run[k]->offset)) break;
      AppendLogicalText(*run[k], &logical);
      // Offsets are section-relative; sectionBase_ turns them into positions in the whole file
      // held in code_.
      expected.insert(expected.end(), code_.begin() + sectionBase_ + run[k]->offset,
                      code_.begin() + sectionBase_ + run[k]->offset + run[k]->size);
      const std::string literal = StringLiteral(logical, false);
      Assembly a;
      std::string errors;
      if (!Assemble(literal, "text", &a, &errors) || a.code != expected) break;
      best = k - first + 1;
      *text = literal;
    }
    return best;
  }

  void Section(Bytes bytes, int section) {
    // Code reached from the start of the section.
    std::map<uint32_t, DInsn> reached;
    std::set<uint32_t> failed;
    // A worklist walk from offset 0. Positions that failed to decode are remembered so they are
    // not tried again, and targets at or past the end are skipped.
    std::vector<uint32_t> work = {0};
    while (!work.empty()) {
      const uint32_t p = work.back();
      work.pop_back();
      if (p >= bytes.size() || reached.count(p) || failed.count(p)) continue;
      std::optional<DInsn> d = Decoder(bytes, p).Decode();
      if (!d) {
        failed.insert(p);
        continue;
      }
      const uint32_t next = p + d->size;
      switch (d->opcode) {
        case op::kEnd: break;
        case op::kJump: work.push_back(d->target); break;
        // If and proc can both fall through and go to their target, so both successors are queued.
        // A jump only goes to its target, and end stops the walk.
        case op::kIf:
        case op::kDefineProcedure:
          work.push_back(d->target);
          work.push_back(next);
          break;
        default: work.push_back(next); break;
      }
      reached.emplace(p, std::move(*d));
    }
    // In order: instructions where code was reached, data bytes elsewhere.
    struct Unit {
      uint32_t offset;
      const DInsn* insn;  // null: one data byte
    };
    std::vector<Unit> units;
    std::set<uint32_t> edges;
    // Units tile the section: a reached instruction covers its whole size, and anything else is a
    // one-byte data unit. A reached instruction that starts inside another one never becomes a
    // unit.
    for (uint32_t p = 0; p < bytes.size();) {
      auto it = reached.find(p);
      units.push_back({p, it == reached.end() ? nullptr : &it->second});
      edges.insert(p);
      p += it == reached.end() ? 1 : it->second.size;
    }
    // The section end also counts as an edge, so a jump to the very end still gets a label,
    // written after the last line.
    edges.insert(static_cast<uint32_t>(bytes.size()));
    // Nested Section calls overwrite labels_ and sectionBase_, so the outer values are kept here
    // and put back at the end.
    const std::set<uint32_t> outerLabels = std::move(labels_);
    const size_t outerBase = sectionBase_;
    sectionBase_ = static_cast<size_t>(bytes.data() - code_.data());
    labels_.clear();
    for (const Unit& u : units) {
      // A menu item's target marks the end of its body, not a place jumped to, so it gets no
      // label.
      if (u.insn && u.insn->hasTarget && u.insn->opcode != op::kMenuItem && edges.count(u.insn->target)) {
        labels_.insert(u.insn->target);
      }
    }

    for (size_t i = 0; i < units.size();) {
      const Unit& u = units[i];
      if (labels_.count(u.offset)) out_ += LabelName(section, u.offset) + ":\n";
      if (!u.insn) {
        std::string line = "db ";
        size_t k = i;
        // A db line takes at most 16 bytes and stops before a labelled byte, so that byte's label
        // is printed first.
        while (k < units.size() && !units[k].insn && k - i < 16 && (k == i || !labels_.count(units[k].offset))) {
          line += (k > i ? ", 0x" : "0x") + Hex(bytes[units[k].offset], 2);
          ++k;
        }
        Line(line);
        i = k;
        continue;
      }
      const DInsn& d = *u.insn;
      if (d.opcode == op::kMenuItem) {
        Line("item" + ArgsText(d.args, {}) + " {");
        ++depth_;
        // Sections are numbered 1, 2, … in the order their bodies are written, and each body is
        // walked afresh from its own offset 0.
        Section(bytes.subspan(d.bodyStart, d.target - d.bodyStart), ++sections_);
        --depth_;
        Line("}");
        ++i;
        continue;
      }
      if (IsTextLike(d)) {
        std::vector<const DInsn*> run;
        for (size_t k = i; k < units.size() && units[k].insn && IsTextLike(*units[k].insn); ++k) {
          run.push_back(units[k].insn);
        }
        std::string text;
        const size_t n = TextGroup(run, 0, &text);
        // When no group round-trips, the instruction is written as its own statement below.
        if (n > 0) {
          // Labels inside the group cannot happen: the group stops at them.
          Line(text);
          i += n;
          continue;
        }
      }
      Line(Statement(d, section));
      ++i;
    }
    if (labels_.count(static_cast<uint32_t>(bytes.size()))) {
      out_ += LabelName(section, static_cast<uint32_t>(bytes.size())) + ":\n";
    }
    labels_ = outerLabels;
    sectionBase_ = outerBase;
  }

  Bytes code_;
  std::string out_;
  std::set<uint32_t> labels_;
  size_t sectionBase_ = 0;
  int sections_ = 0;
  int depth_ = 0;
};

}  // namespace

// The text is filled in even when the check fails. It is accepted only if it assembles and gives
// back the input byte for byte.
bool Disassemble(std::span<const uint8_t> code, std::string* text, std::string* error) {
  Disassembler d(code);
  *text = d.Run();
  Assembly again;
  std::string errors;
  if (!Assemble(*text, "disassembly", &again, &errors)) {
    *error = "the disassembly does not assemble:\n" + errors;
    return false;
  }
  if (again.code != std::vector<uint8_t>(code.begin(), code.end())) {
    *error = "the disassembly does not assemble back to the same bytes";
    return false;
  }
  return true;
}

}  // namespace mes
