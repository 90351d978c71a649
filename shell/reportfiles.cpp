/*
 * Finds the first free numbered file name by trying counters in order and skipping names the
 * directory already lists. It then claims each candidate with an exclusive create, so a name
 * another terminal takes between the check and the create is passed over rather than shared.
 */
#include "shell/reportfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/expr/keyfuncs.h"

namespace shell {
namespace {

constexpr int kLastCounter = 99999999;

enum class Claim { Taken, Exists, Failed };

// Creates `path` only when no file of that name exists.
Claim claim(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Only EEXIST means the name is taken and moves on to the next counter. Any other failure of
  // open ends the search.
  if (fd < 0) return errno == EEXIST ? Claim::Exists : Claim::Failed;
  ::close(fd);
  return Claim::Taken;
}

}  // namespace

std::optional<std::string> createNumberedFile(const rt::fs::Names& names, const std::string& prefix,
                                              const std::string& extension) {
  int digits = 8 - static_cast<int>(prefix.size());
  for (int counter = 1; counter <= kLastCounter; ++counter) {
    std::string name = prefix + rt::expr::NTOS(counter, digits) + "." + extension;
    if (rt::fs::exists(names, name)) continue;
    auto path = names.pathFor(name);
    if (!path) return std::nullopt;
    switch (claim(*path)) {
      case Claim::Taken: return name;
      case Claim::Exists: continue;
      case Claim::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace shell
