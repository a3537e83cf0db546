/*
 * Turns token lists into expression trees, compiles those trees into postfix item bytes that end
 * in the end item, and turns such bytes back into infix text. Parser::Binary drives parsing
 * through Unary, Primary and Named, moving the caller's token position forward and keeping only
 * the first error. Emit walks a tree operands-first, so each operator byte follows its operands. A
 * stack replay of the bytes rebuilds a tree, and Print renders it with as few parentheses as
 * possible. ExpressionText keeps that text only when reparsing and recompiling it gives back the
 * same bytes; otherwise it shows $[..] raw items.
 */
#include "tools/mesasm/mes_expr.h"

#include <algorithm>
#include <cstdio>

#include "launcher/mes_codes.h"
#include "tools/mesasm/mes_names.h"
#include "tools/mesasm/mes_text.h"

namespace mes {
namespace {

namespace item = launcher::mes::expr;

// Ties a source spelling to its item byte and a binding strength; a higher precedence binds
// tighter, following the C ordering.
struct Operator {
  std::string_view text;
  uint8_t item;
  int precedence;
};

// Both lookups scan this table in order: by token text while parsing, and by item byte while
// printing.
constexpr Operator kOperators[] = {
    {"||", item::kOr, 1},        {"&&", item::kAnd, 2},       {"|", item::kBitOr, 3},
    {"^", item::kBitXor, 4},     {"&", item::kBitAnd, 5},     {"==", item::kEqual, 6},
    {"!=", item::kNotEqual, 6},  {"<", item::kLess, 7},       {">", item::kGreater, 7},
    {"<=", item::kLessEqual, 7}, {">=", item::kGreaterEqual, 7}, {"+", item::kAdd, 8},
    {"-", item::kSub, 8},        {"*", item::kMul, 9},        {"/", item::kDiv, 9},
    {"%", item::kMod, 9}};
// Above every binary precedence, so a binary operand of a sign is printed in parentheses, e.g. -(a
// + b), while -a * b needs none.
constexpr int kUnaryPrecedence = 10;

// Gives null for any token that is not an operator, such as ")" or the end token; this is what
// stops the loop in Binary.
const Operator* OperatorOf(const Token& t) {
  if (t.kind != Token::Kind::Punct) return nullptr;
  for (const Operator& o : kOperators) {
    if (o.text == t.text) return &o;
  }
  return nullptr;
}

// The reverse lookup, used by Print on the op of a Binary node.
const Operator* OperatorOf(uint8_t op) {
  for (const Operator& o : kOperators) {
    if (o.item == op) return &o;
  }
  return nullptr;
}

// The node starts with depth 1 from Expr's default, which is right for leaves; nodes with operands
// get their depth from SetDepth.
ExprPtr Make(Expr::Kind kind, uint32_t value = 0) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->value = value;
  return e;
}

// The depth of `e` from its operands.
void SetDepth(Expr& e) {
  // Example: in (1 + 2) + 3 the leaves have depth 1, 1 + 2 has depth 2 and the root has depth 3. A
  // left-leaning chain of k operators is therefore k + 1 deep.
  e.depth = 1 + std::max(e.a ? e.a->depth : 0u, e.b ? e.b->depth : 0u);
}

// Decides what && and || accept. A Number counts only when it is 0 or 1, and a Binary counts for
// &&, || and every op byte from kLess through kNotEqual.
bool IsTruth(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Not:
      return true;
    case Expr::Kind::Number:
      return e.value <= 1;
    case Expr::Kind::Binary:
      return e.op == item::kAnd || e.op == item::kOr || (e.op >= item::kLess && e.op <= item::kNotEqual);
    default:
      return false;
  }
}

// Holds references to the caller's position and error string, so progress and the first error
// outlive the parser; nesting_ counts the Binary and sign frames that are active.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, size_t* pos, const ExprScope& scope, std::string* error)
      : t_(tokens), pos_(*pos), scope_(scope), error_(*error) {}

  // Precedence climbing. The right side is parsed at precedence + 1, which makes operators
  // left-associative. Example 1 - 2 - 3: the right call Binary(9) stops at the second "-" (8 < 9),
  // giving (1 - 2) - 3. For 1 + 2 * 3, Binary(9) accepts "*" and returns 2 * 3.
  ExprPtr Binary(int minPrecedence) {
    Nesting nest(*this);
    if (!nest.ok()) return TooDeeplyNested();
    ExprPtr left = Unary();
    while (left) {
      // Reads without a bounds check. The token list must end in a token that is not an operator,
      // such as the End token, so the loop stops.
      const Operator* o = OperatorOf(t_[pos_]);
      if (!o || o->precedence < minPrecedence) break;
      // Taken before advancing, so errors about this operator point at the operator itself.
      const size_t column = t_[pos_].column;
      ++pos_;
      ExprPtr right = Binary(o->precedence + 1);
      if (!right) return nullptr;
      // Checked after both sides are parsed. Example: a && 1 fails because a is a Label, while x
      // != 0 && 1 passes.
      if ((o->item == item::kAnd || o->item == item::kOr) && (!IsTruth(*left) || !IsTruth(*right))) {
        return FailAt(column, std::string("'") + std::string(o->text) +
                    "' takes truth values on both sides (comparisons, '!', '&&', '||', 0 or 1): "
                    "write 'x != 0' for a number");
      }
      ExprPtr b = Make(Expr::Kind::Binary);
      b->op = o->item;
      b->a = std::move(left);
      b->b = std::move(right);
      // Depth can outgrow nesting: in a long chain 1 + 2 + ... each right-hand call returns before
      // the next one, so nesting stays low while the tree grows deeper.
      if (!Deepen(*b, column)) return nullptr;
      left = std::move(b);
    }
    return left;
  }

  // Folds the parsed tree without a label lookup, so labels and registers are rejected as
  // non-constant. A non-constant is reported at the token after the expression.
  std::optional<uint32_t> Constant(uint32_t max, const char* what) {
    const size_t at = pos_;
    ExprPtr e = Binary(1);
    if (!e) return std::nullopt;
    std::optional<uint32_t> v = ConstantValue(*e);
    if (!v) {
      Fail(std::string(what) + " must be a constant");
      return std::nullopt;
    }
    if (*v > max) {
      // Moves back to the expression's first token so the range error points at its start. The
      // position is also left there for the caller.
      pos_ = at;
      Fail(std::string(what) + " " + std::to_string(*v) + " is larger than " + std::to_string(max));
      return std::nullopt;
    }
    return v;
  }

 private:
  // Counts the parser's own nesting while it lives.
  class Nesting {
   public:
    // The destructor undoes the count on every return path, early failures included.
    explicit Nesting(Parser& p) : p_(p) { ++p_.nesting_; }
    ~Nesting() { --p_.nesting_; }
    // Checked after incrementing, so at most kMaxExpressionNesting frames may be active.
    bool ok() const { return p_.nesting_ <= kMaxExpressionNesting; }

   private:
    Parser& p_;
  };

  ExprPtr TooDeeplyNested() {
    return Fail("the expression nests brackets, parentheses and signs more than " +
                std::to_string(kMaxExpressionNesting) + " deep");
  }
  // Sets the depth of a new node; false (an error) when it is too deep.
  bool Deepen(Expr& e, size_t column) {
    SetDepth(e);
    if (e.depth <= kMaxExpressionDepth) return true;
    FailAt(column, "the expression is more than " + std::to_string(kMaxExpressionDepth) +
                       " operators deep; split it with a register");
    return false;
  }

  ExprPtr Fail(const std::string& why) { return FailAt(t_[pos_].column, why); }
  ExprPtr FailAt(size_t column, const std::string& why) {
    // Only the first message is kept. Outer frames that fail while unwinding, or a caller's
    // message already present, are not overwritten.
    if (error_.empty()) error_ = "column " + std::to_string(column) + ": " + why;
    return nullptr;
  }
  // Consumes the token only when it matches.
  bool Expect(std::string_view punct) {
    if (t_[pos_].Is(punct)) {
      ++pos_;
      return true;
    }
    Fail(Cat({"'", punct, "' expected"}));
    return false;
  }

  // Right-recursive, so --x becomes Neg(Neg(x)). Each sign counts toward the nesting limit.
  ExprPtr Unary() {
    const Token& tok = t_[pos_];
    if (tok.Is("-") || tok.Is("!")) {
      Nesting nest(*this);
      if (!nest.ok()) return TooDeeplyNested();
      ++pos_;
      ExprPtr operand = Unary();
      if (!operand) return nullptr;
      // tok is still valid after ++pos_ because the token vector itself is never changed.
      ExprPtr e = Make(tok.Is("-") ? Expr::Kind::Neg : Expr::Kind::Not);
      e->a = std::move(operand);
      if (!Deepen(*e, tok.column)) return nullptr;
      return e;
    }
    return Primary();
  }

  // [ constant ]
  std::optional<uint32_t> Bracketed(uint32_t max, const char* what) {
    if (!Expect("[")) return std::nullopt;
    std::optional<uint32_t> v = Constant(max, what);
    if (!v || !Expect("]")) return std::nullopt;
    return v;
  }

  ExprPtr Primary() {
    const Token& tok = t_[pos_];
    switch (tok.kind) {
      case Token::Kind::Number: {
        ++pos_;
        ExprPtr e = Make(Expr::Kind::Number, tok.number);
        // bare marks a number written plainly. Named uses it to tell flag[5] from flag[(5)].
        e->bare = true;
        return e;
      }
      case Token::Kind::Raw: {
        ++pos_;
        // Raw items are checked here and later copied by Emit as they are, with no end item added.
        if (!RawItemsWellFormed(tok.bytes)) return Fail("$[...] must hold whole items and no end item (FF)");
        ExprPtr e = Make(Expr::Kind::Raw);
        e->raw = tok.bytes;
        return e;
      }
      case Token::Kind::Punct:
        if (tok.Is("(")) {
          ++pos_;
          ExprPtr e = Binary(1);
          if (!e || !Expect(")")) return nullptr;
          // A parenthesized plain number stays a Number but loses bare, so flag[(5)] becomes
          // FlagAt.
          e->bare = false;
          return e;
        }
        return Fail("an expression expected");
      case Token::Kind::Ident:
        return Named();
      default:
        return Fail("an expression expected");
    }
  }

  ExprPtr Named() {
    // The post-increment consumes the identifier. Keywords are tried first, then register names,
    // then constants, and any remaining name becomes a Label.
    const std::string name = t_[pos_++].text;
    if (name == "reg" || name == "dreg") {
      std::optional<uint32_t> n = Bracketed(255, "a register number");
      return n ? Make(name == "reg" ? Expr::Kind::Reg16 : Expr::Kind::Reg32, *n) : nullptr;
    }
    if (name == "flag") {
      if (!Expect("[")) return nullptr;
      ExprPtr index = Binary(1);
      if (!index || !Expect("]")) return nullptr;
      // Only a bare number or constant up to 0xFFFF becomes the 16-bit Flag item. flag[0x10000]
      // becomes FlagAt over a Number.
      if (index->kind == Expr::Kind::Number && index->bare && index->value <= 0xFFFF) {
        return Make(Expr::Kind::Flag, index->value);
      }
      ExprPtr e = Make(Expr::Kind::FlagAt);
      e->a = std::move(index);
      // The depth error points at the closing "]".
      if (!Deepen(*e, t_[pos_ - 1].column)) return nullptr;
      return e;
    }
    if (name == "byte" || name == "word" || name == "dword") {
      std::optional<uint32_t> n = Bracketed(255, "an array number");
      if (!n || !Expect("[")) return nullptr;
      ExprPtr index = Binary(1);
      if (!index || !Expect("]")) return nullptr;
      ExprPtr e = Make(name == "byte"   ? Expr::Kind::ByteArray
                       : name == "word" ? Expr::Kind::WordArray
                                        : Expr::Kind::DwordArray,
                       *n);
      e->a = std::move(index);
      if (!Deepen(*e, t_[pos_ - 1].column)) return nullptr;
      return e;
    }
    if (name == "random") {
      if (!Expect("(")) return nullptr;
      std::optional<uint32_t> m = Constant(0xFFFF, "the random modulus");
      if (!m || !Expect(")")) return nullptr;
      // Constant already caps the value at 0xFFFF, so only 0 remains to reject; the error points
      // at the token after ")".
      if (*m == 0) return Fail("the random modulus must not be 0");
      return Make(Expr::Kind::Random, *m);
    }
    if (std::optional<RegisterName> r = LookUpRegister(name)) {
      return Make(r->width == RegisterWidth::Word ? Expr::Kind::Reg16 : Expr::Kind::Reg32, r->number);
    }
    // The lookup is optional; ExpressionText passes an empty scope, so no constants resolve there.
    if (scope_.constant) {
      if (std::optional<uint32_t> v = scope_.constant(name)) {
        ExprPtr e = Make(Expr::Kind::Number, *v);
        e->bare = true;
        return e;
      }
    }
    // Unknown names are not errors here; they surface only when Emit cannot resolve the label.
    ExprPtr e = Make(Expr::Kind::Label);
    e->label = name;
    return e;
  }

  const std::vector<Token>& t_;
  size_t& pos_;
  const ExprScope& scope_;
  std::string& error_;
  uint32_t nesting_ = 0;
};

// Uses the shortest form: below 0x80 the byte is the number itself; up to 0xFFFF it is kConst16
// plus 2 little-endian bytes; otherwise kConst32 plus 4 bytes. Example: 200 gives kConst16, C8,
// 00.
void EmitNumber(uint32_t v, std::vector<uint8_t>* out) {
  if (v < 0x80) {
    out->push_back(static_cast<uint8_t>(v));
    return;
  }
  const unsigned width = v <= 0xFFFF ? 2 : 4;
  out->push_back(width == 2 ? item::kConst16 : item::kConst32);
  for (unsigned i = 0; i < width; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes postfix items, operands before their operator. With allowUnknown, an unresolved label is
// written as 0, one byte, whereas a known offset of 0x80 or more later takes 3 or 5.
bool Emit(const Expr& e, const LabelLookup& label, bool allowUnknown, std::vector<uint8_t>* out, std::string* error) {
  auto sub = [&](const ExprPtr& x) { return Emit(*x, label, allowUnknown, out, error); };
  switch (e.kind) {
    case Expr::Kind::Number:
      EmitNumber(e.value, out);
      return true;
    case Expr::Kind::Label: {
      std::optional<uint32_t> v = label ? label(e.label) : std::nullopt;
      if (!v && !allowUnknown) {
        *error = "unknown name '" + e.label + "'";
        return false;
      }
      EmitNumber(v.value_or(0), out);
      return true;
    }
    case Expr::Kind::Reg16:
    case Expr::Kind::Reg32:
      out->push_back(e.kind == Expr::Kind::Reg16 ? item::kReg16 : item::kReg32);
      // The register number fits a byte because Named caps it at 255.
      out->push_back(static_cast<uint8_t>(e.value));
      return true;
    case Expr::Kind::Flag:
    case Expr::Kind::Random:
      // Both take a 16-bit little-endian operand; the parser keeps these values at or below
      // 0xFFFF.
      out->push_back(e.kind == Expr::Kind::Flag ? item::kFlag : item::kRandom);
      out->push_back(static_cast<uint8_t>(e.value));
      out->push_back(static_cast<uint8_t>(e.value >> 8));
      return true;
    case Expr::Kind::FlagAt:
      // The computed index goes first, then the item that reads it.
      if (!sub(e.a)) return false;
      out->push_back(item::kFlagAt);
      return true;
    case Expr::Kind::ByteArray:
    case Expr::Kind::WordArray:
    case Expr::Kind::DwordArray:
      if (!sub(e.a)) return false;
      out->push_back(e.kind == Expr::Kind::ByteArray   ? item::kByteArray
                     : e.kind == Expr::Kind::WordArray ? item::kWordArray
                                                       : item::kDwordArray);
      out->push_back(static_cast<uint8_t>(e.value));
      return true;
    case Expr::Kind::Binary:
      if (!sub(e.a) || !sub(e.b)) return false;
      out->push_back(e.op);
      return true;
    case Expr::Kind::Neg:
      // -x is written as 0 x kSub, e.g. -5 gives 00 05 kSub; !x below is written as x 0 kEqual.
      out->push_back(0);
      if (!sub(e.a)) return false;
      out->push_back(item::kSub);
      return true;
    case Expr::Kind::Not:
      if (!sub(e.a)) return false;
      out->push_back(0);
      out->push_back(item::kEqual);
      return true;
    case Expr::Kind::Raw:
      // Raw nodes hold no end item; CompileExpr adds the single final one.
      out->insert(out->end(), e.raw.begin(), e.raw.end());
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- decompiling

uint32_t OperandValue(std::span<const uint8_t> code, size_t at, unsigned bytes) {
  uint32_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v |= uint32_t{code[at + i]} << (8 * i);
  return v;
}

// Replays the items on a stack of trees. Each operand-taking item pops its operands, and the
// result is returned only when the end item is the last byte and exactly one tree remains. The
// pattern 0 x kSub is turned back into Neg and x 0 kEqual into Not. A kConst16 zero also matches,
// then prints as -x and compiles shorter, so ExpressionText falls back to raw items.
ExprPtr Decompile(std::span<const uint8_t> code) {
  std::vector<ExprPtr> stack;
  auto pop = [&]() -> ExprPtr {
    if (stack.empty()) return nullptr;
    ExprPtr e = std::move(stack.back());
    stack.pop_back();
    return e;
  };
  for (size_t i = 0; i < code.size();) {
    const uint8_t it = code[i];
    const unsigned n = item::OperandBytes(it);
    // An operand that runs past the bytes makes the whole input unreadable.
    if (i + 1 + n > code.size()) return nullptr;
    const uint32_t operand = OperandValue(code, i + 1, n);
    i += 1 + n;
    ExprPtr e;
    switch (it) {
      case item::kEnd:
        // Any leftover bytes after the end item, or a stack not of size one, also fail.
        return stack.size() == 1 && i == code.size() ? pop() : nullptr;
      case item::kReg16:
      case item::kReg32:
        e = Make(it == item::kReg16 ? Expr::Kind::Reg16 : Expr::Kind::Reg32, operand);
        break;
      case item::kFlag:
        e = Make(Expr::Kind::Flag, operand);
        break;
      case item::kRandom:
        e = Make(Expr::Kind::Random, operand);
        break;
      case item::kConst16:
      case item::kConst32:
        e = Make(Expr::Kind::Number, operand);
        break;
      case item::kFlagAt:
      case item::kByteArray:
      case item::kWordArray:
      case item::kDwordArray:
        e = Make(it == item::kFlagAt      ? Expr::Kind::FlagAt
                 : it == item::kByteArray ? Expr::Kind::ByteArray
                 : it == item::kWordArray ? Expr::Kind::WordArray
                                          : Expr::Kind::DwordArray,
                 operand);
        // The array or flag number comes from the operand, and the index from the stack.
        e->a = pop();
        if (!e->a) return nullptr;
        break;
      default:
        if (item::Pops(it) == 2) {
          ExprPtr right = pop(), left = pop();
          if (!left || !right) return nullptr;
          const bool zeroLeft = left->kind == Expr::Kind::Number && left->value == 0;
          const bool zeroRight = right->kind == Expr::Kind::Number && right->value == 0;
          if (it == item::kSub && zeroLeft) {
            e = Make(Expr::Kind::Neg);
            e->a = std::move(right);
          } else if (it == item::kEqual && zeroRight) {
            e = Make(Expr::Kind::Not);
            e->a = std::move(left);
          } else {
            e = Make(Expr::Kind::Binary);
            e->op = it;
            e->a = std::move(left);
            e->b = std::move(right);
          }
        } else {
          e = Make(Expr::Kind::Number, it);  // any other byte pushes itself
        }
        break;
    }
    // Deeper trees are shown as raw items (no printing recursion that deep).
    SetDepth(*e);
    // A null here makes ExpressionText show raw items, and it bounds the recursion in Print.
    if (e->depth > kMaxExpressionDepth) return nullptr;
    stack.push_back(std::move(e));
  }
  // The bytes ran out before an end item.
  return nullptr;
}

// Decimal below 0x10000, hex above; example: 70000 prints as 0x11170.
std::string NumberText(uint32_t v) {
  if (v < 0x10000) return std::to_string(v);
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

// minPrecedence is the weakest binding the context accepts. The left operand gets the operator's
// own precedence and the right one gets precedence + 1, so (a - b) - c prints as a - b - c while a
// - (b - c) keeps its parentheses. Raw gives "" and is never produced by the byte replay.
std::string Print(const Expr& e, int minPrecedence) {
  switch (e.kind) {
    case Expr::Kind::Number:
      return NumberText(e.value);
    case Expr::Kind::Label:
      return e.label;
    case Expr::Kind::Reg16:
    case Expr::Kind::Reg32:
      return RegisterText(e.kind == Expr::Kind::Reg16 ? RegisterWidth::Word : RegisterWidth::Dword,
                          static_cast<uint8_t>(e.value));
    case Expr::Kind::Flag:
      return "flag[" + std::to_string(e.value) + "]";
    case Expr::Kind::FlagAt:
      // A Number index is wrapped in parentheses so that reparsing gives FlagAt again, not the
      // 16-bit Flag item.
      return Cat({"flag[", e.a->kind == Expr::Kind::Number ? Cat({"(", NumberText(e.a->value), ")"}) : Print(*e.a, 1), "]"});
    case Expr::Kind::ByteArray:
    case Expr::Kind::WordArray:
    case Expr::Kind::DwordArray: {
      const char* name = e.kind == Expr::Kind::ByteArray ? "byte" : e.kind == Expr::Kind::WordArray ? "word" : "dword";
      // Brackets delimit the index, so it is printed at the lowest precedence, without extra
      // parentheses.
      return std::string(name) + "[" + std::to_string(e.value) + "][" + Print(*e.a, 1) + "]";
    }
    case Expr::Kind::Random:
      return "random(" + std::to_string(e.value) + ")";
    case Expr::Kind::Neg:
    case Expr::Kind::Not: {
      const std::string text = Cat({e.kind == Expr::Kind::Neg ? "-" : "!", Print(*e.a, kUnaryPrecedence)});
      return kUnaryPrecedence < minPrecedence ? Cat({"(", text, ")"}) : text;
    }
    case Expr::Kind::Binary: {
      const Operator* o = OperatorOf(e.op);
      const std::string text =
          Print(*e.a, o->precedence) + " " + std::string(o->text) + " " + Print(*e.b, o->precedence + 1);
      return o->precedence < minPrecedence ? Cat({"(", text, ")"}) : text;
    }
    case Expr::Kind::Raw:
      break;
  }
  return "";
}

// Uppercase hex pairs separated by spaces; example: {5, 3} gives $[05 03].
std::string RawText(std::span<const uint8_t> items) {
  std::string out = "$[";
  for (size_t i = 0; i < items.size(); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", items[i]);
    if (i) out += ' ';
    out += hex;
  }
  return out + "]";
}

}  // namespace

// Does not require every token to be used; the caller checks what follows *pos.
ExprPtr ParseExpr(const std::vector<Token>& tokens, size_t* pos, const ExprScope& scope, std::string* error) {
  Parser p(tokens, pos, scope, error);
  return p.Binary(1);
}

std::optional<uint32_t> ParseConstant(const std::vector<Token>& tokens, size_t* pos, const ExprScope& scope,
                                      uint32_t max, const char* what, std::string* error) {
  Parser p(tokens, pos, scope, error);
  return p.Constant(max, what);
}

// Arithmetic wraps modulo 2^32 and comparisons are unsigned, so -1 < 0 is 0 (0 - 1 is 0xFFFFFFFF).
// Division or modulo by zero gives no value. && and || treat only exactly 1 as true, so 2 && 1 is
// 0. The default case serves kNotEqual.
std::optional<uint32_t> ConstantValue(const Expr& e, const LabelLookup& label) {
  switch (e.kind) {
    case Expr::Kind::Number:
      return e.value;
    case Expr::Kind::Label:
      return label ? label(e.label) : std::nullopt;
    case Expr::Kind::Neg: {
      std::optional<uint32_t> a = ConstantValue(*e.a, label);
      return a ? std::optional<uint32_t>(0u - *a) : std::nullopt;
    }
    case Expr::Kind::Not: {
      std::optional<uint32_t> a = ConstantValue(*e.a, label);
      return a ? std::optional<uint32_t>(*a == 0 ? 1u : 0u) : std::nullopt;
    }
    case Expr::Kind::Binary: {
      std::optional<uint32_t> a = ConstantValue(*e.a, label), b = ConstantValue(*e.b, label);
      if (!a || !b) return std::nullopt;
      const uint32_t l = *a, r = *b;
      switch (e.op) {
        case item::kAdd: return l + r;
        case item::kSub: return l - r;
        case item::kMul: return l * r;
        case item::kDiv: return r ? std::optional<uint32_t>(l / r) : std::nullopt;
        case item::kMod: return r ? std::optional<uint32_t>(l % r) : std::nullopt;
        case item::kAnd: return (l == 1 && r == 1) ? 1u : 0u;
        case item::kOr: return (l == 1 || r == 1) ? 1u : 0u;
        case item::kBitAnd: return l & r;
        case item::kBitOr: return l | r;
        case item::kBitXor: return l ^ r;
        case item::kLess: return l < r ? 1u : 0u;
        case item::kGreater: return l > r ? 1u : 0u;
        case item::kLessEqual: return l <= r ? 1u : 0u;
        case item::kGreaterEqual: return l >= r ? 1u : 0u;
        case item::kEqual: return l == r ? 1u : 0u;
        default: return l != r ? 1u : 0u;
      }
    }
    default:
      return std::nullopt;
  }
}

// On failure, out may already hold some of the items.
bool CompileExpr(const Expr& e, const LabelLookup& label, bool allowUnknown, std::vector<uint8_t>* out, std::string* error) {
  if (!Emit(e, label, allowUnknown, out, error)) return false;
  out->push_back(item::kEnd);
  return true;
}

// Steps item by item using operand sizes. An operand that overshoots the end also ends the loop
// and gives 0.
size_t ExpressionLength(std::span<const uint8_t> code) {
  for (size_t i = 0; i < code.size();) {
    if (code[i] == item::kEnd) return i + 1;
    i += 1 + item::OperandBytes(code[i]);
  }
  return 0;
}

// Empty input passes. A final operand cut short leaves i past the size and fails.
bool RawItemsWellFormed(std::span<const uint8_t> items) {
  size_t i = 0;
  while (i < items.size()) {
    if (items[i] == item::kEnd) return false;
    i += 1 + item::OperandBytes(items[i]);
  }
  return i == items.size();
}

// *value may be written even when the result is false. Example: kConst16, 05, 00, end gives 5 but
// false, since 5 fits in one byte.
bool IsBareNumber(std::span<const uint8_t> code, uint32_t* value) {
  if (code.size() == 2 && code[0] < 0x80 && code[1] == item::kEnd) {
    *value = code[0];
    return true;
  }
  const bool c16 = code.size() == 4 && code[0] == item::kConst16;
  const bool c32 = code.size() == 6 && code[0] == item::kConst32;
  if ((!c16 && !c32) || code.back() != item::kEnd) return false;
  *value = OperandValue(code, 1, c16 ? 2 : 4);
  // A longer form holding a value that fits a shorter one is not the shortest form, so it is
  // rejected.
  return c16 ? *value >= 0x80 : *value > 0xFFFF;
}

std::string ExpressionText(std::span<const uint8_t> code) {
  // Drops the last byte, taken as the end item, for the raw text; empty code stays empty.
  const std::span<const uint8_t> items = code.empty() ? code : code.first(code.size() - 1);
  if (ExprPtr e = Decompile(code)) {
    const std::string text = Print(*e, 1);
    // Only text that compiles back to the very same bytes.
    std::vector<Token> tokens;
    std::string error;
    size_t pos = 0;
    std::vector<uint8_t> again;
    // Checks the round trip with no constants and no labels known. The printed text must tokenize,
    // parse fully up to the End token and compile to exactly the input bytes.
    if (Tokenize(text, &tokens, &error)) {
      ExprPtr parsed = ParseExpr(tokens, &pos, ExprScope{}, &error);
      if (parsed && tokens[pos].kind == Token::Kind::End && CompileExpr(*parsed, nullptr, false, &again, &error) &&
          std::equal(again.begin(), again.end(), code.begin(), code.end())) {
        return text;
      }
    }
  }
  return RawText(items);
}

}  // namespace mes
