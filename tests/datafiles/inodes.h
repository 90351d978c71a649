// The identity of the files of a data directory, to tell a file rebuilt (a new file renamed into
// place) or erased from one left alone.
#pragma once
#include <sys/stat.h>

#include <map>
#include <string>

#include "runtime/fs/fs.h"

namespace datafilestest {

// Every file matching `pattern` with its inode number.
inline std::map<std::string, ino_t> inodes(const rt::fs::Names& names, const std::string& pattern = "*.*") {
  std::map<std::string, ino_t> out;
  for (const std::string& name : rt::fs::list(names, pattern)) {
    struct stat st {};
    if (::stat(names.find(name)->c_str(), &st) == 0) out[name] = st.st_ino;
  }
  return out;
}

// Every file matching `pattern` with its bytes.
inline std::map<std::string, std::string> contents(const rt::fs::Names& names, const std::string& pattern = "*.*") {
  std::map<std::string, std::string> out;
  for (const std::string& name : rt::fs::list(names, pattern)) out[name] = rt::fs::readAll(names, name).value_or("");
  return out;
}

}  // namespace datafilestest
