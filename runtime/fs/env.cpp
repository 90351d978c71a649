// Environment variables.
#include "runtime/fs/env.h"

#include <cstdlib>

namespace rt::env {

std::string get(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // Unset and set-but-empty both give "", so a caller cannot tell them apart.
  return value ? std::string(value) : std::string();
}

}  // namespace rt::env
