// The machine's boot identity.
#include "runtime/fs/bootid.h"

#include <fstream>

namespace rt::fs {

std::optional<std::string>& bootIdentityOverride() {
  static std::optional<std::string> value;
  return value;
}

std::string bootIdentity() {
  if (bootIdentityOverride()) return *bootIdentityOverride();
  // Read once: the machine's boot does not change while a process runs.
  static const std::string read = [] {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    if (!in || !std::getline(in, id)) return std::string();
    // Only what a journal line can hold: no blanks or control bytes.
    for (char c : id)
      if (c <= ' ' || c > '~') return std::string();
    return id;
  }();
  return read;
}

}  // namespace rt::fs
