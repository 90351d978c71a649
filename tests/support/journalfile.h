// Whether a journal file holds the journal of a step that has not ended (pending, or ended but
// not yet cleared): the files stay beside the tables between steps, cleared.
#pragma once
#include <string>

#include "runtime/fs/fs.h"
#include "store/journal.h"

namespace qbtest {

inline bool journalHeld(const std::string& path) {
  const store::JournalState st = store::readJournalHead(path).state;
  return st != store::JournalState::None && st != store::JournalState::Cleared;
}

// True when a file of the tables' directory whose name matches `pattern` ("*.PRE") holds a step's
// journal that has not ended.
inline bool anyJournalHeld(const rt::fs::Names& names, const std::string& pattern) {
  for (const std::string& name : rt::fs::list(names, pattern))
    if (const auto path = names.pathFor(name); path && journalHeld(*path)) return true;
  return false;
}

}  // namespace qbtest
