/*
 * Each node kind evaluates its operands and checks their types at run time. The builders at the
 * end reject at compile time whatever mismatch the operand types already known reveal. A node's
 * type is fixed when its operands tell it. Its depth is one more than its deepest child, and
 * leaves have depth 1. Text built by concatenation goes through appendText into one buffer rather
 * than into intermediate values.
 */
#include <algorithm>
#include <array>

#include "runtime/expr/node.h"
#include "runtime/expr/operators.h"
#include "runtime/value/error.h"

namespace rt::expr {

// The general path: evaluate the whole value, then require a text; the error names the "+"
// operator.
void Node::appendText(const Scope& scope, std::string& out) const {
  Value v = eval(scope);
  if (!v.isText()) throw Error("Tipos de dato que no concuerdan", "+");
  out += v.asText();
}

namespace {

[[noreturn]] void mismatch(const char* what) { throw Error("Tipos de dato que no concuerdan", what); }

// '?' accepts any type. Otherwise the letter is compared with the Type value taken as a character.
bool typeFits(char letter, Type t) { return letter == '?' || letter == static_cast<char>(t); }

class Literal final : public Node {
 public:
  explicit Literal(Value v) : Node(v.type(), 1), v_(std::move(v)) {}
  Value eval(const Scope&) const override { return v_; }
  void appendText(const Scope&, std::string& out) const override { out += v_.asText(); }

 private:
  Value v_;
};

class SlotRef final : public Node {
 public:
  explicit SlotRef(Binding b) : Node(b.type, 1), slot_(b.slot) {}
  Value eval(const Scope& s) const override { return s.value(slot_); }
  void appendText(const Scope& s, std::string& out) const override { s.appendText(slot_, out); }

 private:
  int slot_;
};

class NamedRef final : public Node {
 public:
  explicit NamedRef(std::string name) : Node(std::nullopt, 1), name_(std::move(name)) {}
  // The name is looked up at every evaluation, so a name the scope no longer knows fails only at
  // this point.
  Value eval(const Scope& s) const override {
    if (auto v = s.lookup(name_)) return std::move(*v);
    throw Error("Nombre desconocido", name_);
  }

 private:
  std::string name_;
};

class Negate final : public Node {
 public:
  explicit Negate(NodePtr a) : Node(Type::Number, a->depth() + 1), a_(std::move(a)) {}
  Value eval(const Scope& s) const override {
    Value v = a_->eval(s);
    if (!v.isNumber()) mismatch("-");
    // The operand's decimals are kept, so negating a number with two decimals still gives two.
    return Value::number(-v.asNumber(), v.decimals());
  }

 private:
  NodePtr a_;
};

class Not final : public Node {
 public:
  explicit Not(NodePtr a) : Node(Type::Logical, a->depth() + 1), a_(std::move(a)) {}
  Value eval(const Scope& s) const override {
    Value v = a_->eval(s);
    if (!v.isLogical()) mismatch(".NOT.");
    return Value::logical(!v.asLogical());
  }

 private:
  NodePtr a_;
};

int depthOf(const NodePtr& a, const NodePtr& b) { return std::max(a->depth(), b->depth()) + 1; }

// .AND. and .OR.: the right operand is evaluated only when the left one does not decide.
class Logic final : public Node {
 public:
  Logic(Tok op, NodePtr l, NodePtr r) : Node(Type::Logical, depthOf(l, r)), and_(op == Tok::And), l_(std::move(l)), r_(std::move(r)) {}
  Value eval(const Scope& s) const override {
    const char* name = and_ ? ".AND." : ".OR.";
    Value a = l_->eval(s);
    if (!a.isLogical()) mismatch(name);
    // The left value decides when it equals the short-circuit value: false for .AND., true for
    // .OR. It is then returned as it is, and the right side is neither evaluated nor type-checked.
    if (a.asLogical() != and_) return a;
    Value b = r_->eval(s);
    if (!b.isLogical()) mismatch(name);
    return b;
  }

 private:
  bool and_;
  NodePtr l_, r_;
};

class Binary final : public Node {
 public:
  Binary(Tok op, std::optional<Type> type, NodePtr l, NodePtr r)
      : Node(type, depthOf(l, r)), op_(op), l_(std::move(l)), r_(std::move(r)) {}
  // Both sides are evaluated, left first, before applyBinary combines them.
  Value eval(const Scope& s) const override { return applyBinary(op_, l_->eval(s), r_->eval(s)); }

 private:
  Tok op_;
  NodePtr l_, r_;
};

// Two texts joined, both known to be texts at compile time: built in one buffer.
class Concat final : public Node {
 public:
  Concat(NodePtr l, NodePtr r) : Node(Type::Text, depthOf(l, r)), l_(std::move(l)), r_(std::move(r)) {}
  Value eval(const Scope& s) const override {
    std::string out;
    appendText(s, out);
    return Value::text(std::move(out));
  }
  void appendText(const Scope& s, std::string& out) const override {
    l_->appendText(s, out);
    r_->appendText(s, out);
    // The length is checked after both parts are appended, at each level of a nested join.
    if (out.size() > kMaxTextLength) throw Error("Texto demasiado largo", "+");
  }

 private:
  NodePtr l_, r_;
};

class Iif final : public Node {
 public:
  // The type is known only when both branches share one known type.
  Iif(NodePtr c, NodePtr a, NodePtr b)
      : Node(a->type() && a->type() == b->type() ? a->type() : std::nullopt,
             std::max({c->depth(), a->depth(), b->depth()}) + 1),
        c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(const Scope& s) const override {
    Value c = c_->eval(s);
    if (!c.isLogical()) mismatch("IIF");
    // Only the chosen branch is evaluated.
    return c.asLogical() ? a_->eval(s) : b_->eval(s);
  }

 private:
  NodePtr c_, a_, b_;
};

int deepest(const std::vector<NodePtr>& args) {
  int d = 0;
  for (const auto& a : args) d = std::max(d, a->depth());
  return d;
}

class Call final : public Node {
 public:
  Call(std::shared_ptr<const Function> fn, std::vector<NodePtr> args)
      : Node(fn->result, deepest(args) + 1), fn_(std::move(fn)), args_(std::move(args)) {}
  Value eval(const Scope& s) const override {
    // Up to four argument values go in a fixed array and more go into a vector, so common calls
    // need no vector.
    constexpr size_t kInline = 4;
    std::array<Value, kInline> inlineArgs;
    std::vector<Value> manyArgs;
    Value* vals = inlineArgs.data();
    if (args_.size() > kInline) {
      manyArgs.resize(args_.size());
      vals = manyArgs.data();
    }
    for (size_t i = 0; i < args_.size(); ++i) {
      vals[i] = args_[i]->eval(s);
      // Arguments whose type was unknown at compile time are checked here. params[i] exists
      // because callNode allowed no more arguments than parameter letters.
      if (!typeFits(fn_->params[i], vals[i].type())) throw Error("Argumento incorrecto", fn_->name);
    }
    return fn_->body(std::span<const Value>(vals, args_.size()));
  }

 private:
  std::shared_ptr<const Function> fn_;
  std::vector<NodePtr> args_;
};

}  // namespace

NodePtr literalNode(Value v) { return std::make_unique<Literal>(std::move(v)); }

NodePtr slotNode(Binding b) { return std::make_unique<SlotRef>(b); }

NodePtr namedNode(std::string upperName) { return std::make_unique<NamedRef>(std::move(upperName)); }

NodePtr negateNode(NodePtr a) {
  if (a->type() && a->type() != Type::Number) mismatch("-");
  return std::make_unique<Negate>(std::move(a));
}

NodePtr notNode(NodePtr a) {
  if (a->type() && a->type() != Type::Logical) mismatch(".NOT.");
  return std::make_unique<Not>(std::move(a));
}

NodePtr binaryNode(Tok op, NodePtr l, NodePtr r) {
  std::optional<Type> type;
  // With both types known, binaryResultType decides, and nullopt means the operands do not fit.
  // With either type unknown, comparisons and .AND./.OR. are still Logical, while arithmetic stays
  // unknown.
  if (l->type() && r->type()) {
    type = binaryResultType(op, *l->type(), *r->type());
    if (!type) mismatch(operatorText(op));
  } else if (op == Tok::And || op == Tok::Or || op == Tok::Less || op == Tok::LessEq ||
             op == Tok::Greater || op == Tok::GreaterEq || op == Tok::Eq || op == Tok::ExactEq ||
             op == Tok::NotEq) {
    type = Type::Logical;
  }
  if (op == Tok::And || op == Tok::Or) {
    // Each side whose type is known must be Logical, even when the other side is unknown.
    for (const NodePtr* side : {&l, &r})
      if ((*side)->type() && (*side)->type() != Type::Logical) mismatch(operatorText(op));
    return std::make_unique<Logic>(op, std::move(l), std::move(r));
  }
  // A "+" known to give Text becomes a Concat. Every other operator, including a "+" of unknown
  // type, becomes a Binary.
  if (op == Tok::Plus && type == Type::Text) return std::make_unique<Concat>(std::move(l), std::move(r));
  return std::make_unique<Binary>(op, type, std::move(l), std::move(r));
}

NodePtr iifNode(NodePtr c, NodePtr a, NodePtr b) {
  if (c->type() && c->type() != Type::Logical) mismatch("IIF");
  return std::make_unique<Iif>(std::move(c), std::move(a), std::move(b));
}

NodePtr callNode(std::shared_ptr<const Function> fn, std::vector<NodePtr> args) {
  // The count must lie between minArgs and the number of parameter letters.
  if (static_cast<int>(args.size()) < fn->minArgs || args.size() > fn->params.size())
    throw Error("Cantidad de argumentos incorrecta", fn->name);
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i]->type() && !typeFits(fn->params[i], *args[i]->type())) throw Error("Argumento incorrecto", fn->name);
  return std::make_unique<Call>(std::move(fn), std::move(args));
}

}  // namespace rt::expr
