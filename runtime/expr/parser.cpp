// The compiler from text to the node tree: recursive descent over the tokens, by precedence from
// lowest to highest: .OR., .AND., .NOT. (or !), comparisons, + and -, * and /, unary -, operands.
#include <vector>

#include "runtime/expr/expression.h"
#include "runtime/expr/lexer.h"
#include "runtime/expr/node.h"
#include "runtime/value/error.h"

namespace rt::expr {

namespace {

// Single-use recursive-descent parser: holds the tokens and a cursor into them, and parseAll() is
// called once per instance.
class Parser {
 public:
  Parser(std::string_view source, const Functions& functions, const Scope& scope)
      : source_(source), tokens_(tokenize(source)), functions_(functions), scope_(scope) {}

  NodePtr parseAll() {
    // An empty token stream gets its own error before parsing, rather than the one for an
    // incomplete expression.
    if (peek() == Tok::End) fail("Expresi\xa2n vac\xa1" "a");
    NodePtr n = parseOr();
    // Tokens left over after a whole expression, as in "1 2", are a syntax error.
    if (peek() != Tok::End) fail("Error de sintaxis");
    return n;
  }

 private:
  std::string_view source_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  // Levels open at this moment (.NOT., unary minus, parentheses, calls), counted by Level so that
  // deep recursion stops at kMaxNesting.
  int nesting_ = 0;
  const Functions& functions_;
  const Scope& scope_;

  // Counts one level of nesting while it lives.
  struct Level {
    explicit Level(Parser& p) : p_(p) {
      if (++p_.nesting_ > kMaxNesting) p_.fail("Expresi\xa2n demasiado anidada");
    }
    ~Level() { --p_.nesting_; }
    Parser& p_;
  };

  Tok peek() const { return tokens_[at_].kind; }
  // The cursor never moves past the last token, so peek() stays valid, and repeated takes at the
  // end keep returning that token.
  const Token& take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }

  [[noreturn]] void fail(const char* what) const {
    throw Error(what, std::string(source_) + " (posici\xa2n " + std::to_string(tokens_[at_].pos) + ")");
  }

  void expect(Tok kind) {
    if (peek() != kind) fail(kind == Tok::RParen ? "Par\x82ntesis sin cerrar" : "Error de sintaxis");
    take();
  }

  // Tree depth is checked apart from nesting_ because the left-associative loops, as in 1+1+1+...,
  // deepen the tree without recursing.
  NodePtr checked(NodePtr n) const {
    if (n->depth() > kMaxTreeDepth) fail("Expresi\xa2n demasiado anidada");
    return n;
  }

  NodePtr parseOr() {
    NodePtr n = parseAnd();
    while (peek() == Tok::Or) {
      take();
      // Each loop folds to the left, so a .OR. b .OR. c builds (a .OR. b) .OR. c; the same holds
      // for every binary level below.
      n = checked(binaryNode(Tok::Or, std::move(n), parseAnd()));
    }
    return n;
  }

  NodePtr parseAnd() {
    NodePtr n = parseNot();
    while (peek() == Tok::And) {
      take();
      n = checked(binaryNode(Tok::And, std::move(n), parseNot()));
    }
    return n;
  }

  NodePtr parseNot() {
    if (peek() != Tok::Not) return parseComparison();
    Level level(*this);
    take();
    // Recursing on itself lets .NOT. repeat, each one opening a Level.
    return checked(notNode(parseNot()));
  }

  static bool isComparison(Tok t) {
    return t == Tok::Eq || t == Tok::ExactEq || t == Tok::NotEq || t == Tok::Less ||
           t == Tok::LessEq || t == Tok::Greater || t == Tok::GreaterEq;
  }

  NodePtr parseComparison() {
    NodePtr n = parseSum();
    while (isComparison(peek())) {
      Tok op = take().kind;
      n = checked(binaryNode(op, std::move(n), parseSum()));
    }
    return n;
  }

  NodePtr parseSum() {
    NodePtr n = parseProduct();
    while (peek() == Tok::Plus || peek() == Tok::Minus) {
      Tok op = take().kind;
      n = checked(binaryNode(op, std::move(n), parseProduct()));
    }
    return n;
  }

  NodePtr parseProduct() {
    NodePtr n = parseUnary();
    while (peek() == Tok::Star || peek() == Tok::Slash) {
      Tok op = take().kind;
      n = checked(binaryNode(op, std::move(n), parseUnary()));
    }
    return n;
  }

  NodePtr parseUnary() {
    if (peek() != Tok::Minus) return parseOperand();
    Level level(*this);
    take();
    // Unary minus binds tighter than * and /, so -a*b parses as (-a)*b.
    return checked(negateNode(parseUnary()));
  }

  NodePtr parseOperand() {
    // Taking a reference is fine because take() only moves the cursor and never changes tokens_.
    const Token& t = tokens_[at_];
    switch (t.kind) {
      case Tok::Number: take(); return literalNode(Value::number(t.number, t.decimals));
      case Tok::Text: take(); return literalNode(Value::text(t.text));
      case Tok::True: take(); return literalNode(Value::logical(true));
      case Tok::False: take(); return literalNode(Value::logical(false));
      case Tok::LParen: {
        Level level(*this);
        take();
        NodePtr n = parseOr();
        expect(Tok::RParen);
        return n;
      }
      case Tok::Name: {
        take();
        if (peek() == Tok::LParen) return parseCall(t);
        return parseName(t);
      }
      case Tok::End: fail("Expresi\xa2n incompleta");
      default: fail("Error de sintaxis");
    }
  }

  NodePtr parseName(const Token& t) {
    // A name the scope binds becomes a slot read; otherwise lookup() here only checks that the
    // name exists, and the node reads it by name at each evaluation.
    if (auto b = scope_.bind(t.text)) return slotNode(*b);
    if (scope_.lookup(t.text)) return namedNode(t.text);
    throw Error("Nombre desconocido", t.text + " en " + std::string(source_));
  }

  NodePtr parseCall(const Token& name) {
    Level level(*this);
    std::shared_ptr<const Function> fn;
    // IIF is not in the function table; it is recognised by name and built as its own node with
    // exactly three arguments.
    bool iif = name.text == "IIF";
    if (!iif) {
      fn = functions_.find(name.text);
      if (!fn) throw Error("Funci\xa2n desconocida", name.text + " en " + std::string(source_));
    }
    take();  // "("
    std::vector<NodePtr> args;
    // An empty list, as in F(), gives a call with no arguments.
    if (peek() != Tok::RParen) {
      args.push_back(parseOr());
      while (peek() == Tok::Comma) {
        take();
        args.push_back(parseOr());
      }
    }
    expect(Tok::RParen);
    if (iif) {
      if (args.size() != 3) throw Error("Cantidad de argumentos incorrecta", "IIF en " + std::string(source_));
      return checked(iifNode(std::move(args[0]), std::move(args[1]), std::move(args[2])));
    }
    return checked(callNode(std::move(fn), std::move(args)));
  }
};

}  // namespace

Expression Expression::compile(std::string_view text, const Functions& functions, const Scope& scope) {
  Expression e;
  e.text_ = std::string(text);
  try {
    e.root_ = Parser(text, functions, scope).parseAll();
  } catch (const Error& err) {
    // A subject that already holds the source text is passed on unchanged; otherwise the source is
    // appended so that every error names the expression.
    if (err.subject().find(e.text_) != std::string::npos) throw;
    throw Error(err.description(), err.subject() + " en " + e.text_);
  }
  return e;
}

}  // namespace rt::expr
