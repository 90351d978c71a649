// What the operators do to values: the result type of each operator for each pair of operand
// types, and the operation itself (numbers, joined texts, date arithmetic, comparisons).
#pragma once
#include <optional>

#include "runtime/expr/lexer.h"
#include "runtime/value/value.h"

namespace rt::expr {

// The result type of `left op right`, or nullopt when the operator does not take these types.
std::optional<Type> binaryResultType(Tok op, Type left, Type right);

// The value of `left op right` for the arithmetic and comparison operators (not .AND./.OR.).
// Throws rt::Error "Type mismatch" for types the operator does not take.
Value applyBinary(Tok op, const Value& left, const Value& right);

// The operator as written, for messages.
const char* operatorText(Tok op);

}  // namespace rt::expr
