// Compaction of the data directory.
#include "datafiles/compact.h"

#include <algorithm>

#include "shell/indexbuild.h"
#include "datafiles/inuse.h"
#include "datafiles/tablehold.h"
#include "dictionary/catalogue.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/windows.h"

namespace datafiles {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Packs one held table and builds its catalogue index files again. Its index files are erased
// before the pack, so that a pack cut short leaves them missing (built at the next start-up)
// rather than pointing at records that moved.
void packTable(shell::Session& s, rt::WorkArea& area, const std::string& file) {
  const std::vector<const dictionary::IndexEntry*> entries = dictionary::indexesOf(file);
  for (const dictionary::IndexEntry* e : entries) rt::fs::erase(s.t.names(), e->indexFile());
  area.pack();
  for (const dictionary::IndexEntry* e : entries) shell::buildIndex(s, area, *e);
}

}  // namespace

void compactTables(shell::Session& s) {
  // (the start of the compaction is where a power cut would be noted; nothing is written)
  const rt::fs::Names& names = s.t.names();
  rt::Screen& scr = s.t.screen();
  const std::string screen = scr.saveAll();
  s.t.areas().closeAll();

  const std::vector<std::string> temps = rt::fs::list(names, "TEMP0*.*");
  const std::vector<std::string> lists = rt::fs::list(names, "LISTA0*.*");
  std::vector<std::string> tables;
  std::vector<std::string> busy = temps;  // files no one may have open
  busy.insert(busy.end(), lists.begin(), lists.end());
  for (const std::string& f : rt::fs::list(names, "*.DBF")) {
    if (contains(temps, f) || contains(lists, f)) continue;
    tables.push_back(f);
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(f)) busy.push_back(e->indexFile());
  }

  TableHold hold(s);
  if (holdAll(s, hold, tables, busy, kNothingChanged)) {
    for (const std::string& f : temps) rt::fs::erase(names, f);
    for (const std::string& f : lists) rt::fs::erase(names, f);
    if (rt::WorkArea* work = hold.area("TEMPORAL")) s.t.errors().run([&] { work->zap(); });
    for (const std::string& f : tables) {
      shell::ventWindow(s, 8, 20, 11, 60, "Espere");
      scr.write(10, 22, "Compactando " + f);
      if (rt::WorkArea* area = hold.area(f)) s.t.errors().run([&] { packTable(s, *area, f); });
      hold.release(f);
    }
  }
  hold.releaseAll();
  s.t.areas().closeAll();
  s.t.areas().setDefaultMode(rt::OpenMode::Shared);
  scr.restoreAll(screen);
}

}  // namespace datafiles
