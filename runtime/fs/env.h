// The environment variables the program reads (CAJA, AGENCIA, USUARIO). There is deliberately no
// way to run a command interpreter.
#pragma once
#include <string>

namespace rt::env {

// The value of an environment variable unchanged; "" when it is not set.
std::string get(const std::string& name);

}  // namespace rt::env
