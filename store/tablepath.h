// Where a step finds the file of a table it locks bytes of: the terminal's own open of it first.
#pragma once
#include <optional>
#include <string>

namespace shell {
struct Session;
}

namespace store {

// The path of table `alias`'s file (its .DBF): the one a work area of the terminal opened it at,
// when one has it open; else as the terminal's names find it. nullopt when neither has it.
std::optional<std::string> tablePath(shell::Session& s, const std::string& alias);

}  // namespace store
