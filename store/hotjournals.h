// The journals a stop left pending (their writer gone: killed, powered off, or failed half-way),
// finished by whoever comes next before it writes over the records they name. A running
// terminal holds the writer's lock of its journal while its step is under way (store/journal.h):
// a pending journal whose lock is free is hot. Every writer of a table a journal may write calls
// finishHotJournals under its gate before it reads what it will write; the terminal that wrote a
// journal finds, at its next start-up, what became of it (store/journal.h: Finished, Void).
//
// The writers that call it, each with the tables it reads and writes: a ticket's store and a
// receipt under the sold-amount gate (store::kStoreTables), a cancellation under its gates
// (prizes::cancel::kCancellationTables), a payment under the payment gate (prizes::pay::
// kPaymentTables), a prize computation or re-run under the totals' gates and the draw's lock
// (prizes::kComputationTables), the day totals under their gate (TOTALES), a terminal's totals
// (TOTALCAJ), the table browser (the table it opens), and the work on whole tables (compaction,
// re-indexing, "Eliminar listas": datafiles/tablehold.cpp). Writers that change only fields no
// journal writes (a game mode's parameters) need not. The start-up finishes every one
// (store/storerecovery.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace shell {
struct Session;
}

namespace store {

// The journal files beside the tables: every step's journal is named "<name>.JRN" (a ticket's
// store, a diskette's receipt), "<name>.PAG" (a payment), "<name>.PRE" (a prize computation) or
// "<name>.ELI" (a cancellation).
std::vector<std::string> journalFiles(shell::Session& s);

// What finishing one journal came to.
enum class Finish {
  Nothing,   // nothing pending there (no journal; cleared, complete, finished or void already)
  Live,      // pending, its writer running: left to it
  Finished,  // written whole now and marked Finished
  Voided,    // its plan never reached the disk whole, so nothing of it was written: marked Void
  Failed,    // a table or index could not be read or written: left pending
};

// Finishes the journal `name` beside the tables when it is hot: under its finisher's lock the
// plan written again exactly (store/writeplan.h: replayPlan) and the journal marked Finished
// (synced), or marked Void. With `afterCut` (a start-up, no table open), a journal written under
// another boot of the machine (a power cut: what was only in the page cache is lost) has the index
// files of its tables built again first, when no other terminal has those tables open.
Finish finishJournal(shell::Session& s, const std::string& name, bool afterCut = false);

// Every hot journal beside the tables that writes one of `tables` (any table when empty) finished
// as finishJournal does. False when one of them could not be (Failed): the caller must not write.
bool finishHotJournals(shell::Session& s, const std::vector<std::string>& tables, bool afterCut = false);

// What a terminal's own journal tells of a step a stop cut.
struct CutStep {
  bool whole = false;                // written whole (finished, or complete before the stop); false: void
  std::vector<std::string> subject;  // what the step worked on, as its journal says
};

// The journal `name` beside the tables finished when it is hot (finishJournal, with `afterCut`);
// then, when it tells of a step a stop cut (finished since, here or at another terminal; complete
// before the stop; or void), what became of it. The journal stays as it is: the caller clears it
// (clearJournal) once it has done what follows the step. Nothing when it holds no such step (none,
// cleared, or still pending: under way elsewhere, or not finished).
std::optional<CutStep> cutStep(shell::Session& s, const std::string& name, bool afterCut = false);

// The name of a journal beside the tables that is still pending and writes one of `tables`: a step
// under way at a running terminal, or one that could not be finished; "" when there is none. For
// work that rewrites whole tables, with those tables held.
std::string pendingJournalOn(shell::Session& s, const std::vector<std::string>& tables);

}  // namespace store
