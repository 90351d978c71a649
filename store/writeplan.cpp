// The planning of a journalled write of several records: the records it changes and appends,
// read under the step's gate and changed in memory, and the journal lines of the plan
// (store/plancodec.h). Its run is store/planrun.cpp, its replay store/planreplay.cpp.
#include "store/writeplan.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "runtime/dbf/codec.h"
#include "runtime/value/error.h"
#include "store/plancodec.h"

namespace store {

int WritePlan::fieldAt(const rt::WorkArea& a, const std::string& name) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  return pos;
}

rt::Value WritePlan::field(const rt::WorkArea& a, const std::string& rec, const std::string& name) {
  return field(a, rec, fieldAt(a, name));
}

rt::Value WritePlan::field(const rt::WorkArea& a, const std::string& rec, int pos) {
  const rt::dbf::FieldDef& def = a.fieldDef(pos);
  return rt::dbf::decodeField(def, std::string_view(rec).substr(a.fieldOffset(pos), static_cast<size_t>(def.length)));
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, const std::string& name, const rt::Value& v) {
  setField(a, rec, fieldAt(a, name), v);
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, int pos, const rt::Value& v) {
  rt::dbf::encodeField(a.fieldDef(pos), v, rec.data() + a.fieldOffset(pos));
}

rt::Money WritePlan::amount(const rt::WorkArea& a, const std::string& rec, const std::string& name) {
  return amount(a, rec, fieldAt(a, name));
}

rt::Money WritePlan::amount(const rt::WorkArea& a, const std::string& rec, int pos) {
  const rt::dbf::FieldDef& def = a.fieldDef(pos);
  return rt::dbf::decodeAmount(def, std::string_view(rec).substr(a.fieldOffset(pos), static_cast<size_t>(def.length)));
}

void WritePlan::setAmount(const rt::WorkArea& a, std::string& rec, const std::string& name, rt::Money amount) {
  setAmount(a, rec, fieldAt(a, name), amount);
}

void WritePlan::setAmount(const rt::WorkArea& a, std::string& rec, int pos, rt::Money amount) {
  rt::dbf::encodeAmount(a.fieldDef(pos), amount, rec.data() + a.fieldOffset(pos));
}

std::string& WritePlan::change(rt::WorkArea& a, uint32_t recno) {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it)
    if (it->area == &a && it->recno == recno) {
      // Written again: a second write from where the first leaves it.
      // (a deque keeps its elements where they are as it grows at its end)
      return planChange(a, recno, it->after);
    }
  a.goTo(recno);
  return planChange(a, recno, a.recordBytes());
}

// The write of a changed record, made in place at the plan's end, its bytes `from` before it and
// after it until the step's changes are put in.
std::string& WritePlan::planChange(rt::WorkArea& a, uint32_t recno, const std::string& from) {
  PlannedWrite& w = writes_.emplace_back();
  w.area = &a;
  w.table = a.alias();
  w.recno = recno;
  w.before = from;
  w.after = from;
  return w.after;
}

std::string& WritePlan::append(rt::WorkArea& a) {
  if (added_.count(&a)) return append(a, std::string(a.recordBytes().size(), ' '));  // a blank record
  a.goTo(a.recCount() + 1);  // end of file: the blank record
  return append(a, a.recordBytes());
}

std::string& WritePlan::append(rt::WorkArea& a, const std::string& bytes) {
  if (bytes.size() != a.recordBytes().size()) throw rt::Error("Record length", a.alias());
  const auto [at, first] = added_.try_emplace(&a);
  Appends& added = at->second;
  if (first) added = {a.recCount(), 0, writes_.size()};
  const uint32_t place = added.base + ++added.count;
  // the record's bytes copied once, then moved into the plan
  return writes_.emplace_back(PlannedWrite{&a, a.alias(), place, true, std::string(), bytes, {}, {}}).after;
}

std::vector<std::string*> WritePlan::appended(const rt::WorkArea& a) {
  std::vector<std::string*> out;
  const auto added = added_.find(&a);
  if (added == added_.end()) return out;
  for (auto it = writes_.begin() + static_cast<std::ptrdiff_t>(added->second.first); it != writes_.end(); ++it)
    if (it->area == &a && it->added) out.push_back(&it->after);
  return out;
}

void WritePlan::survey() {
  for (PlannedWrite& w : writes_) {
    if (w.added) continue;
    rt::WorkArea& a = *w.area;
    w.changes = fieldChanges(a, w.before, w.after);
    w.rekeyed.assign(a.orderCount(), false);
    // a record whose bytes stay keeps every key
    if (w.changes.empty()) continue;
    for (size_t k = 1; k <= a.orderCount(); ++k) {
      const rt::Order& o = *a.orderAt(static_cast<int>(k));
      w.rekeyed[k - 1] = !o.sameKeyBytes(w.before, w.after) && a.keyOfBytes(o, w.before) != a.keyOfBytes(o, w.after);
    }
  }
}

WritePlan::Gains WritePlan::gains() const {
  Gains g;
  for (const PlannedWrite& w : writes_) {
    if (w.added) {
      ++g.appends[w.area];
      continue;
    }
    for (size_t k = 1; k <= w.rekeyed.size(); ++k)
      if (w.rekeyed[k - 1]) ++g.rekeyed[{w.area, k}];
  }
  return g;
}

int WritePlan::reserveRecords(const Gains& g) const {
  for (const auto& [a, count] : g.appends)
    if (const int err = a->reserveAppends(count)) return err;
  for (const auto& [order, count] : g.rekeyed)
    if (const int err = order.first->orderAt(static_cast<int>(order.second))->reserve(count)) return err;
  return 0;
}

std::vector<std::pair<rt::Order*, uint32_t>> WritePlan::keysGained(const Gains& g) {
  std::map<rt::Order*, uint32_t> keys;
  for (const auto& [a, count] : g.appends)
    for (size_t k = 1; k <= a->orderCount(); ++k) keys[a->orderAt(static_cast<int>(k))] += count;
  for (const auto& [order, count] : g.rekeyed) keys[order.first->orderAt(static_cast<int>(order.second))] += count;
  return {keys.begin(), keys.end()};
}

std::vector<std::string> WritePlan::filesWritten() const {
  std::vector<std::string> out;
  out.reserve(8);
  auto add = [&](std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
  };
  // per area (a step writes a few), whether each of its orders' files is named already: a file
  // once named needs no other write's keys compared (and a new record changes every order); the
  // marks of all areas side by side in one list, each area's from its `from` on
  struct Named {
    const rt::WorkArea* area;
    size_t from, orders;
  };
  std::vector<Named> named;
  named.reserve(4);
  std::vector<char> done;
  done.reserve(16);
  const Named* at = nullptr;
  for (const PlannedWrite& w : writes_) {
    rt::WorkArea& a = *w.area;
    if (!at || at->area != &a) {
      at = nullptr;
      for (const Named& n : named)
        if (n.area == &a) at = &n;
    }
    if (!at) {
      add(a.path());
      named.push_back({&a, done.size(), a.orderCount()});
      done.resize(done.size() + a.orderCount(), 0);
      at = &named.back();
    }
    char* orders = done.data() + at->from;
    for (size_t k = 1; k <= at->orders; ++k) {
      if (orders[k - 1]) continue;
      if (w.added || w.rekeyed[k - 1]) {
        add(a.orderAt(static_cast<int>(k))->fileName());
        orders[k - 1] = 1;
      }
    }
  }
  return out;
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
      prev = nullptr;
      if (w.changes.empty()) continue;
      appendChangeLine(text, w.table, w.recno, w.changes);
      ++count;
      continue;
    }
    appendNewLine(text, w.table, w.recno, w.after, prev && prev->area == w.area ? &prev->after : nullptr);
    ++count;
    prev = &w;
  }
  return text;
}

}  // namespace store
