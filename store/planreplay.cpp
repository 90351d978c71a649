// The replay of a plan's journal.
//
// Two steps never change one field without sharing a gate, and under its gate a step finishes any
// journal a stop left on its tables before it reads them (store/hotjournals.h): the fields and
// places a journal names hold, at its replay, what its plan saw or what its own writes left. So the
// replay writes the plan again, exactly: no value found in a table decides what is written. A new
// record's place holding another record (which only a writer breaking that rule could have put
// there) stops the replay rather than be written over.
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

}  // namespace

void replayPlan(shell::Session& s, const JournalContents& c) {
  std::vector<JournalWrite> writes;
  if (!readWrites(c, writes)) throw rt::Error(rt::texts::damaged("diario ilegible"), c.path);
  ReplayAreas areas(s);
  for (const JournalWrite& w : writes) {
    rt::WorkArea& a = areas[w.table];
    if (!w.added) {
      if (w.recno > a.recCount()) throw rt::Error(kNotPlanned, a.path());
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
        // there. Nothing is written over it; the journal stays for someone to look at.
        a.unlock();
        throw rt::Error(kNotPlanned, a.path());
      }
      if (found != w.after) a.setRecordBytes(w.after);
      a.unlock();
    } else if (w.recno == count + 1) {
      appendWhenFree(a, 1, [&] { return a.append(); });
      a.setRecordBytes(w.after);
      a.unlock();
    } else {
      throw rt::Error(kNotPlanned, a.path());  // records before it are gone
    }
    putKeysRight(a, w.recno, {found, blank});
  }
  areas.commitAll();
}

}  // namespace store
