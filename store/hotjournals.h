// The journals a stop left pending (their writer gone: killed, powered off, or failed half-way),
// finished by whoever comes next before it writes over the records they name. A running
// terminal holds the writer's lock of its journal while its step is under way (store/journal.h):
// a pending journal whose lock is free is hot. A step whose records are written in place but not yet
// on disk (a ticket's store from the sales window) lets its journal go: whoever comes first (its own
// terminal, or the next step of any terminal on its tables) makes it durable (settleWritten). Every writer of a table a journal may write calls
// finishHotJournalsOn under its gate before it reads what it will write; the terminal that wrote a
// journal finds, at its next start-up, what became of it (store/journal.h: Finished, Void).
//
// Every step that decides and writes does it through store::Step (store/step.h), which finishes
// the journals of the tables it reads as well as those it writes, under its gates: a ticket's store
// (store::kTicketStep) and a receipt (store::kReceiptStep), a cancellation
// (prizes::cancel::kCancellationStep), a payment (prizes::pay::kPaymentStep), a prize computation or
// re-run (prizes::kComputationStep), the day totals (reports::kDayTotalsStep), a terminal's
// totals (prizes::kTerminalTotalsStep), the issued lists (store::kClosingStep) and a change in the table
// browser (settings/tablebrowser.cpp: the gates of every step that writes its table). The table browser (the table it opens) and the work on
// whole tables (compaction, re-indexing, "Eliminar listas": datafiles/tablehold.cpp, which then
// hold their tables exclusively) finish them themselves, as the start-up finishes every one
// (store/storerecovery.h); those three offer the way out of one that cannot be finished
// (store/wayout.h). Writers that change only fields no journal writes (a game mode's parameters)
// need not.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fs/dirstamp.h"
#include "store/planreplay.h"

namespace shell {
struct Session;
}

namespace store {

// The journal files beside the tables: every step's journal is named "<name>.JRN" (a ticket's
// store, a diskette's receipt), "<name>.PAG" (a payment), "<name>.PRE" (a prize computation) or
// "<name>.ELI" (a cancellation), "<name>.TOT" (the day totals, a terminal's day totals),
// "<name>.CIE" (an issued-list record: store/lotteryclosing.h) or "<name>.CAM" (a change made in
// the table browser).
std::vector<std::string> journalFiles(shell::Session& s);

// The journal of this terminal's totals (the day totals, the terminal's day totals): its work
// table's name with the extension TOT.
std::string totalsJournal(const shell::Session& s);
// The journal of this terminal's changes in the table browser: its work table's name with the
// extension CAM.
std::string changeJournal(const shell::Session& s);

// What finishing one journal came to.
enum class Finish {
  Nothing,   // nothing pending there (no journal; cleared, complete, finished or void already)
  Live,      // pending, its writer running: left to it
  Finished,  // written whole now and marked Finished
  Voided,    // its plan never reached the disk whole, so nothing of it was written: marked Void
  Failed,    // a table or index could not be read or written: left pending
  Written,   // written in place, its tables not yet all on disk: left (finishHotJournalsLeavingWritten)
};

// Finishes the journal `name` beside the tables when it is hot: under its finisher's lock the
// plan written again exactly (store/planreplay.h: replayPlan) and the journal marked Finished
// (synced), or marked Void. A journal written in place whose tables are not yet all on disk
// (Written, WrittenEnded) is made durable as settleWritten does. With `afterCut` (a start-up, no table open), a journal written under
// another boot of the machine (a power cut: what was only in the page cache is lost) has the index
// files of its tables built again first, when no other terminal has those tables open.
Finish finishJournal(shell::Session& s, const std::string& name, bool afterCut = false);

// A journal that could not be finished (Failed): the file, the stopped step as the screen names it,
// the terminal that wrote it, and what its finishing met.
struct Stuck {
  std::string journal;  // "CAJA_1.PRE"
  std::string step;     // "el c\xa0lculo de premios 15/12/2025 AUR"
  std::string owner;    // "CAJA_1"
  std::string met;      // what stopped its replay, with the file it met it in
};

// The way out of a journal that could not be finished (Failed) and whose writer is gone: under its
// finisher's lock its plan written as far as it can be (store/planreplay.h: salvagePlan) and the
// journal marked Finished, so that no step waits on it any more. Nothing (the journal as it was)
// when it is not hot and pending any more, or a table could not be read or written.
std::optional<Salvaged> salvageJournal(shell::Session& s, const std::string& name);

// The step a journal holds, as the screen names it, from its file name and its subject lines.
std::string stepOfJournal(const std::string& name, const std::vector<std::string>& subject);

// Tells, from a pending journal's name and subject, that its writer cannot be running: the caller
// holds a lock that writer held for its whole step (a draw's), so that a writer found holding the
// journal is a process ending, which lets go of its locks one after another. Such a journal is
// waited for and finished rather than left to its writer.
using HeldBack = std::function<bool(const std::string& name, const std::vector<std::string>& subject)>;

// Every hot journal beside the tables that writes one of `tables` (any table when empty) finished
// as finishJournal does (those `heldBack` names waited for). The first one that could not be
// (Failed), when one could not: the caller must not decide nor write. `namesSeen`, when given: the
// stamp of the directory at the look that listed the journals (rt::fs::KeptListing::stamp()), its
// id 0 when a journal was finished, voided or failed since (its finishing may have put files at
// names).
std::optional<Stuck> finishHotJournalsOn(shell::Session& s, const std::vector<std::string>& tables,
                                         bool afterCut = false, const HeldBack& heldBack = {},
                                         rt::fs::DirStamp* namesSeen = nullptr);
// The same, except that a journal written in place (Written, WrittenEnded) is left as it is and
// `writtenLeft` set: a step that holds its gates makes no sync of another step's tables, it lets its
// gates go and makes that journal durable first (settleWrittenOn).
std::optional<Stuck> finishHotJournalsLeavingWritten(shell::Session& s, const std::vector<std::string>& tables,
                                                     bool& writtenLeft, const HeldBack& heldBack = {},
                                                     rt::fs::DirStamp* namesSeen = nullptr);

// A step written in place whose tables are not yet all on disk (Written, WrittenEnded): the journal
// `name`, under its finisher's lock, made durable. Written on this boot of the machine (every record
// is in its cache, whichever terminal wrote it): the files of its tables and their indexes forced to
// disk, then the journal marked Complete (or Cleared for WrittenEnded), synced. Written under
// another boot (a power cut may have lost what was not on disk): its plan written again, exactly,
// as a hot pending journal's, and marked Finished (or Cleared). No gate need be held: its step
// holds none of the records any more, and no step that shares a gate with it writes before it is
// made durable (store/step.h). Finish::Nothing when it is no such journal.
Finish settleWritten(shell::Session& s, const std::string& name);
// Every journal written in place that writes one of `tables` (any when empty) made durable, as
// settleWritten does. The first that could not be, when one could not.
std::optional<Stuck> settleWrittenOn(shell::Session& s, const std::vector<std::string>& tables);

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
// under way at a running terminal, or one that could not be finished (nor made durable, for a step
// written in place: every other such step is made durable here); "" when there is none. For work
// that rewrites whole tables, with those tables held.
std::string pendingJournalOn(shell::Session& s, const std::vector<std::string>& tables);

}  // namespace store
