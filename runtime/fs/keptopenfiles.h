// The files a terminal keeps open for reading and writing from one of its steps to the next (its
// own journals): a step finds the file the last one wrote without opening it again. A kept file is
// lent to one user at a time, and holds no lock while it is kept, so that it never keeps another
// terminal out of it. Whoever is lent one makes sure, before it writes, that the file is still the
// one at its name (OpenFile::stillAt, or a look at the directory that promises it).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "runtime/fs/openfile.h"

namespace rt::fs {

class KeptOpenFiles {
 public:
  struct Kept {
    OpenFile file;
    uint64_t foundUnder = 0;   // the stamp id of a look made before it was last found at its name (0: none)
    uint64_t sizeAtLeast = 0;  // the file's size is at least this (a file kept is never cut short)
    bool lent = false;
  };

  KeptOpenFiles() = default;
  // Descriptors are never shared: a copy keeps nothing.
  KeptOpenFiles(const KeptOpenFiles&) {}
  KeptOpenFiles& operator=(const KeptOpenFiles&) { return *this; }

  // The file kept for `path`, lent to the caller until giveBack() or drop(); nullptr when none is
  // kept (or when it is lent already). A process made by fork() keeps none of its parent's: it
  // shares their open file descriptions, and with them their locks.
  Kept* lend(const std::string& path);
  // `file`, open at `path`, kept from now on; closed instead when one is kept there already.
  void keep(const std::string& path, OpenFile file, uint64_t foundUnder, uint64_t sizeAtLeast);
  // A lent file kept again. It must hold no lock.
  void giveBack(Kept& kept) { kept.lent = false; }
  // A lent file closed and forgotten.
  void drop(Kept& kept);

 private:
  std::map<std::string, Kept> files_;
  pid_t openedBy_ = 0;
};

}  // namespace rt::fs
