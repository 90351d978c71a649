// A step run in a forked child, killed at a chosen change of a file: what the kill tests of the
// writers share. The kill points are the program's file changes themselves, as the test disk tells
// them (tests/support/testdisk.h): every write (through a map too), new size, creation, erasure and
// rename of any file, and, where a test asks for them, every sync.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/testdisk.h"
#include "tests/support/child.h"

namespace qbtest {

// The exit code of a child killed at its chosen write.
inline constexpr int kKilledExit = 86;

// Runs `child` in a forked process that exits with what it returned: that exit code, or -1 (the
// failure recorded) when the fork failed or the child did not exit.
inline int exitOfChild(const std::function<int()>& child) { return Child(child).exitCode(); }

// From here on the process ends with kKilledExit right after the first change of a file (a sync
// is none) for which `when` is true; whatever watched the changes before is still told first.
inline void killWhen(std::function<bool(const qbtest::FileChange&)> when) {
  qbtest::disk().watch = [before = qbtest::disk().watch, when = std::move(when)](const qbtest::FileChange& c) {
    if (before) before(c);
    if (c.kind != qbtest::ChangeKind::Sync && c.kind != qbtest::ChangeKind::DirSync && when(c)) _exit(kKilledExit);
  };
}

// From here on the process ends with kKilledExit right after the first change of a file or sync
// (of a file's data, or of a directory's entries) for which `when` is true; whatever watched the
// changes before is still told first.
inline void killWhenChangedOrSynced(std::function<bool(const qbtest::FileChange&)> when) {
  qbtest::disk().watch = [before = qbtest::disk().watch, when = std::move(when)](const qbtest::FileChange& c) {
    if (before) before(c);
    if (when(c)) _exit(kKilledExit);
  };
}

// From here on the process ends with kKilledExit at its `n`-th change of a file.
inline void killAtWrite(int n) {
  killWhen([n, writes = 0](const qbtest::FileChange&) mutable { return ++writes == n; });
}

// From here on the process ends with kKilledExit right after its `n`-th change of a file or sync.
inline void killAtWriteOrSync(int n) {
  killWhenChangedOrSynced([n, events = 0](const qbtest::FileChange&) mutable { return ++events == n; });
}

// True when the change is to a file whose name ends with `suffix`.
inline bool endsWith(const qbtest::FileChange& c, const std::string& suffix) {
  return c.path.size() >= suffix.size() && c.path.compare(c.path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True when the change is a write to an index file or to an index's journal.
inline bool writesAnIndex(const qbtest::FileChange& c) {
  return c.kind == qbtest::ChangeKind::Write && (endsWith(c, ".NTX") || endsWith(c, ".NTJ"));
}

// From here on the process ends with kKilledExit right after its `n`-th write to an index file or
// an index's journal.
inline void killAtIndexWrite(int n) {
  killWhen([n, writes = 0](const qbtest::FileChange& c) mutable { return writesAnIndex(c) && ++writes == n; });
}

// Where a journal holds its state (store/journal.h): one byte, rewritten in place.
inline constexpr uint64_t kJournalStateAt = 5;

// True when the change writes one of `states` ("W", "0") into the state byte of a journal whose
// file name ends with `journal`.
inline bool marksJournal(const qbtest::FileChange& c, const std::string& journal, std::string_view states) {
  return c.kind == qbtest::ChangeKind::Write && c.offset == kJournalStateAt && c.bytes.size() == 1 &&
         states.find(c.bytes[0]) != std::string_view::npos && endsWith(c, journal);
}

// From here on the process ends with kKilledExit at the `n`-th change of a file made while a step's
// journal (a file whose name ends with `journal`, ".PRE") is under way: from the write that begins
// it (the whole journal over the start of the file) to the one that clears it (its state byte
// "0"), or its erasure, both counted. The step killed at each of its writes once its journal is
// begun: a stop before that leaves nothing of the step to finish (at most a file it was making).
inline void killAtStepWrite(int n, const std::string& journal) {
  killWhen([n, journal, writes = 0, on = false](const qbtest::FileChange& c) mutable {
    const bool ofJournal = endsWith(c, journal);
    if (ofJournal && c.kind == qbtest::ChangeKind::Write && c.offset == 0) on = true;
    if (!on) return false;
    if (marksJournal(c, journal, "0") || (ofJournal && c.kind == qbtest::ChangeKind::Unlink))
      on = false;
    return ++writes == n;
  });
}

// True when the change is to the file named `name` (its last path part).
inline bool changes(const qbtest::FileChange& c, const std::string& name) {
  return c.path.size() > name.size() && c.path.compare(c.path.size() - name.size(), name.size(), name) == 0 &&
         c.path[c.path.size() - name.size() - 1] == '/';
}

// No more kills: the process goes on as in the program.
inline void stopKilling() { qbtest::disk().watch = nullptr; }

}  // namespace qbtest
