// The replay of a write plan's journal (store/writeplan.h) that a stop left pending: its plan
// written again, exactly, by whoever finishes it (store/hotjournals.h).
#pragma once
#include "store/journal.h"

namespace shell {
struct Session;
}

namespace store {

// Writes what the plan of `c` (a sound journal) says, exactly, on tables opened for it: every
// changed field its bytes after, every new record its bytes at its place; every index of those
// tables given the keys of what was written and rid of the keys it replaced. rt::Error when a table
// or index cannot be read or written, or a new record's place lies past the table's end (the
// journal then stays as it was).
void replayPlan(shell::Session& s, const JournalContents& c);

}  // namespace store
