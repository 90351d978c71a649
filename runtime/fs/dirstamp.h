// What a look at a directory showed of itself, as a kept listing tells it: the names in it are
// unchanged from one look to another that shows the same stamp.
#pragma once
#include <cstdint>
#include <string>

namespace rt::fs {

struct DirStamp {
  std::string dir;  // the directory looked at, as its listing names it
  uint64_t id = 0;  // the same at two looks only when no name in it was made, removed or replaced
                    // between them; 0: no such promise (the listing is not kept)

  // Whether `path` names a file directly in the directory, and the stamp makes a promise.
  bool covers(const std::string& path) const {
    return id != 0 && path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 &&
           path[dir.size()] == '/' && path.find('/', dir.size() + 1) == std::string::npos;
  }
};

}  // namespace rt::fs
