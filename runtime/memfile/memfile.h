// Named-value files: saving the variables whose names match a pattern into a memory-variable
// file, and restoring such a file beside the variables already present.
#pragma once
#include <string>

#include "runtime/fs/fs.h"
#include "runtime/memfile/variables.h"

namespace rt::memfile {

struct Result {
  bool ok = false;
  std::string reason;  // why it failed ("" when ok): the file name and what was wrong
};

// The file name of a named-value file: ".MEM" added only when `name` has no extension at all
// ("TIP_TICK" -> "TIP_TICK.MEM"; "GERENTE.PAS", "IMPRESOR.3" and "LOTERIA." stay as they are).
std::string fileName(const std::string& name);

// True when a variable name matches a save pattern: "?" is exactly one character, "*" any run,
// letters compare without regard to case ("INIT_???", "MENSUP?", "FEC?", "*" for all).
bool nameMatches(const std::string& pattern, const std::string& name);

// Writes every variable whose name matches `pattern` (all of them with "*") to the file, in name
// order, replacing the file whole and atomically; a file with no variables is still written.
Result save(const fs::Names& names, const std::string& name, const Variables& vars,
            const std::string& pattern = "*");

// Reads the file and assigns each variable it holds, replacing a present value of the same name
// and leaving the others alone. A missing, unreadable, damaged or truncated file changes nothing
// and gives ok = false with the reason.
Result restore(const fs::Names& names, const std::string& name, Variables& vars);

}  // namespace rt::memfile
