// The index check.
#include "datafiles/indices.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "shell/indexbuild.h"
#include "datafiles/inuse.h"
#include "dictionary/catalogue.h"
#include "runtime/fs/fs.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/windows.h"

namespace datafiles {

namespace {

// True when the file's header is an index header of the entry's key text (only the header page is
// read: what the pages below hold is the business of the opens and of a power cut's rebuild).
bool holdsEntryKey(const std::string& path, const dictionary::IndexEntry& e) {
  std::ifstream in(path, std::ios::binary);
  std::string page(rt::ntx::kPageSize, '\0');
  if (!in.read(page.data(), static_cast<std::streamsize>(page.size()))) return false;
  try {
    const rt::ntx::Header h = rt::ntx::decodeHeader(reinterpret_cast<const unsigned char*>(page.data()), path);
    return rt::upper(rt::trim(h.keyText)) == e.key;
  } catch (const rt::Error&) {
    return false;
  }
}

// The entry's file is missing, or is no index of the entry's key (another table's copied over it,
// a damaged one): built (again).
bool wanted(shell::Session& s, const dictionary::IndexEntry& e) {
  const rt::fs::Names& names = s.t.names();
  if (!e.always && !rt::fs::exists(names, e.tableFile())) return false;
  const std::optional<std::string> path = names.find(e.indexFile());
  return !path || !holdsEntryKey(*path, e);
}

// Opens the row's table for exclusive use in the current work area and builds the file. False
// when another terminal has the table open (nothing built).
bool openAndBuild(shell::Session& s, const dictionary::IndexEntry& e) {
  rt::WorkArea& area = s.t.areas().current();
  bool refused = false;
  bool opened = s.t.errors().run([&] { refused = !area.open(e.tableFile(), rt::OpenMode::Exclusive); });
  if (opened && !refused) s.t.errors().run([&] { shell::buildIndex(s, area, e); });
  area.close();
  return !(opened && refused);
}

}  // namespace

void buildMissingIndexes(shell::Session& s, TableHold* hold) {
  std::vector<std::string> inUse;  // tables already reported: their other rows wait too
  for (const dictionary::IndexEntry& e : dictionary::catalogue()) {
    if (!wanted(s, e) || std::find(inUse.begin(), inUse.end(), e.table) != inUse.end()) continue;
    shell::ventWindow(s, 8, 5, 13, 75, e.windowTitle());
    s.t.screen().write(11, 7, e.progress);
    if (rt::WorkArea* held = hold ? hold->area(e.table) : nullptr) {
      s.t.errors().run([&] { shell::buildIndex(s, *held, e); });
      continue;
    }
    if (hold) s.t.areas().select(0);  // a free area: the held tables stay open
    const bool refused = !openAndBuild(s, e);
    if (!hold) s.t.areas().closeAll();
    if (refused) {
      inUse.emplace_back(e.table);
      showInUse(s, e.tableFile(), kBuiltNextTime);
    }
  }
}

void checkIndexesAtStartup(shell::Session& s) {
  // (the start of the check is where a power cut would be noted; nothing is written)
  buildMissingIndexes(s, nullptr);
  rt::fs::erase(s.t.names(), s.g.zorro);
}

}  // namespace datafiles
