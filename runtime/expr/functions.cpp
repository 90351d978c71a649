/*
 * Functions are stored under their upper-cased names, and a later add replaces an earlier one, so
 * find() must be given the name already in upper case; the transparent map takes it as a
 * string_view.
 */
#include "runtime/expr/functions.h"

#include "runtime/value/text.h"

namespace rt::expr {

void Functions::add(std::string_view name, std::string_view params, int minArgs,
                    std::optional<Type> result, Function::Body body) {
  auto f = std::make_shared<Function>();
  f->name = upper(name);
  f->params = std::string(params);
  f->minArgs = minArgs;
  f->result = result;
  f->body = std::move(body);
  byName_[f->name] = std::move(f);
}

std::shared_ptr<const Function> Functions::find(std::string_view upperName) const {
  auto it = byName_.find(upperName);
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace rt::expr
