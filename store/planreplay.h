// The replay of a write plan's journal (store/writeplan.h) that a stop left pending: its plan
// written again, exactly, by whoever finishes it (store/hotjournals.h).
#pragma once
#include <string>
#include <vector>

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

// What the way out of a plan that cannot be replayed did with the records it could not write at
// their places, a table name per record.
struct Salvaged {
  std::vector<std::string> moved;   // a new record written at the table's end instead
  std::vector<std::string> voided;  // not written: a change of a record that is gone, or a new
                                    // record of a table of one record per key whose key another
                                    // record holds now
};

// The plan of `c` written as far as it can be, for a journal whose replay met records it did not
// plan: what replayPlan writes, except that a new record whose place holds another record (or lies
// past the table's end) is appended at the end, unless its table keeps one record per key (sold
// amounts, totals) and a live record holds its key; such a record, and a change of a record past
// the table's end, is left out. No ticket, line, prize or payment mark is left out. rt::Error when
// a table or index cannot be read or written.
Salvaged salvagePlan(shell::Session& s, const JournalContents& c);

}  // namespace store
