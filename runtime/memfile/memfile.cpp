// Saving and restoring named-value files through the file layer.
#include "runtime/memfile/memfile.h"

#include <vector>

#include "runtime/memfile/memformat.h"

namespace rt::memfile {

std::string fileName(const std::string& name) { return fs::withDefaultExtension(name, ".MEM"); }

bool nameMatches(const std::string& pattern, const std::string& name) {
  // No variable name holds a dot; a pattern with one matches nothing (and so the file-name
  // rule that lets "NAME.*" match "NAME" never applies here).
  if (pattern.find('.') != std::string::npos) return false;
  return fs::wildcardMatch(pattern, name);
}

Result save(const fs::Names& names, const std::string& name, const Variables& vars,
            const std::string& pattern) {
  const std::string file = fileName(name);
  std::vector<Entry> entries;
  for (const auto& [varName, value] : vars) {
    if (nameMatches(pattern, varName)) entries.emplace_back(varName, value);
  }
  if (!fs::writeAll(names, file, encode(entries))) return {false, file + ": no se puede grabar"};
  return {true, ""};
}

Result restore(const fs::Names& names, const std::string& name, Variables& vars) {
  const std::string file = fileName(name);
  auto bytes = fs::readAll(names, file);
  if (!bytes) return {false, file + ": no se puede leer"};
  std::string why;
  auto entries = decode(*bytes, &why);
  if (!entries) return {false, file + ": " + why};
  for (auto& [varName, value] : *entries) vars.set(varName, std::move(value));
  return {true, ""};
}

}  // namespace rt::memfile
