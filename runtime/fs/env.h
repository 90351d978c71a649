// The environment variables the program reads (CAJA, AGENCIA, USUARIO) and the start-up check of
// the terminal id. There is deliberately no way to run a command interpreter.
#pragma once
#include <optional>
#include <string>

namespace rt::env {

// The value of an environment variable unchanged; "" when it is not set.
std::string get(const std::string& name);

// The widest terminal id: the id fields of the installation's tables are 3 characters wide.
constexpr size_t kTerminalIdWidth = 3;

// Checks a terminal id (the value of CAJA). Empty is allowed (the terminal without an id).
// Returns nullopt when it is usable, else the message to show before refusing to start: it says
// what is wrong and why it matters (the id names the terminal's files and the work table that
// start-up empties), in Spanish then English.
std::optional<std::string> terminalIdProblem(const std::string& id);

}  // namespace rt::env
