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
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  if (!in || !std::getline(in, id)) return {};
  // Only what a journal line can hold: no blanks or control bytes.
  for (char c : id)
    if (c <= ' ' || c > '~') return {};
  return id;
}

}  // namespace rt::fs
