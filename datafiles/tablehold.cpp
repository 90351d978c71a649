// Holding tables for exclusive use.
#include "datafiles/tablehold.h"

#include "datafiles/inuse.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "store/hotjournals.h"
#include "store/wayout.h"

namespace datafiles {

namespace {

std::string stem(const std::string& table) {
  std::string t = rt::upper(table);
  size_t dot = t.rfind('.');
  if (dot != std::string::npos) t.resize(dot);
  return t;
}

}  // namespace

std::string tableFileName(const std::string& table) { return rt::fs::withDefaultExtension(table, ".DBF"); }

TableHold::~TableHold() {
  try {
    releaseAll();
  } catch (...) {
    // closing never loses records already written; a failure here has nothing left to report to
  }
}

TableHold::Outcome TableHold::hold(const std::string& table) {
  if (area(table)) return Outcome::Held;
  rt::WorkAreas& areas = s_.t.areas();
  areas.select(0);
  const int n = areas.selected();
  rt::WorkArea& a = areas.current();
  bool opened = false;
  bool refused = false;
  bool done = s_.t.errors().run([&] {
    opened = a.open(tableFileName(table), rt::OpenMode::Exclusive);
    refused = !opened;
  });
  if (!done) {
    a.close();
    return Outcome::Failed;
  }
  if (refused) return Outcome::InUse;
  held_.emplace_back(stem(table), n);
  return Outcome::Held;
}

rt::WorkArea* TableHold::area(const std::string& table) {
  const std::string name = stem(table);
  for (const auto& [t, n] : held_)
    if (t == name) return &s_.t.areas().area(n);
  return nullptr;
}

void TableHold::release(const std::string& table) {
  const std::string name = stem(table);
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->first != name) continue;
    const int n = it->second;
    held_.erase(it);
    s_.t.areas().area(n).close();
    return;
  }
}

void TableHold::releaseAll() {
  while (!held_.empty()) release(held_.back().first);
}

bool holdAll(shell::Session& s, TableHold& hold, const std::vector<std::string>& tables,
             const std::vector<std::string>& files, std::string_view consequence) {
  // A step a stop left on the tables is finished first: the job moves or rewrites the records its
  // journal names. One that cannot be finished is told, with its way out offered; declined, the
  // job is not done.
  std::vector<std::string> names;
  for (const std::string& table : tables) names.push_back(stem(table));
  if (!store::finishOrOfferWayOut(s, names)) return false;
  for (const std::string& table : tables) {
    TableHold::Outcome o = hold.hold(table);
    if (o == TableHold::Outcome::Held) continue;
    hold.releaseAll();
    if (o == TableHold::Outcome::InUse) showInUse(s, rt::upper(tableFileName(table)), consequence);
    return false;
  }
  for (const std::string& file : files) {
    std::optional<std::string> path = s.t.names().find(file);
    if (!path || !rt::fs::inUse(*path)) continue;
    hold.releaseAll();
    showInUse(s, rt::upper(file), consequence);
    return false;
  }
  // One a terminal still writes, or one that could not be finished, keeps its tables as they are.
  if (const std::string pending = store::pendingJournalOn(s, names); !pending.empty()) {
    hold.releaseAll();
    showInUse(s, rt::upper(pending), consequence);
    return false;
  }
  return true;
}

}  // namespace datafiles
