// The compiled form of an expression: a tree of nodes, each evaluating itself against a scope.
// Built once by the parser; evaluation parses nothing and looks up bound names by slot.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/functions.h"
#include "runtime/expr/lexer.h"
#include "runtime/expr/scope.h"
#include "runtime/value/value.h"

namespace rt::expr {

class Node {
 public:
  virtual ~Node() = default;
  // The value of this node for the current contents of `scope`. Throws rt::Error.
  virtual Value eval(const Scope& scope) const = 0;
  // Appends the value of a node whose type() is Text to `out`; throws when it turns out otherwise.
  virtual void appendText(const Scope& scope, std::string& out) const;
  std::optional<Type> type() const { return type_; }  // fixed at compile time, when known
  int depth() const { return depth_; }                // levels of nodes down to the deepest leaf

 protected:
  Node(std::optional<Type> type, int depth) : type_(type), depth_(depth) {}

 private:
  std::optional<Type> type_;
  int depth_;
};

using NodePtr = std::unique_ptr<const Node>;

// The node builders the parser uses. Each checks the operand types it can see at compile time
// and throws rt::Error "Type mismatch" on a mismatch.
NodePtr literalNode(Value v);
NodePtr slotNode(Binding b);
NodePtr namedNode(std::string upperName);
NodePtr negateNode(NodePtr operand);
NodePtr notNode(NodePtr operand);
NodePtr binaryNode(Tok op, NodePtr left, NodePtr right);  // arithmetic, comparison, .AND., .OR.
NodePtr iifNode(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse);
NodePtr callNode(std::shared_ptr<const Function> fn, std::vector<NodePtr> args);

}  // namespace rt::expr
