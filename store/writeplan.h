// A write of several records that is done whole or not at all: every record it writes (the table,
// the record or the place of a new record, the fields it changes with their bytes before and
// after) planned first and kept in a journal beside the tables (store/journal.h, its lines
// store/plancodec.h), synced before any table is written. A stop at any write leaves a journal that
// the next terminal to write one of its tables finishes first (store/hotjournals.h), by writing
// exactly what the plan says (store/planreplay.h).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/value.h"
#include "runtime/workarea/workarea.h"
#include "store/gatelock.h"
#include "store/journal.h"
#include "store/plancodec.h"

namespace shell {
struct Session;
}

namespace store {

// The subject line of a journal made durable later that names the files its step writes
// ("DISCO SERIALES.DBF SERIALES.NTX …").
inline constexpr char kFilesWritten[] = "DISCO";

// One record write of a plan.
struct PlannedWrite {
  rt::WorkArea* area = nullptr;  // where the step writes it (not kept in the journal)
  std::string table;             // the table's name (its area's alias)
  uint32_t recno = 0;            // the record changed, or the new record's place
  bool added = false;            // a new record, appended at `recno` (the end of the table then)
  std::string before;            // a changed record's bytes when planned ("" for a new record)
  std::string after;             // the record's bytes once written
  // Worked out once the plan is whole (run()), for a changed record: the fields it changes, and
  // per order of its area (by its number less one) whether the record's key there changes.
  std::vector<FieldChange> changes;
  std::vector<bool> rekeyed;
};

class WritePlan {
 public:
  explicit WritePlan(shell::Session& s) : s_(s) {}

  // The bytes record `recno` of `a` will hold, to be changed in place: as an earlier write of this
  // plan leaves them, else as the table holds them now (read under the step's gate).
  std::string& change(rt::WorkArea& a, uint32_t recno);
  // A new record of `a`, blank, to be filled in place; its place is the table's end after the new
  // records planned before it (no other terminal appends to the table under the step's gate).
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
  // The amount of a numeric field of planned record bytes, and the amount written into it
  // (rt::WorkArea::amount, setAmount).
  static rt::Money amount(const rt::WorkArea& a, const std::string& rec, const std::string& name);
  static void setAmount(const rt::WorkArea& a, std::string& rec, const std::string& name, rt::Money amount);
  // The same by the field's position.
  static rt::Value field(const rt::WorkArea& a, const std::string& rec, int pos);
  static rt::Money amount(const rt::WorkArea& a, const std::string& rec, int pos);
  static void setAmount(const rt::WorkArea& a, std::string& rec, int pos, rt::Money amount);
  // The position of the field `name` of `a`'s table; rt::Error "Unknown field" when it has none.
  static int fieldAt(const rt::WorkArea& a, const std::string& name);
  static void setDeleted(std::string& rec) { rec[0] = '*'; }

  // What a step adds to run().
  struct Options {
    // The journal is left complete for the caller, who clears it (clearJournal) once it has done
    // what follows the step; the next start-up of its terminal finds it so after a stop.
    bool keep = false;
    // Areas whose key changes reach their index files in one write after the last record.
    std::vector<rt::WorkArea*> heldIndexes;
    // Called after each record written (or each run of new records), with the records written
    // and the plan's count.
    std::function<void(size_t written, size_t total)> progress;
    // Called once the journal is complete, before it is cleared.
    std::function<void()> settle;
    // The tables written in place and not forced to disk here: the journal, on disk before any
    // table is written, is what makes the step whole. It is marked Written (WrittenEnded unless
    // kept), `settle` run, and the journal let go; the tables are forced to disk later by
    // settleWritten (store/hotjournals.h), at this terminal's next step on them or another's, before
    // the journal is cleared.
    bool durableLater = false;
    // The stamp of the step's look at the directory (rt::fs::KeptListing::stamp()), when it made
    // one: the journal's file kept open since the terminal's last step is taken for the one at its
    // name without a look when it was found there after a look under the same stamp.
    const rt::fs::DirStamp* namesSeen = nullptr;
    // The gates the step holds while the plan runs: a table that one of them makes the step the
    // one writer of (store/gatedtables.h) is appended to without its header lock, and its records
    // changed without their locks where no key moves.
    std::vector<Gate> gates;
  };

  // The whole step, under the step's gates: the journal `journal` (a file name beside the tables)
  // with its `subject` lines and every planned write, synced; each record written in plan order
  // (a changed record takes the plan's changed fields over what it holds now, so that another
  // terminal's change of other fields of it stays), every table committed, the journal marked
  // complete (synced); `settle` run; the journal cleared unless kept. New records planned one
  // after another for the same table are appended together (rt::WorkArea::appendRecords). Before
  // the journal, the disk space of the whole step is set aside: the journal, every record
  // appended and every key an index gains (that of a new record, the new key of a changed one).
  // False when the space or the journal could not be had: nothing written, no journal pending,
  // failure() tells why. rt::Error when a table, an index or the journal's end cannot be written
  // or synced (a new record's place held longer than store::kAppendPatience included): the journal
  // then stays pending (or complete, when only its clearing failed) for whoever comes next.
  bool run(const std::string& journal, const std::vector<std::string>& subject, const Options& options);
  bool run(const std::string& journal, const std::vector<std::string>& subject) { return run(journal, subject, {}); }
  // Why the last run wrote nothing: ENOSPC when the disk lacks the space, else the error (0 after a
  // run that wrote).
  int failure() const { return failure_; }

 private:
  // A changed record's write put at the plan's end (change()).
  std::string& planChange(rt::WorkArea& a, uint32_t recno, const std::string& from);
  // What the plan adds to its tables' orders: the new records of each area (a key in each of its
  // orders), and per order of an area (by its number) the changed records whose key there changes.
  struct Gains {
    std::map<rt::WorkArea*, uint32_t> appends;
    std::map<std::pair<rt::WorkArea*, size_t>, uint32_t> rekeyed;
  };
  Gains gains() const;
  // The changed fields and key changes of every changed record (PlannedWrite::changes, rekeyed),
  // worked out once for the journal's lines, the space set aside, the files named and the writes.
  void survey();
  // The disk space of the records and index keys the step adds, set aside. 0, or the error.
  int reserveRecords(const Gains& g) const;
  // The keys each order gains (a changed record's new key counted as one).
  static std::vector<std::pair<rt::Order*, uint32_t>> keysGained(const Gains& g);
  // The files the plan writes, by name beside the tables: each table's, and each index file that
  // gains or changes a key.
  std::vector<std::string> filesWritten() const;
  // The journal's lines of the plan, and their count.
  std::string lines(size_t& count) const;

  shell::Session& s_;
  std::deque<PlannedWrite> writes_;
  // The new records planned for an area: the table's count when the first was planned (read once:
  // no other terminal appends to it under the step's gate), how many, and the first one's place in
  // writes_.
  struct Appends {
    uint32_t base = 0;
    uint32_t count = 0;
    size_t first = 0;
  };
  std::map<const rt::WorkArea*, Appends> added_;
  int failure_ = 0;
};

}  // namespace store
