// The replay of a plan's journal.
//
// Two steps never change one field without sharing a gate, and under its gate a step finishes any
// journal a stop left on its tables before it reads them (store/hotjournals.h): the fields and
// places a journal names hold, at its replay, what its plan saw or what its own writes left. So the
// replay writes the plan again, exactly: no value found in a table decides what is written. A new
// record's place holding another record (which only a writer breaking that rule could have put
// there) stops the replay rather than be written over; the way out of such a journal
// (salvagePlan) writes what it can and says what it moved or left out.
//
// Write order: each record in plan order, its keys put right in every index of its table after
// it; every table and its index files committed. A stop anywhere leaves the journal pending, and
// the next replay writes the same again.
#include "store/planreplay.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/catalogue.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "store/appendwait.h"
#include "store/plancodec.h"

namespace store {

namespace {

// The tables of a replay, each open shared with every index file of it that exists.
class ReplayAreas {
 public:
  explicit ReplayAreas(shell::Session& s) : s_(s) {}
  rt::WorkArea& operator[](const std::string& table) {
    auto it = open_.find(table);
    if (it != open_.end()) return *it->second;
    auto a = std::make_unique<rt::WorkArea>(s_.t.names());
    if (!a->open(table, rt::OpenMode::Shared)) throw rt::Error("Open error", table);
    const rt::expr::Functions& functions = rt::expr::Functions::standard();
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(table))
      if (s_.t.names().find(e->indexFile()))
        a->addOrder(rt::indexorder::NtxOrder::open(*a, s_.t.names(), e->index, functions));
    a->setOrder(0);
    return *open_.emplace(table, std::move(a)).first->second;
  }
  void commitAll() {
    for (auto& [name, a] : open_) a->commit();
  }

 private:
  shell::Session& s_;
  std::map<std::string, std::unique_ptr<rt::WorkArea>> open_;
};

// Every index of the area carries record `r` under its key now and under none of the keys the
// bytes `others` give it.
void putKeysRight(rt::WorkArea& a, uint32_t r, const std::vector<std::string>& others) {
  a.goTo(r);
  for (size_t k = 1; k <= a.orderCount(); ++k) {
    rt::Order* o = a.orderAt(static_cast<int>(k));
    const std::string key = o->keyOf(a);
    for (const std::string& bytes : others) {
      if (bytes.size() != a.recordBytes().size()) continue;
      const std::string old = a.keyOfBytes(*o, bytes);
      if (old != key && o->position(old, r)) o->remove(old, r);
    }
    if (!o->position(key, r)) o->insert(key, r);
  }
}

// The tables that keep one record per key, sums of what the steps add to them: a second record of
// a key would be counted twice, or missed by whoever seeks the first.
bool oneRecordPerKey(const std::string& table) {
  for (const char* t : {"NUM_JUGA", "TOTALES", "TOTALCAJ", "MTOTALES"})
    if (table == t) return true;
  return false;
}

// True when a live record of the area holds the key `bytes` give under its first index.
bool keyHeld(rt::WorkArea& a, const std::string& bytes) {
  if (a.orderCount() == 0) return false;
  rt::Order* o = a.orderAt(1);
  const std::string key = a.keyOfBytes(*o, bytes);
  for (uint32_t r = 1; r <= a.recCount(); ++r) {
    a.goTo(r);
    const std::string rec = a.recordBytes();  // a copy: the key is made on the area's own buffer
    if (!a.deleted() && a.keyOfBytes(*o, rec) == key) return true;
  }
  return false;
}

// The replay, or with `salvaged` the way out (salvagePlan).
void replay(shell::Session& s, const JournalContents& c, Salvaged* salvaged) {
  std::vector<JournalWrite> writes;
  if (!readWrites(c, writes)) throw rt::Error(rt::texts::damaged("diario ilegible"), c.path);
  ReplayAreas areas(s);
  // A new record that cannot have its place: at the table's end, or left out (salvagePlan).
  auto elsewhere = [&](rt::WorkArea& a, const JournalWrite& w) {
    if (!salvaged) throw rt::Error(kNotPlanned, a.path());
    if (oneRecordPerKey(w.table) && keyHeld(a, w.after)) {
      salvaged->voided.push_back(w.table);
      return;
    }
    const uint32_t count = a.recCount();
    a.goTo(count + 1);
    const std::string blank = a.recordBytes();
    appendWhenFree(a, 1, [&] { return a.append(); });
    const uint32_t r = a.recno();
    a.setRecordBytes(w.after);
    a.unlock();
    putKeysRight(a, r, {blank});
    salvaged->moved.push_back(w.table);
  };
  for (const JournalWrite& w : writes) {
    rt::WorkArea& a = areas[w.table];
    if (!w.added) {
      if (w.recno > a.recCount()) {
        if (!salvaged) throw rt::Error(kNotPlanned, a.path());
        salvaged->voided.push_back(w.table);  // the record is gone
        continue;
      }
      a.goTo(w.recno);
      a.waitLock();
      const std::string now = a.recordBytes();
      const std::string target = withChanges(now, w.changes, true);
      if (target != now) a.setRecordBytes(target);
      a.unlock();
      putKeysRight(a, w.recno, {withChanges(now, w.changes, false), now});
      continue;
    }
    const uint32_t count = a.recCount();
    a.goTo(count + 1);
    const std::string blank = a.recordBytes();
    std::string found = blank;
    if (w.recno <= count) {
      // Its append reached the table, its bytes maybe not (a stop between the two, or a power cut
      // that kept part of them).
      a.goTo(w.recno);
      a.waitLock();
      found = a.recordBytes();
      if (found != w.after && !partOf(found, w.after)) {
        // Another terminal's record: only a writer that broke the rule above could have put it
        // there. Nothing is written over it; the journal stays for the way out (salvagePlan).
        a.unlock();
        elsewhere(a, w);
        continue;
      }
      if (found != w.after) a.setRecordBytes(w.after);
      a.unlock();
    } else if (w.recno == count + 1) {
      appendWhenFree(a, 1, [&] { return a.append(); });
      a.setRecordBytes(w.after);
      a.unlock();
    } else {
      elsewhere(a, w);  // records before it are gone
      continue;
    }
    putKeysRight(a, w.recno, {found, blank});
  }
  areas.commitAll();
}

}  // namespace

void replayPlan(shell::Session& s, const JournalContents& c) { replay(s, c, nullptr); }

Salvaged salvagePlan(shell::Session& s, const JournalContents& c) {
  Salvaged out;
  replay(s, c, &out);
  return out;
}

}  // namespace store
