// A directory's listing kept from one look to the next while the directory shows no change: the
// names that every step lists again (the journals beside the tables) then cost one look at the
// directory's times rather than a read of the whole directory.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/fs/dirstamp.h"

namespace rt::fs {

class Names;

class KeptListing {
 public:
  // The names of one directory matching any of `patterns`, as list(names, patterns) gives them.
  // The listing made last time is given again when it was made for the same patterns and the
  // directory still shows the identity and the times it showed then. A listing is kept only where
  // those times tell every change: on a file system known to show every machine's changes to
  // every reader (FileSystem::coherentFile; elsewhere another machine's new file may not change
  // them here), and of a directory whose last change was older than kSettled when it was looked
  // at (the file system stamps a change with a clock that moves a tick at a time, so that a second
  // change in the same tick may leave the same times).
  std::vector<std::string> list(const Names& names, const std::vector<std::string>& patterns);
  // A descriptor, open for reading, of the file `name` of the listing the last list() gave, when
  // that listing is kept: while the directory shows the times it showed then, no name in it was
  // made, removed or replaced, so that a descriptor opened at the name since is still of the file
  // at the name; it is kept with the listing and closed when the listing is made again. -1 when the
  // listing is not kept or the file cannot be opened: the caller opens it at its path.
  int keptFile(const std::string& name);

  // The stamp of the directory at the last list(): the same id at two looks only while the listing
  // was kept all along and the directory showed the same times (no name in it made, removed or
  // replaced between them); id 0 when the listing is not kept.
  const DirStamp& stamp() const { return shown_; }

  // How long before a look at it a directory must have last changed for its listing to be kept.
  static constexpr int64_t kSettledNanos = 100'000'000;

 private:
  // What the directory showed of itself at the look that made the listing.
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    int64_t modified = 0;  // st_mtim, in nanoseconds
    int64_t changed = 0;   // st_ctim, in nanoseconds
    bool operator==(const Stamp&) const = default;
  };

  bool kept_ = false;
  std::string dir_;
  std::vector<std::string> patterns_;
  Stamp stamp_;
  std::vector<std::string> names_;
  std::map<std::string, std::shared_ptr<const int>> files_;  // by name, each closed when let go
  DirStamp shown_;        // what the last look gives of the directory
  uint64_t lastId_ = 0;   // the id of the listing kept
};

}  // namespace rt::fs
