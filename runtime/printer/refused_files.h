// The data directory's files a printer never writes into (the program's tables, indexes,
// journals …), found by name or by identity, with the last decision on a target file remembered
// while neither that file nor the names of the data directory have changed.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/fs/fs.h"

namespace rt::printer {

class RefusedFiles {
 public:
  // Names the refused files; unset (an empty function), nothing is refused. Forgets any decision.
  void set(std::function<bool(std::string_view name)> isRefused);
  bool any() const { return static_cast<bool>(isRefused_); }

  // The refused file `path` names by its name in the data directory (its directory is the data
  // directory, reached by whatever path); "" when none.
  std::string byName(const fs::Names& names, const std::string& path) const;
  // The refused file of the data directory that the file `target` describes (the status of the
  // open target, or of its path) is, reached through a link or another path; "" when none, and for
  // anything but a regular file. The directory is listed and its refused files looked at, unless
  // the decision was made on the same file while the directory showed the same identity and times
  // as it shows now: no name in it has been made, removed or replaced since. A decision is kept
  // only where those times tell every change (as fs::KeptListing keeps a listing: a directory on a
  // file system that shows every machine's changes, whose last change was settled when it was
  // looked at) and where every refused name was a file of the directory itself, not a link.
  std::string byIdentity(const fs::Names& names, const struct stat& target);

 private:
  struct Decision {
    bool made = false;
    dev_t dev = 0;  // the target file
    ino_t ino = 0;
    dev_t dirDev = 0;  // the data directory, as it showed then
    ino_t dirIno = 0;
    int64_t dirModified = 0;
    int64_t dirChanged = 0;
    std::string refused;  // the answer
  };

  std::function<bool(std::string_view)> isRefused_;
  Decision last_;
};

}  // namespace rt::printer
