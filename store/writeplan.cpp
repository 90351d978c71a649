// The journalled write of several records and the replay of its journal.
//
// Write order: the plan read under the step's gate; the disk space of every record the step
// appends, of every index key it adds and of the journal set aside (a full disk stops the step
// here: nothing written, no journal); the journal (store/journal.h) with every planned write, synced;
// each record written in plan order; every table and its index files committed; the journal marked
// complete (synced); what the step does after it; the journal cleared (or left for the caller).
// The journal's lines:
//   "C <table> <recno> <at>:<before>:<after>,…"  a changed record: each field the plan changes
//                                                 (and the deleted mark), its offset in the record
//                                                 and its bytes before and after, in hexadecimal;
//   "A <table> <recno> <bytes>"                  a new record at its place: its bytes in
//                                                 hexadecimal, or "~" and its differences from
//                                                 the new record of the line before when that
//                                                 one is of the same table.
// Only the fields a plan changes are written, over what the record holds when written: two steps
// that change different fields of one record under different gates (a sale's counters and a
// payment's, in TIPOLOTE) keep each other's. Two steps never change one field without sharing a
// gate, and under its gate a step finishes any journal a stop left on its tables before it reads
// them (store/hotjournals.h): the fields and places a journal names hold, at its replay, what its
// plan saw or what its own writes left. So the replay writes the plan again, exactly: no value
// found in a table decides what is written. A new record's place holding another record (which
// only a writer breaking that rule could have put there) stops the replay rather than be written
// over.
#include "store/writeplan.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include "dictionary/catalogue.h"
#include "runtime/dbf/codec.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"
#include "runtime/workarea/heldchanges.h"
#include "shell/session.h"

namespace store {

namespace {

// A table whose records are not where a plan made under its gate put them.
const std::string kNotPlanned = rt::texts::damaged("registros fuera de lugar");

// Appends `n` bytes in hexadecimal to `out`.
void appendHex(std::string& out, const char* bytes, size_t n) {
  // The two digits of every byte value, side by side.
  static const auto pairs = [] {
    std::array<char, 512> t{};
    const char* digits = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
      t[static_cast<size_t>(2 * c)] = digits[c >> 4];
      t[static_cast<size_t>(2 * c + 1)] = digits[c & 15];
    }
    return t;
  }();
  const size_t at = out.size();
  out.resize(at + n * 2);
  char* p = out.data() + at;
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(p, pairs.data() + 2 * static_cast<unsigned char>(bytes[i]), 2);
    p += 2;
  }
}

bool unhex(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 2) return false;
  auto val = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = val(text[i]), lo = val(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Appends `offset` in decimal.
void appendNumber(std::string& out, size_t v) {
  char digits[24];
  char* d = digits + sizeof digits;
  do *--d = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  out.append(d, static_cast<size_t>(digits + sizeof digits - d));
}

bool readNumber(std::string_view text, size_t& v) {
  if (text.empty() || text.size() > 9) return false;
  v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// Appends `after` as its differences from `prev`, a record of the same length: "~", then each run
// of changed bytes as "<offset>:<hex>", the runs parted by commas (changes fewer than five bytes
// apart go in one run). The new records of a step mostly differ from the one before in a few fields.
void appendDifference(std::string& out, const std::string& prev, const std::string& after) {
  out += '~';
  const char* a = after.data();
  const char* p = prev.data();
  const size_t n = after.size();
  bool first = true;
  for (size_t i = 0; i < n;) {
    // the bytes alike passed over a word at a time
    for (uint64_t x, y; i + 8 <= n && (std::memcpy(&x, a + i, 8), std::memcpy(&y, p + i, 8), x == y);) i += 8;
    while (i < n && a[i] == p[i]) ++i;
    if (i == n) break;
    size_t last = i;  // the run's last changed byte
    for (size_t k = i + 1; k < n && k - last <= 4; ++k)
      if (a[k] != p[k]) last = k;
    if (!first) out += ',';
    first = false;
    appendNumber(out, i);
    out += ':';
    appendHex(out, a + i, last - i + 1);
    i = last + 1;
  }
}

// The record `text` (appendDifference()) describes from `prev`; false when it is not one.
bool undifference(std::string_view text, const std::string& prev, std::string& out) {
  if (text.empty() || text[0] != '~') return false;
  out = prev;
  std::string bytes;
  for (size_t at = 1; at < text.size();) {
    const size_t colon = text.find(':', at);
    size_t offset = 0;
    if (colon == std::string_view::npos || !readNumber(text.substr(at, colon - at), offset)) return false;
    size_t end = text.find(',', colon + 1);
    if (end == std::string_view::npos) end = text.size();
    if (!unhex(text.substr(colon + 1, end - colon - 1), bytes) || bytes.empty() || offset + bytes.size() > out.size())
      return false;
    out.replace(offset, bytes.size(), bytes);
    if (end == text.size()) break;
    at = end + 1;
    if (at == text.size()) return false;  // a comma with no run after it
  }
  return true;
}

size_t offsetOf(const rt::WorkArea& a, int pos) {
  size_t at = 1;
  for (int k = 1; k < pos; ++k) at += static_cast<size_t>(a.fieldDef(k).length);
  return at;
}

// One field of a changed record (or its deleted mark) as the plan changes it.
struct FieldChange {
  size_t at = 0;
  std::string before, after;
};

// The fields (and the deleted mark) whose bytes differ between `before` and `after`.
std::vector<FieldChange> fieldChanges(const rt::WorkArea& a, const std::string& before, const std::string& after) {
  std::vector<FieldChange> out;
  auto span = [&](size_t at, size_t w) {
    if (before.compare(at, w, after, at, w) != 0) out.push_back({at, before.substr(at, w), after.substr(at, w)});
  };
  span(0, 1);
  size_t at = 1;
  for (int k = 1; k <= a.fieldCount(); ++k) {
    const size_t w = static_cast<size_t>(a.fieldDef(k).length);
    span(at, w);
    at += w;
  }
  return out;
}

// The new record `rec` as its append may have left it on its way to `after`: each byte the one
// written or what the place held before (blanks, or zero bytes where the file grew).
bool partOf(const std::string& rec, const std::string& after) {
  if (rec.size() != after.size()) return false;
  for (size_t i = 0; i < rec.size(); ++i)
    if (rec[i] != after[i] && rec[i] != ' ' && rec[i] != '\0') return false;
  return true;
}

// `rec` with the changed fields' bytes after (or before) put in.
std::string with(std::string rec, const std::vector<FieldChange>& changes, bool after) {
  for (const FieldChange& c : changes) {
    const std::string& bytes = after ? c.after : c.before;
    if (c.at + bytes.size() <= rec.size()) rec.replace(c.at, bytes.size(), bytes);
  }
  return rec;
}

// A write as the journal tells it.
struct JournalWrite {
  std::string table;
  uint32_t recno = 0;
  bool added = false;
  std::vector<FieldChange> changes;  // a changed record
  std::string after;                 // a new record
};

void appendChangeLine(std::string& out, const std::string& table, uint32_t recno, const std::vector<FieldChange>& changes) {
  out += "C ";
  out += table;
  out += ' ';
  appendNumber(out, recno);
  out += ' ';
  for (size_t k = 0; k < changes.size(); ++k) {
    if (k) out += ',';
    appendNumber(out, changes[k].at);
    out += ':';
    appendHex(out, changes[k].before.data(), changes[k].before.size());
    out += ':';
    appendHex(out, changes[k].after.data(), changes[k].after.size());
  }
  out += '\n';
}

// The journal's writes; false when a line is not one (a journal of another kind).
bool readWrites(const JournalContents& c, std::vector<JournalWrite>& out) {
  const JournalWrite* prevAdded = nullptr;
  for (const std::string& line : c.lines) {
    std::istringstream f(line);
    std::string tag, table, rest;
    uint32_t recno = 0;
    f >> tag >> table >> recno >> rest;
    if (!f || table.empty() || recno == 0 || (tag != "C" && tag != "A")) return false;
    JournalWrite w;
    w.table = table;
    w.recno = recno;
    w.added = tag == "A";
    if (w.added) {
      const bool told = rest[0] == '~' ? prevAdded && prevAdded->table == table && undifference(rest, prevAdded->after, w.after)
                                        : unhex(rest, w.after);
      if (!told || w.after.empty()) return false;
    } else {
      std::string_view r = rest;
      while (!r.empty()) {
        const size_t comma = std::min(r.find(','), r.size());
        const std::string_view part = r.substr(0, comma);
        const size_t c1 = part.find(':'), c2 = part.find(':', c1 + 1);
        FieldChange fc;
        if (c1 == std::string_view::npos || c2 == std::string_view::npos || !readNumber(part.substr(0, c1), fc.at) ||
            !unhex(part.substr(c1 + 1, c2 - c1 - 1), fc.before) || !unhex(part.substr(c2 + 1), fc.after) ||
            fc.before.size() != fc.after.size() || fc.after.empty())
          return false;
        w.changes.push_back(std::move(fc));
        r.remove_prefix(std::min(comma + 1, r.size()));
      }
    }
    out.push_back(std::move(w));
    prevAdded = out.back().added ? &out.back() : nullptr;
  }
  return true;
}

}  // namespace

rt::Value WritePlan::field(const rt::WorkArea& a, const std::string& rec, const std::string& name) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  const rt::dbf::FieldDef& def = a.fieldDef(pos);
  return rt::dbf::decodeField(def, std::string_view(rec).substr(offsetOf(a, pos), static_cast<size_t>(def.length)));
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, const std::string& name, const rt::Value& v) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  setField(a, rec, pos, v);
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, int pos, const rt::Value& v) {
  rt::dbf::encodeField(a.fieldDef(pos), v, rec.data() + offsetOf(a, pos));
}

std::string& WritePlan::change(rt::WorkArea& a, uint32_t recno) {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it)
    if (it->area == &a && it->recno == recno) {
      // Written again: a second write from where the first leaves it.
      writes_.push_back({&a, a.alias(), recno, false, it->after, it->after});
      return writes_.back().after;
    }
  a.goTo(recno);
  writes_.push_back({&a, a.alias(), recno, false, a.recordBytes(), a.recordBytes()});
  return writes_.back().after;
}

std::string& WritePlan::append(rt::WorkArea& a) {
  a.goTo(a.recCount() + 1);  // end of file: the blank record
  return append(a, a.recordBytes());
}

std::string& WritePlan::append(rt::WorkArea& a, const std::string& bytes) {
  if (bytes.size() != a.recordBytes().size()) throw rt::Error("Record length", a.alias());
  const uint32_t place = a.recCount() + ++added_[&a];
  // made in place: the record's bytes copied once
  return writes_.emplace_back(&a, a.alias(), place, true, std::string(), bytes).after;
}

std::vector<std::string*> WritePlan::appended(const rt::WorkArea& a) {
  std::vector<std::string*> out;
  for (PlannedWrite& w : writes_)
    if (w.area == &a && w.added) out.push_back(&w.after);
  return out;
}

int WritePlan::reserveRecords() const {
  std::map<rt::WorkArea*, uint32_t> appends;
  std::map<std::pair<rt::WorkArea*, size_t>, uint32_t> rekeyed;  // new keys of changed records, per order
  for (const PlannedWrite& w : writes_) {
    rt::WorkArea& a = *w.area;
    if (w.added) {
      ++appends[&a];
      continue;
    }
    for (size_t k = 1; k <= a.orderCount(); ++k) {
      const rt::Order& o = *a.orderAt(static_cast<int>(k));
      if (a.keyOfBytes(o, w.before) != a.keyOfBytes(o, w.after)) ++rekeyed[{&a, k}];
    }
  }
  for (const auto& [a, count] : appends)
    if (const int err = a->reserveAppends(count)) return err;
  for (const auto& [order, count] : rekeyed)
    if (const int err = order.first->orderAt(static_cast<int>(order.second))->reserve(count)) return err;
  return 0;
}

std::string WritePlan::lines(size_t& count) const {
  size_t bytes = 0;
  for (const PlannedWrite& w : writes_) bytes += w.table.size() + 32 + 2 * (w.before.size() + w.after.size());
  std::string text;
  text.reserve(bytes);
  count = 0;
  const PlannedWrite* prev = nullptr;
  for (const PlannedWrite& w : writes_) {
    if (!w.added) {
      const std::vector<FieldChange> changes = fieldChanges(*w.area, w.before, w.after);
      prev = nullptr;
      if (changes.empty()) continue;
      appendChangeLine(text, w.table, w.recno, changes);
      ++count;
      continue;
    }
    text += "A ";
    text += w.table;
    text += ' ';
    appendNumber(text, w.recno);
    text += ' ';
    if (prev && prev->area == w.area) appendDifference(text, prev->after, w.after);
    else appendHex(text, w.after.data(), w.after.size());
    text += '\n';
    ++count;
    prev = &w;
  }
  return text;
}

namespace {

// The planned record changed through its work area, under its lock: the plan's fields over what it
// holds now (the area keeps its orders in step). Key changes held back (`held`) are let go while it
// waits for another terminal's record, so that this terminal never keeps an index from a terminal
// that holds the record it waits for.
void writeChange(const PlannedWrite& w, rt::HeldIndexChanges& held) {
  rt::WorkArea& a = *w.area;
  a.goTo(w.recno);
  if (!a.lock()) {
    held.release();
    a.waitLock();
    held.hold();
  }
  const std::string now = a.recordBytes();
  const std::string target = with(now, fieldChanges(a, w.before, w.after), true);
  if (target != now) a.setRecordBytes(target);
  a.unlock();
  writePoint();
}

// The planned new records writes[k] … writes[end - 1] of one table appended together, at their
// places.
void appendRun(std::deque<PlannedWrite>& writes, size_t k, size_t end) {
  rt::WorkArea& a = *writes[k].area;
  // Under the step's gate no other terminal appends to the table: its end is where the plan saw it.
  if (a.recCount() + 1 != writes[k].recno) throw rt::Error(kNotPlanned, a.path());
  std::vector<std::string> records;
  records.reserve(end - k);
  for (size_t i = k; i < end; ++i) records.push_back(writes[i].after);
  uint32_t first = 0;
  while (!(first = a.appendRecords(records, writePoint))) {
    ::usleep(50000);  // another terminal holds the header a moment
  }
}

}  // namespace

bool WritePlan::run(const std::string& name, const std::vector<std::string>& subject, const Options& options) {
  size_t count = 0;
  const std::string text = lines(count);
  if ((failure_ = reserveRecords()) != 0) return false;
  Journal journal(s_.t.names(), name);
  if ((failure_ = journal.begin(rt::trim(s_.g.arch_tem), subject, text, count)) != 0) return false;
  std::vector<rt::WorkArea*> areas;
  {
    rt::HeldIndexChanges held(options.heldIndexes);
    size_t written = 0;
    for (size_t k = 0; k < writes_.size();) {
      PlannedWrite& w = writes_[k];
      size_t end = k + 1;
      if (w.added) {
        while (end < writes_.size() && writes_[end].added && writes_[end].area == w.area) ++end;
        appendRun(writes_, k, end);
      } else {
        writeChange(w, held);
      }
      if (std::find(areas.begin(), areas.end(), w.area) == areas.end()) areas.push_back(w.area);
      written += end - k;
      k = end;
      if (options.progress) options.progress(written, writes_.size());
    }
    held.release();
  }
  // every file written out and started towards the disk first, so that the syncs mostly wait
  // for writes already under way
  for (rt::WorkArea* a : areas) a->startCommit();
  for (rt::WorkArea* a : areas) a->commit();
  writePoint();
  if (!journal.mark(JournalState::Complete, true)) {
    // The tables are whole; a journal left pending would be written again over later changes.
    journal.clear();
    if (readJournalHead(journal.path()).state == JournalState::Pending) throw rt::Error(rt::texts::kWrite, journal.path());
  }
  if (options.settle) options.settle();
  if (options.keep) journal.close();
  else journal.clear();
  return true;
}

std::vector<std::string> tablesOf(const JournalContents& c) {
  std::set<std::string> tables;
  for (const std::string& line : c.lines) {
    std::istringstream f(line);
    std::string tag, table;
    if (f >> tag >> table) tables.insert(table);
  }
  return {tables.begin(), tables.end()};
}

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
    const rt::expr::Functions functions = rt::expr::Functions::standard();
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
      const std::string target = with(now, w.changes, true);
      if (target != now) a.setRecordBytes(target);
      a.unlock();
      writePoint();
      putKeysRight(a, w.recno, {with(now, w.changes, false), now});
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
      while (!a.append()) ::usleep(50000);  // another terminal holds the header a moment
      a.setRecordBytes(w.after);
      a.unlock();
    } else {
      throw rt::Error(kNotPlanned, a.path());  // records before it are gone
    }
    writePoint();
    putKeysRight(a, w.recno, {found, blank});
  }
  areas.commitAll();
  writePoint();
}

}  // namespace store
