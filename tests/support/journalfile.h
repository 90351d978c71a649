// Whether a journal file holds the journal of a store, or of a step of several writes, that has
// not ended: the files stay beside the tables between stores and steps, cleared.
#pragma once
#include <string>

#include "runtime/fs/fs.h"
#include "store/storejournal.h"
#include "store/writeplan.h"

namespace qbtest {

inline bool journalHeld(const std::string& path) { return store::readJournalFile(path).present; }

inline bool planJournalHeld(const std::string& path) { return store::planJournalHeld(path); }

// True when a file of the tables' directory whose name matches `pattern` ("*.PRE") holds a step's
// journal that has not ended.
inline bool anyPlanJournalHeld(const rt::fs::Names& names, const std::string& pattern) {
  for (const std::string& name : rt::fs::list(names, pattern))
    if (const auto path = names.pathFor(name); path && store::planJournalHeld(*path)) return true;
  return false;
}

}  // namespace qbtest
