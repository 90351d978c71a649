// The run of a journalled write of several records.
//
// Write order: the plan read under the step's gate; the disk space of every record the step
// appends, of every index key it adds and of the journal set aside (a full disk stops the step
// here: nothing written, no journal); the unsynced marks of the index files the step is about to
// change with several pages put on (store/marksahead.h); the journal (store/journal.h) with every
// planned write, synced, those marks made durable with it (or forced after it);
// each record written in plan order; every table and its index files committed; the journal marked
// complete (synced); what the step does after it; the journal cleared (or left for the caller).
// A step whose tables are made durable later stops after its records: they are written out
// (started towards the disk only when they are forced), the journal marked written in place (not
// synced) and let go.
// Only the fields a plan changes are written, over what the record holds when written: two steps
// that change different fields of one record under different gates (a sale's counters and a
// payment's, in TIPOLOTE) keep each other's. A stop at any write after the journal leaves it
// pending for whoever comes next (store/planreplay.h).
#include "store/writeplan.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"
#include "runtime/workarea/heldchanges.h"
#include "shell/session.h"
#include "store/appendwait.h"
#include "store/gatedtables.h"
#include "store/marksahead.h"
#include "store/plancodec.h"

namespace store {

namespace {

// The planned record changed through its work area, under its lock: the plan's fields over what it
// holds now (the area keeps its orders in step), written. The first record of a run of changes of
// one area takes its lock as a lone lock does (the area's other locks let go); the next ones are
// added to it, and the run's end lets them all go in one call (rt::WorkArea::unlock()). A record
// another terminal holds is waited for with nothing of this area held (waitLock() lets the run's
// records go, each written already), and with the key changes held back (`held`) let go, so that
// this terminal never keeps a record or an index from a terminal that holds the record it waits for.
// A write that fails leaves the area's locks as after a lone record's: the run's records written
// before it let go, its own as the failure left it. `unlocked`: the step's gate makes it the one
// writer of the table and the change keeps the record's keys (store/gatedtables.h): no lock taken.
// `target`: room for the record's bytes, kept from one record to the next.
void writeChange(const PlannedWrite& w, rt::HeldIndexChanges& held, bool inRun, bool unlocked, std::string& target) {
  rt::WorkArea& a = *w.area;
  try {
    a.goTo(w.recno);
    if (!unlocked && !(inRun ? a.addLock() : a.lock())) {
      held.release();
      a.waitLock();
      held.hold();
    }
    const std::string& now = a.recordBytes();
    target.assign(now);
    putChanges(target, w.changes, true);
    if (target != now) a.setRecordBytes(target);
    a.writeRecord();
  } catch (...) {
    if (inRun) a.unlockOthers();
    throw;
  }
}

// The planned new records writes[k] … writes[end - 1] of one table appended together, at their
// places.
void appendRun(std::deque<PlannedWrite>& writes, size_t k, size_t end) {
  rt::WorkArea& a = *writes[k].area;
  // Under the step's gate no other terminal appends to the table: its end is where the plan saw it.
  if (a.recCount() + 1 != writes[k].recno) throw rt::Error(kNotPlanned, a.path());
  // the records lent to the append, not copied, and given back to the plan however it ends
  std::vector<std::string> records;
  records.reserve(end - k);
  for (size_t i = k; i < end; ++i) records.push_back(std::move(writes[i].after));
  struct GiveBack {
    std::deque<PlannedWrite>& writes;
    std::vector<std::string>& records;
    size_t k;
    ~GiveBack() {
      for (size_t i = 0; i < records.size(); ++i) writes[k + i].after = std::move(records[i]);
    }
  } giveBack{writes, records, k};
  appendWhenFree(a, static_cast<uint32_t>(records.size()), [&] { return a.appendRecords(records) != 0; });
}

}  // namespace

bool WritePlan::run(const std::string& name, const std::vector<std::string>& subject, const Options& options) {
  survey();
  // The tables the step's gates make it the one writer of: appended to without the header lock,
  // changed without record locks where no key moves.
  struct UnderGate {
    std::vector<rt::WorkArea*> areas;
    ~UnderGate() {
      for (rt::WorkArea* a : areas) a->appendsUnderGate(false);
    }
  } underGate;
  for (const PlannedWrite& w : writes_)
    if (soleWriter(w.table, options.gates) &&
        std::find(underGate.areas.begin(), underGate.areas.end(), w.area) == underGate.areas.end()) {
      w.area->appendsUnderGate(true);
      underGate.areas.push_back(w.area);
    }
  auto unlocked = [&](const PlannedWrite& w) {
    return std::find(underGate.areas.begin(), underGate.areas.end(), w.area) != underGate.areas.end() &&
           std::none_of(w.rekeyed.begin(), w.rekeyed.end(), [](bool moved) { return moved; });
  };
  size_t count = 0;
  std::string text = lines(count);
  const Gains gains = this->gains();
  if ((failure_ = reserveRecords(gains)) != 0) return false;
  // A step made durable later names the files it writes, for whoever forces them to disk.
  std::vector<std::string> heading = subject;
  if (options.durableLater) {
    std::string files = kFilesWritten;
    for (const std::string& f : filesWritten()) files += " " + f;
    heading.push_back(std::move(files));
  }
  Journal journal(s_.t.names(), name);
  journal.keepOpen(options.namesSeen);
  // The indexes the step is about to change with several pages have their marks made durable
  // with the journal, not each one between the step's writes before its first page.
  MarksAhead marks(keysGained(gains));
  failure_ = journal.begin(rt::trim(s_.g.arch_tem), heading, std::move(text), count, [&](int journalFd) { marks.send(journalFd); });
  if (failure_ != 0) return false;
  marks.force();
  std::vector<rt::WorkArea*> areas;
  {
    rt::HeldIndexChanges held(options.heldIndexes);
    size_t written = 0;
    std::string target;
    for (size_t k = 0; k < writes_.size();) {
      PlannedWrite& w = writes_[k];
      size_t end = k + 1;
      if (w.added) {
        while (end < writes_.size() && writes_[end].added && writes_[end].area == w.area) ++end;
        appendRun(writes_, k, end);
      } else {
        writeChange(w, held, k > 0 && !writes_[k - 1].added && writes_[k - 1].area == w.area, unlocked(w), target);
        if (end == writes_.size() || writes_[end].added || writes_[end].area != w.area) w.area->unlock();
      }
      if (std::find(areas.begin(), areas.end(), w.area) == areas.end()) areas.push_back(w.area);
      written += end - k;
      k = end;
      if (options.progress) options.progress(written, writes_.size());
    }
    held.release();
  }
  if (options.durableLater) {
    // Written out only: the files are started towards the disk when they are forced, after the
    // seller's wait (settleWritten).
    for (rt::WorkArea* a : areas) a->writeOut();
    // Not synced: a power cut may leave the state "P", which is replayed all the same. A mark that
    // cannot be written leaves the journal pending, finished (written again, exactly) by whoever
    // comes next, as after a stop.
    journal.mark(options.keep ? JournalState::Written : JournalState::WrittenEnded, false);
    if (options.settle) options.settle();
    journal.close();
    return true;
  }
  // every file written out and started towards the disk first, so that the syncs mostly wait
  // for writes already under way
  for (rt::WorkArea* a : areas) a->startCommit();
  for (rt::WorkArea* a : areas) a->commit();
  if (!journal.mark(JournalState::Complete, true)) {
    // The tables are whole; a journal left pending would be written again over later changes, so
    // it is ended for good (its cleared head or its erasure on disk), or the step fails.
    if (!journal.clear(true)) throw rt::Error(rt::texts::kWrite, journal.path());
  }
  if (options.settle) options.settle();
  if (options.keep) journal.close();
  // A journal that cannot be cleared stays complete: the step ends with the failure, as a stop
  // after it would, and the terminal's next start-up tells of it.
  else if (!journal.clear()) throw rt::Error(rt::texts::kWrite, journal.path());
  return true;
}

}  // namespace store
