// The assembler: source lines to elements (fixed bytes, expressions, jump
// targets, labels, data values and nested menu item bodies), laid out until
// every label's offset is settled (an expression that names a label is as
// short as the label's value allows), then written out.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "launcher/mes_codes.h"
#include "platform/machine/sjis.h"
#include "tools/mesasm/mes_expr.h"
#include "tools/mesasm/mes_lang.h"
#include "tools/mesasm/mes_names.h"
#include "tools/mesasm/mes_text.h"

namespace mes {
namespace {

namespace op = launcher::mes::op;
namespace sub = launcher::mes::sub;
namespace arg = launcher::mes::arg;
using launcher::mes::kMaxArguments;
using launcher::mes::kMaxStringArgument;

// After 50 errors Error records nothing more and Run stops reading lines.
constexpr int kMaxErrors = 50;
// The number of layout passes allowed before the label offsets are declared unsettled.
constexpr int kMaxLayoutPasses = 64;

const std::set<std::string_view>& Keywords() {
  // Built once on first use; the subcommand names are added so that no label or constant can take
  // one.
  static const std::set<std::string_view> words = [] {
    std::set<std::string_view> w = {"end",  "menu",  "goto",  "if",     "else",    "proc", "skip",  "item",
                                    "chain", "callfile", "call", "system", "sub",  "newline", "text", "ktext",
                                    "narrow", "db",   "dw",    "dd",    "hit",    "hitend",  "const", "reg",
                                    "dreg",  "flag",  "byte",  "word",  "dword",  "random",  "slot"};
    for (std::string_view n : launcher::mes::kSubcommandNames) w.insert(n);
    return w;
  }();
  return words;
}

// One piece of output for a source statement. Bytes are fixed. Expr and Data are computed from
// expressions, and Target is a four-byte offset to a label or number. Label marks an offset and
// encodes to nothing. Body stands for a nested section, whose size LayOut adds in its place.
// `offset` and `encoded` are refreshed by every layout pass.
struct Element {
  enum class Kind : uint8_t { Bytes, Expr, Target, Label, Body, Data };
  Kind kind = Kind::Bytes;
  int line = 0;
  std::vector<uint8_t> bytes;  // Bytes
  std::shared_ptr<mes::Expr> expr;  // Expr, Data
  unsigned width = 0;          // Data
  std::string name;            // Target (a label) and Label
  std::optional<uint32_t> number;  // Target given as a number
  int section = 0;             // Body: the nested section
  // Layout.
  uint32_t offset = 0;
  std::vector<uint8_t> encoded;
};

// Section 0 is the main code; each menu item body is its own section, with offsets counted from 0,
// placed inline where its Body element stands. `parent` is -1 for section 0.
struct Section {
  int parent = -1;
  std::vector<Element> elements;
  uint32_t size = 0;
};

// The offset starts at 0 and is set by each layout pass; it is counted within the label's own
// section.
struct LabelDef {
  int section = 0;
  uint32_t offset = 0;
  int line = 0;
};

// An open "{": `elseLabel` is used only by If blocks, `endLabel` by all of them, and `outer` is
// the section that receives statements again when an Item body closes.
struct Block {
  enum class Kind : uint8_t { If, Else, Proc, Item } kind = Kind::If;
  std::string elseLabel;
  std::string endLabel;
  int line = 0;
  int outer = 0;  // Item: the section around the body
};

struct ParsedArg {
  uint8_t type = arg::kNumber;
  std::vector<uint8_t> text;
  bool raw = false;  // b"..."
  mes::ExprPtr expr;
};

class Assembler {
 public:
  // Section 0 exists from the start so that Current() has a section before the first statement.
  explicit Assembler(std::string_view name) : name_(name) { sections_.push_back({}); }

  bool Run(std::string_view source, Assembly* out, std::string* errors) {
    int line = 0;
    size_t start = 0;
    // Lines are numbered from 1. A source ending in "\n" gives one last empty line, where start
    // equals the size, which tokenizes to nothing.
    while (start <= source.size() && errors_ < kMaxErrors) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ++line;
      Line(line, source.substr(start, end - start));
      start = end + 1;
    }
    // Blocks still open at the end are reported at their opening lines.
    for (const Block& b : blocks_) Error(b.line, "this block has no closing '}'");
    // Layout runs only when no error was found; `errors` is written in every case.
    if (errors_ == 0) Layout(out);
    out->warnings = warnings_;
    *errors = text_;
    return errors_ == 0;
  }

 private:
  // ------------------------------------------------------------ errors

  void Error(int line, const std::string& message) {
    if (errors_ >= kMaxErrors) return;
    ++errors_;
    text_ += std::string(name_) + ":" + std::to_string(line) + ": error: " + message + "\n";
  }
  bool Fail(const std::string& message) {
    // Adds the column of the current token; Failed is for messages that already carry their
    // column.
    Error(line_, "column " + std::to_string(Tok().column) + ": " + message);
    return false;
  }
  void Warning(int line, const std::string& message) {
    warnings_ += std::string(name_) + ":" + std::to_string(line) + ": warning: " + message + "\n";
  }
  bool Failed(const std::string& parserError) {
    Error(line_, parserError);
    return false;
  }

  // ------------------------------------------------------------ tokens

  const Token& Tok() const { return tokens_[pos_]; }
  // Reads past the end clamp to the last token, which the statement code treats as the End token.
  const Token& Peek(size_t ahead) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  bool Accept(std::string_view punct) {
    if (!Tok().Is(punct)) return false;
    ++pos_;
    return true;
  }
  // Fail always returns false, so a missing token gives false with the error recorded.
  bool Expect(std::string_view punct) { return Accept(punct) || Fail(Cat({"'", punct, "' expected"})); }
  bool ExpectWord(std::string_view word) {
    if (Tok().IsIdent(word)) {
      ++pos_;
      return true;
    }
    return Fail(Cat({"'", word, "' expected"}));
  }

  ExprScope Scope() const {
    // Only constants are visible while parsing, so a constant must be defined on an earlier line
    // than its use; labels are resolved at layout.
    return ExprScope{[this](const std::string& n) -> std::optional<uint32_t> {
      auto it = constants_.find(n);
      return it == constants_.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }};
  }
  ExprPtr ParseExpression() {
    std::string error;
    ExprPtr e = ParseExpr(tokens_, &pos_, Scope(), &error);
    if (!e) Failed(error);
    return e;
  }
  std::optional<uint32_t> Constant(uint32_t max, const char* what) {
    std::string error;
    std::optional<uint32_t> v = ParseConstant(tokens_, &pos_, Scope(), max, what, &error);
    if (!v) Failed(error);
    return v;
  }

  // ------------------------------------------------------------ emitting

  Section& Current() { return sections_[static_cast<size_t>(current_)]; }
  // Each element records `line_`, so listing rows and layout errors point back to the source line.
  void Emit(std::vector<uint8_t> bytes) {
    Element e;
    e.line = line_;
    e.bytes = std::move(bytes);
    Current().elements.push_back(std::move(e));
  }
  void EmitExpr(ExprPtr expr) {
    Element e;
    e.kind = Element::Kind::Expr;
    e.line = line_;
    e.expr = std::move(expr);
    Current().elements.push_back(std::move(e));
  }
  void EmitData(ExprPtr expr, unsigned width) {
    Element e;
    e.kind = Element::Kind::Data;
    e.line = line_;
    e.expr = std::move(expr);
    e.width = width;
    Current().elements.push_back(std::move(e));
  }
  void EmitTarget(std::string label, std::optional<uint32_t> number = std::nullopt) {
    Element e;
    e.kind = Element::Kind::Target;
    e.line = line_;
    e.name = std::move(label);
    e.number = number;
    // The section is recorded so that Encode can refuse a jump to a label in another section.
    e.section = current_;
    Current().elements.push_back(std::move(e));
  }
  bool DefineLabel(const std::string& name) {
    // A duplicate label is refused; otherwise the label gets a placeholder offset of 0 until the
    // first layout pass.
    if (labels_.count(name)) {
      return Fail("the label '" + name + "' is already defined on line " + std::to_string(labels_[name].line));
    }
    labels_[name] = {current_, 0, line_};
    Element e;
    e.kind = Element::Kind::Label;
    e.line = line_;
    e.name = name;
    Current().elements.push_back(std::move(e));
    return true;
  }
  std::string MadeUpLabel() { return ".L" + std::to_string(++madeUp_); }

  bool NameIsFree(const std::string& name, const char* what) {
    // Registers count as words of the language here, as keywords do.
    if (Keywords().count(name) || LookUpRegister(name)) {
      return Fail(Cat({"'", name, "' is a word of the language and cannot name a ", what}));
    }
    if (constants_.count(name)) return Fail(Cat({"'", name, "' is already a constant"}));
    return true;
  }

  // ------------------------------------------------------------ lines

  void Line(int line, std::string_view text) {
    line_ = line;
    pos_ = 0;
    std::string error;
    // `tokens_` is replaced for each line, and `pos_` starts at its first token.
    if (!Tokenize(text, &tokens_, &error)) {
      Error(line, error);
      return;
    }
    // An identifier followed by ":" defines a label, and the statement may follow on the same
    // line.
    if (Tok().kind == Token::Kind::Ident && Peek(1).Is(":")) {
      const std::string name = Tok().text;
      if (!NameIsFree(name, "label") || !DefineLabel(name)) return;
      pos_ += 2;
      // A label can be jumped to, so whatever came before it no longer decides whether the code
      // falls through.
      endsFlow_ = false;
    }
    if (Tok().kind == Token::Kind::End) return;
    const bool closing = Tok().Is("}");
    // Only end, goto and chain end the flow; an "if ... else goto" line starts with "if" and does
    // not.
    const bool ends = Tok().IsIdent("end") || Tok().IsIdent("goto") || Tok().IsIdent("chain");
    if (!Statement()) return;
    // A "}" line leaves `endsFlow_` as CloseBlock set it.
    if (!closing) endsFlow_ = ends;
    // Tokens left after a full statement are an error even when the statement itself was accepted.
    if (Tok().kind != Token::Kind::End) Fail("unexpected text after the statement");
  }

  bool Statement() {
    const Token& t = Tok();
    // A line that starts with a string is text to show, split into runs by AutoText.
    if (t.kind == Token::Kind::String || t.kind == Token::Kind::Bytes) return AutoText();
    if (t.Is("}")) return CloseBlock();
    if (t.kind != Token::Kind::Ident) return Fail("a statement expected");
    const std::string w = t.text;
    auto simple = [&](uint8_t opcode) {
      ++pos_;
      Emit({opcode});
      return true;
    };
    if (w == "end") return simple(op::kEnd);
    if (w == "menu") return simple(op::kMenu);
    if (w == "goto") {
      ++pos_;
      Emit({op::kJump});
      return Target();
    }
    if (w == "if") return If();
    if (w == "proc") return Proc();
    if (w == "item") return Item();
    // For chain and callfile, argument 0 must be an 8.3 file name.
    if (w == "chain") return ArgsStatement(op::kGoToFile, {0});
    if (w == "callfile") return ArgsStatement(op::kCallFile, {0});
    if (w == "call") return ArgsStatement(op::kCallProcedure, {});
    if (w == "system") return ArgsStatement(op::kSystem, {});
    if (w == "sub") {
      ++pos_;
      Emit({op::kSubcommand});
      ExprPtr n = ParseExpression();
      if (!n) return false;
      EmitExpr(std::move(n));
      return Arguments({});
    }
    // A subcommand name counts only when "(" follows it; otherwise the word falls through to the
    // statements below and, at the end, to Assignment.
    for (uint32_t n = 0; n < sub::kCount; ++n) {
      if (w != launcher::mes::kSubcommandNames[n] || !Peek(1).Is("(")) continue;
      ++pos_;
      // The subcommand number goes out as fixed bytes followed by the expression end byte, so it
      // needs no expression encoding.
      Emit({op::kSubcommand, static_cast<uint8_t>(n), launcher::mes::expr::kEnd});
      std::vector<size_t> names;
      if (n == sub::kLoadData || n == sub::kPicture) names = {0};
      if (n == sub::kMusic || n == sub::kSound) names = {1};
      return Arguments(names);
    }
    if (w == "newline") {
      ++pos_;
      uint32_t n = 0;
      // The operand is optional, 0 to 255, and 0 when left out.
      if (Tok().kind != Token::Kind::End) {
        std::optional<uint32_t> v = Constant(255, "the new-line operand");
        if (!v) return false;
        n = *v;
      }
      Emit({op::kNewLine, static_cast<uint8_t>(n)});
      return true;
    }
    if (w == "text" || w == "ktext" || w == "narrow") return OneText(w);
    if (w == "db" || w == "dw" || w == "dd") return Data(w == "db" ? 1 : w == "dw" ? 2 : 4);
    if (w == "hit") {
      ++pos_;
      // A hit record is five comma-separated values of two bytes each.
      for (int k = 0; k < 5; ++k) {
        if (k && !Expect(",")) return false;
        ExprPtr v = ParseExpression();
        if (!v) return false;
        EmitData(std::move(v), 2);
      }
      return true;
    }
    if (w == "hitend") {
      ++pos_;
      // The record list ends with the two bytes 0xFF 0xFF.
      Emit({0xFF, 0xFF});
      return true;
    }
    if (w == "const") return Const();
    return Assignment();
  }

  // ------------------------------------------------------------ control

  bool Target() {
    const Token& t = Tok();
    // Only a number token is taken as a raw offset; any other expression is refused.
    if (t.kind == Token::Kind::Number) {
      ++pos_;
      EmitTarget("", t.number);
      return true;
    }
    if (t.kind != Token::Kind::Ident) return Fail("a label or an offset expected");
    ++pos_;
    EmitTarget(t.text);
    return true;
  }

  bool If() {
    ++pos_;
    Emit({op::kIf});
    ExprPtr cond = ParseExpression();
    if (!cond) return false;
    EmitExpr(std::move(cond));
    // With "{", the target written after the condition is the block's else label, defined when the
    // block closes; without it the form is "if COND else goto TARGET".
    if (Accept("{")) {
      Block b{Block::Kind::If, MadeUpLabel(), MadeUpLabel(), line_, current_};
      EmitTarget(b.elseLabel);
      blocks_.push_back(b);
      return true;
    }
    if (!ExpectWord("else") || !ExpectWord("goto")) return false;
    return Target();
  }

  bool CloseBlock() {
    ++pos_;
    if (blocks_.empty()) return Fail("'}' without an open block");
    Block b = blocks_.back();
    blocks_.pop_back();
    // Example: `if A { x } else if B { y } else { z }` lays out as if A→.L1, x, jump .L2, .L1: if
    // B→.L3, y, jump .L2, .L3: z, .L2:. Each branch jumps to the one end label, and each "else if"
    // takes a fresh else label.
    if (Tok().IsIdent("else")) {
      ++pos_;
      if (b.kind != Block::Kind::If) return Fail("'else' follows only the block of an 'if'");
      Emit({op::kJump});
      EmitTarget(b.endLabel);
      DefineLabel(b.elseLabel);
      if (Tok().IsIdent("if")) {
        ++pos_;
        Emit({op::kIf});
        ExprPtr cond = ParseExpression();
        if (!cond) return false;
        EmitExpr(std::move(cond));
        b.elseLabel = MadeUpLabel();
        EmitTarget(b.elseLabel);
      } else {
        b.kind = Block::Kind::Else;
      }
      b.line = line_;
      blocks_.push_back(b);
      return Expect("{");
    }
    // A procedure or menu item body whose last statement can fall through is only warned about; it
    // still assembles.
    if ((b.kind == Block::Kind::Proc || b.kind == Block::Kind::Item) && !endsFlow_) {
      Warning(line_, Cat({"the body of this ", b.kind == Block::Kind::Proc ? "procedure" : "menu item",
                          " does not end with end, goto or chain: it runs on into what follows"}));
    }
    endsFlow_ = false;
    switch (b.kind) {
      case Block::Kind::If:
        // A closing if without else defines its else label here, at the same offset as its end
        // label.
        DefineLabel(b.elseLabel);
        break;
      case Block::Kind::Item:
        // The outer section is restored before the end label is defined, so the label lies in the
        // same section as the target that Item wrote before the body.
        current_ = b.outer;
        break;
      default:
        break;
    }
    return DefineLabel(b.endLabel);
  }

  bool Proc() {
    ++pos_;
    Emit({op::kDefineProcedure});
    ExprPtr n = ParseExpression();
    if (!n) return false;
    EmitExpr(std::move(n));
    // With "{", the target after the number is the end label, defined at the closing "}"; the
    // other form is "proc N skip TARGET".
    if (Accept("{")) {
      Block b{Block::Kind::Proc, "", MadeUpLabel(), line_, current_};
      EmitTarget(b.endLabel);
      blocks_.push_back(b);
      return true;
    }
    if (!ExpectWord("skip")) return false;
    return Target();
  }

  bool Item() {
    ++pos_;
    Emit({op::kMenuItem});
    if (!Arguments({})) return false;
    if (!Expect("{")) return false;
    Block b{Block::Kind::Item, "", MadeUpLabel(), line_, current_};
    // The target goes into the outer section ahead of the Body element, and every statement up to
    // the matching "}" goes into the new section.
    EmitTarget(b.endLabel);
    Section body;
    body.parent = current_;
    sections_.push_back(std::move(body));
    Element e;
    e.kind = Element::Kind::Body;
    e.line = line_;
    e.section = static_cast<int>(sections_.size() - 1);
    Current().elements.push_back(std::move(e));
    current_ = static_cast<int>(sections_.size() - 1);
    blocks_.push_back(b);
    return true;
  }

  // ------------------------------------------------------------ arguments

  bool ArgsStatement(uint8_t opcode, std::vector<size_t> fileNames) {
    ++pos_;
    Emit({opcode});
    // System commands also get their file-name arguments chosen from their first argument's value.
    return Arguments(std::move(fileNames), opcode == op::kSystem);
  }

  // (ARGS); the arguments at `fileNames` must be upper-case 8.3 names when
  // given as "..." (system commands 1 and 2: arguments 1 and 2).
  bool Arguments(std::vector<size_t> fileNames, bool systemCommand = false) {
    // Each argument is written as a type byte and then its value: a 0-terminated string, a number
    // expression, or nothing for slot(N), which writes only the type byte.
    if (!Expect("(")) return false;
    std::vector<ParsedArg> args;
    std::vector<size_t> columns;
    while (!Tok().Is(")")) {
      if (!args.empty() && !Expect(",")) return false;
      columns.push_back(Tok().column);
      ParsedArg a;
      const Token& t = Tok();
      if (t.kind == Token::Kind::String || t.kind == Token::Kind::Bytes) {
        a.type = arg::kString;
        a.text = t.bytes;
        a.raw = t.kind == Token::Kind::Bytes;
        ++pos_;
        // Strings are limited to kMaxStringArgument bytes and cannot hold a 0 byte, since a 0 byte
        // ends them.
        if (a.text.size() > kMaxStringArgument) {
          return Failed("column " + std::to_string(columns.back()) + ": a string argument holds at most " +
                        std::to_string(kMaxStringArgument) + " bytes (this one " + std::to_string(a.text.size()) + ")");
        }
        if (std::find(a.text.begin(), a.text.end(), 0) != a.text.end()) {
          return Failed("column " + std::to_string(columns.back()) + ": a string argument cannot hold a 0 byte");
        }
      } else if (t.IsIdent("slot") && Peek(1).Is("(")) {
        pos_ += 2;
        std::optional<uint32_t> type = Constant(255, "the slot type");
        if (!type || !Expect(")")) return false;
        if (*type <= arg::kNumber) return Fail("slot(N) is for type bytes other than 0, 1 and 2");
        a.type = static_cast<uint8_t>(*type);
      } else {
        a.expr = ParseExpression();
        if (!a.expr) return false;
      }
      args.push_back(std::move(a));
    }
    ++pos_;
    if (args.size() > kMaxArguments) {
      return Fail("at most " + std::to_string(kMaxArguments) + " arguments (here " + std::to_string(args.size()) + ")");
    }
    // For a system command, a first argument that is the constant 1 or 2 makes arguments 1 and 2
    // file names.
    if (systemCommand && !args.empty() && args[0].expr) {
      const std::optional<uint32_t> command = ConstantValue(*args[0].expr);
      if (command == 1u || command == 2u) fileNames = {1, 2};
    }
    for (size_t k : fileNames) {
      // Arguments out of range, non-strings and raw b"..." strings are not checked.
      if (k >= args.size() || args[k].type != arg::kString || args[k].raw) continue;
      const std::string name(args[k].text.begin(), args[k].text.end());
      if (!launcher::mes::IsShortFileName(name, true)) {
        return Failed("column " + std::to_string(columns[k]) + ": the file name \"" +
                      platform::machine::sjis::ToUtf8Lossy(name) +
                      "\" is not an upper-case 8.3 name (b\"...\" passes a name as it is)");
      }
    }
    for (ParsedArg& a : args) {
      Emit({a.type});
      if (a.type == arg::kString) {
        std::vector<uint8_t> bytes = a.text;
        bytes.push_back(0);
        Emit(std::move(bytes));
      } else if (a.type == arg::kNumber) {
        EmitExpr(std::move(a.expr));
      }
    }
    // The end byte closes the list, an empty "()" included.
    Emit({arg::kEnd});
    return true;
  }

  // ------------------------------------------------------------ text

  // "…": the text split into two-byte runs, narrow runs and new lines.
  bool AutoText() {
    // Example: "AB", then a two-byte character, then a new line, encodes as kNarrowText 'A' 'B' 0,
    // then [kText] with the pair and 0, then kNewLine 0. The kText opcode is left out when the
    // run's first byte is a lead that IsImplicitTextLead accepts.
    const std::vector<uint8_t> text = Tok().bytes;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size();) {
      const uint8_t b = text[i];
      if (b == 0) return Fail("text cannot hold a 0 byte");
      if (b == '\n') {
        out.insert(out.end(), {op::kNewLine, 0});
        ++i;
        continue;
      }
      const size_t start = i;
      if (platform::machine::sjis::IsLeadByte(b)) {
        while (i < text.size() && platform::machine::sjis::IsLeadByte(text[i])) {
          // A lead byte needs a second byte; a text that ends after a lead, or has 0 there, is
          // refused.
          if (i + 1 >= text.size() || text[i + 1] == 0) return Fail("the text ends inside a two-byte character");
          i += 2;
        }
        if (!launcher::mes::IsImplicitTextLead(b)) out.push_back(op::kText);
      } else {
        while (i < text.size() && text[i] != 0 && text[i] != '\n' && !platform::machine::sjis::IsLeadByte(text[i])) ++i;
        out.push_back(op::kNarrowText);
      }
      out.insert(out.end(), text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(i));
      out.push_back(0);
    }
    ++pos_;
    Emit(std::move(out));
    return true;
  }

  bool OneText(const std::string& kind) {
    ++pos_;
    const Token& t = Tok();
    if (t.kind != Token::Kind::String && t.kind != Token::Kind::Bytes) return Fail("a string expected");
    const std::vector<uint8_t>& text = t.bytes;
    std::vector<uint8_t> out;
    // "narrow" writes any bytes but 0 after kNarrowText; "text" and "ktext" need whole two-byte
    // characters, none starting with 0; "ktext" writes no opcode, so its first byte must be an
    // implicit text lead.
    if (kind == "narrow") {
      if (std::find(text.begin(), text.end(), 0) != text.end()) return Fail("text cannot hold a 0 byte");
      out.push_back(op::kNarrowText);
    } else {
      if (text.size() % 2 != 0) return Fail("two-byte text needs an even number of bytes");
      for (size_t i = 0; i < text.size(); i += 2) {
        if (text[i] == 0) return Fail("a two-byte character cannot start with a 0 byte");
      }
      if (kind == "text") {
        out.push_back(op::kText);
      } else if (text.empty() || !launcher::mes::IsImplicitTextLead(text[0])) {
        return Fail("ktext starts with a character whose first byte is 0x81-0x9F or 0xE0-0xEF");
      }
    }
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    ++pos_;
    Emit(std::move(out));
    return true;
  }

  // ------------------------------------------------------------ data, constants

  bool Data(unsigned width) {
    ++pos_;
    bool first = true;
    while (first || Accept(",")) {
      first = false;
      const Token& t = Tok();
      // Only db takes strings, written as their raw bytes with no terminator; for dw and dd a
      // string goes to the expression parser.
      if (width == 1 && (t.kind == Token::Kind::String || t.kind == Token::Kind::Bytes)) {
        Emit(t.bytes);
        ++pos_;
        continue;
      }
      ExprPtr v = ParseExpression();
      if (!v) return false;
      EmitData(std::move(v), width);
    }
    return true;
  }

  bool Const() {
    ++pos_;
    if (Tok().kind != Token::Kind::Ident) return Fail("a name expected");
    const std::string name = Tok().text;
    if (!NameIsFree(name, "constant")) return false;
    // A constant cannot reuse a label defined earlier; a later label with this name is refused by
    // NameIsFree.
    if (labels_.count(name)) return Fail(Cat({"'", name, "' is already a label"}));
    ++pos_;
    if (!Expect("=")) return false;
    std::optional<uint32_t> v = Constant(0xFFFFFFFFu, "the value");
    if (!v) return false;
    // The value is fixed now, up to 32 bits, and used by every later expression that names it.
    constants_[name] = *v;
    return true;
  }

  // ------------------------------------------------------------ assignments

  bool Assignment() {
    const Token& t = Tok();
    std::vector<uint8_t> head;
    ExprPtr index;
    if (std::optional<RegisterName> r = LookUpRegister(t.text)) {
      ++pos_;
      // A named register writes its opcode and register number directly.
      head = {r->width == RegisterWidth::Word ? op::kSetReg16 : op::kSetReg32, r->number};
    } else if (t.text == "reg" || t.text == "dreg") {
      const bool word = t.text == "reg";
      ++pos_;
      if (!Expect("[")) return false;
      std::optional<uint32_t> n = Constant(255, "a register number");
      if (!n || !Expect("]")) return false;
      head = {word ? op::kSetReg16 : op::kSetReg32, static_cast<uint8_t>(*n)};
    } else if (t.text == "flag") {
      ++pos_;
      if (!Expect("[")) return false;
      index = ParseExpression();
      if (!index || !Expect("]")) return false;
      // A bare Number index up to 0xFFFF is written into the opcode's two bytes, low byte first;
      // any other index uses kSetFlagsAt followed by the index expression.
      if (index->kind == Expr::Kind::Number && index->bare && index->value <= 0xFFFF) {
        head = {op::kSetFlags, static_cast<uint8_t>(index->value), static_cast<uint8_t>(index->value >> 8)};
        index.reset();
      } else {
        head = {op::kSetFlagsAt};
      }
    } else if (t.text == "byte" || t.text == "word" || t.text == "dword") {
      const uint8_t opcode = t.text == "byte" ? op::kSetByteArray : t.text == "word" ? op::kSetWordArray : op::kSetDwordArray;
      ++pos_;
      if (!Expect("[")) return false;
      std::optional<uint32_t> n = Constant(255, "an array number");
      if (!n || !Expect("]") || !Expect("[")) return false;
      index = ParseExpression();
      if (!index || !Expect("]")) return false;
      // For arrays the opcode and index expression are emitted here, and `index` is moved out, so
      // only the array number byte follows as the head.
      Emit({opcode});
      EmitExpr(std::move(index));
      head = {static_cast<uint8_t>(*n)};
    } else {
      return Fail("unknown statement '" + t.text + "'");
    }
    if (!Expect("=")) return false;
    Emit(std::move(head));
    if (index) EmitExpr(std::move(index));
    for (;;) {
      ExprPtr v = ParseExpression();
      if (!v) return false;
      EmitExpr(std::move(v));
      const bool more = Accept(",");
      // Each value is followed by 1 when another value follows and by 0 after the last, so "r = 1,
      // 2" gives head, 1, 1, 2, 0.
      Emit({static_cast<uint8_t>(more ? 1 : 0)});
      if (!more) return true;
    }
  }

  // ------------------------------------------------------------ layout

  std::optional<uint32_t> LabelValue(const std::string& name) const {
    auto it = labels_.find(name);
    return it == labels_.end() ? std::nullopt : std::optional<uint32_t>(it->second.offset);
  }

  // Encodes an element with the label offsets known now; false after an error (final pass only).
  bool Encode(Element& e, int section, bool final) {
    std::string error;
    const LabelLookup lookup = [this](const std::string& n) { return LabelValue(n); };
    switch (e.kind) {
      case Element::Kind::Bytes:
        e.encoded = e.bytes;
        return true;
      case Element::Kind::Expr:
        e.encoded.clear();
        if (!CompileExpr(*e.expr, lookup, !final, &e.encoded, &error)) {
          Error(e.line, error);
          return false;
        }
        return true;
      case Element::Kind::Data: {
        std::optional<uint32_t> v = ConstantValue(*e.expr, lookup);
        // Example for db: limit is 256, so 200 fits and 300 is refused; -1 is 0xFFFFFFFF, whose
        // signed value -1 is at least -128, so it is written as 0xFF. For dd the limit is 2^32 and
        // every value fits.
        const uint64_t limit = e.width == 4 ? 0x100000000ull : (1ull << (8 * e.width));
        const int64_t signedValue = static_cast<int32_t>(v.value_or(0));
        if (final && !v) {
          Error(e.line, "a data value must be a constant or a label");
          return false;
        }
        const bool fitsSigned = signedValue < 0 && signedValue >= -static_cast<int64_t>(limit / 2);
        if (final && *v >= limit && !fitsSigned) {
          Error(e.line, "the value " + std::to_string(*v) + " does not fit in " + std::to_string(e.width) + " byte(s)");
          return false;
        }
        e.encoded.assign(e.width, 0);
        // Values are written low byte first; a value that is still unknown in an early pass is
        // written as 0 with the right width.
        for (unsigned i = 0; i < e.width; ++i) e.encoded[i] = static_cast<uint8_t>(v.value_or(0) >> (8 * i));
        return true;
      }
      case Element::Kind::Target: {
        // A target always takes four bytes, so an unknown label, or one in another section,
        // encodes as 0 in early passes without changing any size; only the final pass reports it.
        uint32_t v = e.number.value_or(0);
        if (!e.number) {
          auto it = labels_.find(e.name);
          if (it == labels_.end()) {
            if (final) Error(e.line, "unknown label '" + e.name + "'");
            if (final) return false;
          } else if (it->second.section != section) {
            if (final) {
              Error(e.line, "the jump to '" + e.name + "' crosses the edge of a menu item body (each body is its own "
                            "code base)");
              return false;
            }
          } else {
            v = it->second.offset;
          }
        }
        e.encoded = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
        return true;
      }
      case Element::Kind::Label:
      case Element::Kind::Body:
        e.encoded.clear();
        return true;
    }
    return false;
  }

  // Lays out one section; true when some label moved.
  bool LayOut(int section, bool final, bool* ok) {
    // Offsets in a body count from 0 within its own section, while the outer offset steps over the
    // body's whole size at the Body element.
    bool moved = false;
    uint32_t offset = 0;
    for (Element& e : sections_[static_cast<size_t>(section)].elements) {
      e.offset = offset;
      if (!Encode(e, section, final)) *ok = false;
      if (e.kind == Element::Kind::Label) {
        LabelDef& d = labels_[e.name];
        if (d.offset != offset) moved = true;
        d.offset = offset;
      } else if (e.kind == Element::Kind::Body) {
        // The nested layout is called first, so the body is laid out even when a move was already
        // found.
        moved = LayOut(e.section, final, ok) || moved;
        offset += sections_[static_cast<size_t>(e.section)].size;
      }
      offset += static_cast<uint32_t>(e.encoded.size());
    }
    sections_[static_cast<size_t>(section)].size = offset;
    return moved;
  }

  void Write(int section, std::vector<uint8_t>* code, std::vector<ListingLine>* listing) {
    // Bodies are written inline at their Body elements, and listing rows are grouped by source
    // line and section, with section-relative offsets.
    for (const Element& e : sections_[static_cast<size_t>(section)].elements) {
      if (e.kind == Element::Kind::Body) {
        Write(e.section, code, listing);
        continue;
      }
      if (e.encoded.empty()) continue;
      if (listing->empty() || listing->back().line != e.line || listing->back().section != section) {
        listing->push_back({e.line, section, e.offset, {}});
      }
      listing->back().bytes.insert(listing->back().bytes.end(), e.encoded.begin(), e.encoded.end());
      code->insert(code->end(), e.encoded.begin(), e.encoded.end());
    }
  }

  void Layout(Assembly* out) {
    bool ok = true;
    int pass = 0;
    // Early passes run until no label moves, up to 64, then one final pass reports the errors that
    // the early passes let through.
    while (LayOut(0, false, &ok)) {
      if (++pass > kMaxLayoutPasses) {
        Error(line_, "the label offsets do not settle");
        return;
      }
    }
    LayOut(0, true, &ok);
    if (!ok) return;
    out->code.clear();
    out->listing.clear();
    Write(0, &out->code, &out->listing);
  }

  std::string_view name_;
  std::string text_;
  std::string warnings_;
  // Set after end, goto or chain and read when a procedure or item body closes.
  bool endsFlow_ = false;  // the last statement does not fall through
  int errors_ = 0;
  int line_ = 0;
  // The tokens of the line being read; `pos_` indexes them.
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::vector<Section> sections_;
  // The index in `sections_` of the section that receives new elements.
  int current_ = 0;
  std::vector<Block> blocks_;
  std::map<std::string, LabelDef> labels_;
  std::map<std::string, uint32_t> constants_;
  // A counter for the ".L" names of block labels.
  int madeUp_ = 0;
};

}  // namespace

bool Assemble(std::string_view source, std::string_view sourceName, Assembly* out, std::string* errors) {
  Assembler a(sourceName);
  return a.Run(source, out, errors);
}

std::string FormatListing(const Assembly& assembly, std::string_view source) {
  std::vector<std::string_view> lines;
  // Source lines are split the same way Run numbers them, so listing line numbers index this
  // vector.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    lines.push_back(source.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  char text[64];
  for (const ListingLine& l : assembly.listing) {
    // Each listing line gives rows of eight bytes: the section, the six-digit hex offset, the
    // bytes, and on the first row only the line number and source text. Ten bytes at 0x10 give
    // rows at 000010 and 000018, the second with two bytes.
    for (size_t i = 0; i < std::max<size_t>(l.bytes.size(), 1); i += 8) {
      std::snprintf(text, sizeof text, "%2d:%06X ", l.section, l.offset + static_cast<uint32_t>(i));
      std::string row = text;
      for (size_t k = i; k < i + 8; ++k) {
        if (k < l.bytes.size()) {
          std::snprintf(text, sizeof text, "%02X ", l.bytes[k]);
          row += text;
        } else {
          row += "   ";
        }
      }
      if (i == 0) {
        std::snprintf(text, sizeof text, "%5d  ", l.line);
        row += text;
        if (l.line >= 1 && static_cast<size_t>(l.line) <= lines.size()) row += lines[static_cast<size_t>(l.line - 1)];
      }
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out += row + "\n";
    }
  }
  return out;
}

}  // namespace mes
