// The registry of the functions an expression text may call: only what is registered here can
// run, so a text read from a file never reaches a procedure, a file or the operating system.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/value/value.h"

namespace rt::expr {

struct Function {
  using Body = std::function<Value(std::span<const Value> args)>;
  std::string name;             // upper case
  std::string params;           // one letter per parameter: 'C' 'N' 'D' 'L', or '?' for any type
  int minArgs = 0;              // the first minArgs parameters are required
  std::optional<Type> result;   // the type of every result, when fixed
  Body body;                    // receives the arguments given, each of its parameter's type
};

class Functions {
 public:
  // Registers `name` (any case), replacing a function of that name. `params` holds one type letter
  // per parameter ('C', 'N', 'D', 'L' or '?'); the first `minArgs` must be given. The body is
  // called only with arguments of the declared types; it throws rt::Error for a bad value.
  void add(std::string_view name, std::string_view params, int minArgs, std::optional<Type> result,
           Function::Body body);
  // The function registered under `upperName`, or null.
  std::shared_ptr<const Function> find(std::string_view upperName) const;

  // A registry holding the standard functions: CHR, STR, SUBS, SUBSTR, DTOC, DTON, NTOS, IHORA.
  // (IIF is part of the language itself.) Built once; a caller that adds its own copies it.
  static const Functions& standard();

 private:
  std::map<std::string, std::shared_ptr<const Function>, std::less<>> byName_;
};

// The longest text an expression may produce.
inline constexpr size_t kMaxTextLength = 65535;

}  // namespace rt::expr
