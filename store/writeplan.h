// A write of several records that is done whole or not at all: every record it writes (the table,
// the record or an append, the record's bytes before and after) planned first and kept in a
// journal beside the tables, synced before any table is written. A stop at any write is finished
// by the next start-up or by the next run of the same step at any terminal (finishPlan).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/value/value.h"
#include "runtime/workarea/workarea.h"

namespace shell {
struct Session;
}

namespace store {

// One record write of a plan.
struct PlannedWrite {
  rt::WorkArea* area = nullptr;  // where the step writes it (not kept in the journal)
  std::string table;             // the table's name (its area's alias)
  uint32_t recno = 0;            // the record changed; 0 for a new record
  uint32_t countBefore = 0;      // a new record: the table's record count when planned
  std::string before;            // the record's bytes before the change ("" for a new record)
  std::string after;             // the record's bytes once written
};

class WritePlan {
 public:
  explicit WritePlan(shell::Session& s) : s_(s) {}

  // The bytes record `recno` of `a` will hold, to be changed in place: as an earlier write of this
  // plan leaves them, else as the table holds them now (read under the step's gate).
  std::string& change(rt::WorkArea& a, uint32_t recno);
  // A new record of `a`, blank, to be filled in place.
  std::string& append(rt::WorkArea& a);
  // A new record of `a` holding `bytes` (a whole record of its table), to be filled in place.
  std::string& append(rt::WorkArea& a, const std::string& bytes);
  // The planned new records of `a`, in plan order.
  std::vector<std::string*> appended(const rt::WorkArea& a);
  bool empty() const { return writes_.empty(); }

  // Field access on record bytes of a table open in `a`.
  static rt::Value field(const rt::WorkArea& a, const std::string& rec, const std::string& name);
  static void setField(const rt::WorkArea& a, std::string& rec, const std::string& name, const rt::Value& v);
  // The same by the field's position (1-based, as rt::WorkArea::fieldIndex gives it).
  static void setField(const rt::WorkArea& a, std::string& rec, int pos, const rt::Value& v);
  static void setDeleted(std::string& rec) { rec[0] = '*'; }

  // The whole step, under the step's gates: the journal `journal` (a file name beside the
  // tables, held locked while it is written) with its `subject` lines and every planned write,
  // synced; each record written in plan order (a record that another writer changed since it was
  // planned takes the plan's change on top of what it holds now), every table committed, the
  // journal marked complete; then cleared unless `keep` (the caller clears it with dropPlanJournal
  // once it has done what follows the step). The journal file stays between steps, cleared. New
  // records planned one after another for the same table are appended together
  // (rt::WorkArea::appendRecords). Before the journal, the disk space of the whole step is set
  // aside: the journal with room for its marks, every record appended and every key an index gains
  // (that of a new record, the new key of a changed one). False when the space or the journal
  // could not be had: nothing written, no journal pending, failure() tells why.
  bool run(const std::string& journal, const std::vector<std::string>& subject, bool keep = false);
  // Why the last run wrote nothing: ENOSPC when the disk lacks the space, else the error (0 after a
  // run that wrote).
  int failure() const { return failure_; }

 private:
  // The disk space of the records and index keys the step adds, set aside. 0, or the error.
  int reserveRecords() const;

  shell::Session& s_;
  std::deque<PlannedWrite> writes_;
  int failure_ = 0;
};

// What finishing a journal left by a stop found.
struct PlanRecovery {
  bool found = false;  // a journal was there
  bool whole = false;  // the step is whole now (finished, or it was complete already); false: it
                       // never wrote anything (its plan was not on disk) and is void
  bool pending = false;  // in use, or a table or index could not be read: the journal is left
  std::vector<std::string> subject;
};

// Finishes the step whose journal `journal` a stop left behind, the caller holding the step's
// gates (a journal still locked by the terminal writing it is left alone: pending): every
// planned write found done is kept, every other one written, new records left blank by a stop are
// marked deleted and every index of every table the step writes is put right (the old key of a
// changed record out, its new key in); after a power cut the index files of those tables are built
// again first when no other terminal has the tables open. The journal is marked complete and kept
// (dropPlanJournal clears it). Without a journal, or with a cleared one: found false.
PlanRecovery finishPlan(shell::Session& s, const std::string& journal);

// True when the file at `path` holds a step's journal that has not been cleared (a step under
// way, or one a stop left).
bool planJournalHeld(const std::string& path);

// The text after "KEY " of the subject line that starts with it ("" when none).
std::string subjectValue(const std::vector<std::string>& subject, const std::string& key);

// Clears the journal (its head; the file stays for the next step), or erases the file when that
// write fails.
void dropPlanJournal(shell::Session& s, const std::string& journal);

}  // namespace store
