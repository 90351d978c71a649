// The tables whose every writer holds one same gate while it writes them. Under that gate no other
// terminal changes a record of the table nor appends to it, so a step that holds it writes the
// table without the locks that order the writers of a table between themselves:
//  - a changed record takes no record lock, when the change leaves its key in every index as it was
//    (a record whose key changes keeps its lock: a reader that meets an index entry at odds with
//    its record takes that record's lock to tell a change under way from damage);
//  - an append takes no header lock (the lock that keeps the record count right between appending
//    terminals); its new records still take their locks until every index holds their keys (a
//    terminal that mends an index leaves a locked new record to the terminal writing it).
//
// The writers of these tables, and what orders each:
//  - a ticket's store from the sales window and a transfer file's receipt (store::kTicketStep,
//    store::kReceiptStep): the sold-amount gate; the serial gate as well over the SERIALES record;
//  - a cancellation (prizes::cancel::kCancellationStep, which writes DETASERI and NUM_JUGA): the
//    sold-amount gate;
//  - a change in the table browser (settings/tablebrowser.cpp): the gates of every step that
//    writes the table, the sold-amount gate among them for these three;
//  - the replay of a step's journal (store/planreplay.h) at a step, at a start-up, at the way out
//    or when a step written in place is made durable after a power cut: it runs only while that
//    journal is pending on the table, and a step finishes (or waits for the finisher of) every
//    journal of its tables under its gates before it writes, while no new one can come: a journal
//    on these tables is written only under the gate;
//  - "Eliminar listas", compaction and re-indexing: each holds the table for exclusive use, which no
//    shared open can be beside.
// Nothing else writes them: the lists, the reports, the prize computation, the sending of transfer
// files and the limit check read them without locks. TIPOLOTE is none of them: a sale and a payment
// change fields of one record under different gates.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "store/gatelock.h"

namespace store {

// A table and the gate every writer of it holds.
struct GatedTable {
  std::string_view table;  // its name (a work area's alias), e.g. "NUM_JUGA"
  Gate gate;
};

inline constexpr GatedTable kGatedTables[] = {
    {"NUM_JUGA", Gate::SoldAmounts},
    {"SERIALES", Gate::SoldAmounts},
    {"DETASERI", Gate::SoldAmounts},
};

// The gate every writer of `table` holds; nullopt for a table whose writers hold no one gate.
std::optional<Gate> writersGate(std::string_view table);
// Whether a step that holds `gates` is the one writer of `table` while it holds them.
bool soleWriter(std::string_view table, const std::vector<Gate>& gates);

}  // namespace store
