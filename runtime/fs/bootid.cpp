// The machine's boot identity and the time it began.
#include "runtime/fs/bootid.h"

#include <fstream>
#include <sstream>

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

std::optional<std::time_t>& bootTimeOverride() {
  static std::optional<std::time_t> value;
  return value;
}

std::time_t bootTime() {
  if (bootTimeOverride()) return *bootTimeOverride();
  // Read at each call: it is asked for rarely, and it moves when the clock is set.
  std::ifstream in("/proc/stat");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("btime ", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long long seconds = 0;
    if (fields >> seconds && seconds > 0) return static_cast<std::time_t>(seconds);
    break;
  }
  return 0;
}

}  // namespace rt::fs
