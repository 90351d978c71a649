// The files of the data directory a terminal keeps open from one of its steps to the next: its own
// journals, and the tables it takes its locks on (the tables of its gates, the draws' table). A
// step finds the file an earlier one opened without opening it again. A kept file holds no lock
// between steps, so that it never keeps another terminal out of it, and it is known to be the file
// at its name before it is used (a look at the name, or a look at the directory that promises it).
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "runtime/fs/dirstamp.h"
#include "runtime/fs/openfile.h"

namespace rt::fs {

// What a file is kept for. Each use has descriptors of its own: the locks of one open file
// description never wait for each other.
enum class KeptFor {
  Journals,  // the terminal's own journals: lent to one user at a time, opened by their user and
             // handed over to be kept (keep())
  Gates,     // the tables of its gates: one descriptor per table for all its gates, opened here
  Draws,     // the draws' table: lent to the holds of one step alone, opened here
};

// How a kept file is known to be the file at its name when it is given.
enum class AtName {
  Looked,  // its name looked at right before it is given (unless a look under `seen` promises it)
  Later,   // confirmed after it is given, by confirm() with the look the caller makes next
};

class KeptFiles {
 public:
  struct Kept {
    OpenFile file;
    uint64_t foundUnder = 0;   // the stamp id of a look made before its name was last found to lead
                               // to it (0: none)
    uint64_t sizeAtLeast = 0;  // Journals: the file's size is at least this (a journal is never cut
                               // short)
    bool lookFirst = false;    // found not at its name: looked at before it is given again
    bool lent = false;         // lent to one user alone until giveBack()
  };

  // What a caller of give() wants.
  struct Wanted {
    KeptFor use;
    // The stamp of the last look at the data directory, made before the call: a file found at its
    // name after a look under the same stamp is still at it, and its name is not looked at.
    const DirStamp* seen = nullptr;
    // The stamp of the look made last before this call, which a file found at its name now is
    // found under (`seen` when not given).
    const DirStamp* lookedLast = nullptr;
    AtName atName = AtName::Looked;
  };

  KeptFiles() = default;
  // Descriptors are never shared: a copy keeps nothing.
  KeptFiles(const KeptFiles&) {}
  KeptFiles& operator=(const KeptFiles&) { return *this; }

  // The file at `path` kept for `wanted.use`, found at its name (or, with AtName::Later, with
  // `unconfirmed` set when its name is still to be confirmed). Where the use lends, it is the
  // caller's alone until giveBack() or drop(), and nullptr while it is lent. A Gates or Draws file
  // is opened (for reading and writing) when none is kept or the path now names another file (a
  // table rebuilt by compaction is a new file); nullptr when it cannot be opened. A Journals file
  // is never opened here: nullptr when none is kept at the name. A process made by fork() keeps
  // none of its parent's files: it shares their open file descriptions, and with them their locks.
  Kept* give(const std::string& path, const Wanted& wanted, bool& unconfirmed);
  // Whether `kept`, given unconfirmed, is the file at `path`, after the look made since that gave
  // `stamp`: found there after a look under the same stamp, or its name looked at now. False: it
  // is not, and the next give() looks at its name first.
  bool confirm(Kept& kept, const std::string& path, const DirStamp& stamp);
  // `file`, open at `path`, kept for `use` from now on; closed instead when one is kept there already.
  void keep(KeptFor use, const std::string& path, OpenFile file, uint64_t foundUnder, uint64_t sizeAtLeast);
  // A file given back, for the next give(). It must hold no lock.
  void giveBack(Kept& kept) { kept.lent = false; }
  // A file given closed and forgotten.
  void drop(Kept& kept);

 private:
  using Set = std::map<std::string, Kept>;
  // The set of `use`, the inherited ones forgotten first in a process made by fork().
  Set& setOf(KeptFor use);
  // Whether `kept` is the file at `path`, its name looked at now: found there under `lookedLast`
  // (the stamp id of the last look, 0 when it promises nothing of the path).
  static bool lookAtName(Kept& kept, const std::string& path, uint64_t lookedLast);

  std::array<Set, 3> sets_;  // by use
  pid_t openedBy_ = 0;
};

}  // namespace rt::fs
