// Whether a store journal file holds the journal of a store that has not ended.
#pragma once
#include <string>

#include "store/storejournal.h"

namespace qbtest {

inline bool journalHeld(const std::string& path) { return store::readJournalFile(path).present; }

}  // namespace qbtest
