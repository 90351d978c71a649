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
#include "runtime/fs/keptlisting.h"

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
  // anything but a regular file. The refused files of the directory are looked at, unless the
  // decision was made on the same file under a listing kept since (fs::KeptListing: no name in the
  // directory made, removed or replaced) and every refused name was a file of the directory
  // itself, not a link (a link's file may change without the directory).
  std::string byIdentity(const fs::Names& names, const struct stat& target);

 private:
  struct Decision {
    bool made = false;
    dev_t dev = 0;  // the target file
    ino_t ino = 0;
    uint64_t listing = 0;  // the stamp id of the listing it was made under
    std::string refused;   // the answer
  };

  std::function<bool(std::string_view)> isRefused_;
  fs::KeptListing listing_;  // the data directory's names, kept while it shows no change
  Decision last_;
};

}  // namespace rt::printer
