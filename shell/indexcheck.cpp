// Missing index files built at start-up.
#include "shell/indexcheck.h"

#include "dictionary/catalogue.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "shell/windows.h"

namespace shell {

namespace {

// The catalogue's index files that the shell itself opens, in the order they are built: those of
// start-up's own window, then the rest.
constexpr const char* kStartupIndexes[] = {"USUARIOS", "ACCIONES"};
constexpr const char* kShellIndexes[] = {"LOTERIAS", "NGANADOR", "USUARIOS", "ACCIONES"};

bool missing(Session& s, const dictionary::IndexEntry& e) {
  return (e.always || rt::fs::exists(s.t.names(), e.tableFile())) && !rt::fs::exists(s.t.names(), e.indexFile());
}

// Builds the entry's file under the window (top, left, bottom, right), its line at row 11 two
// columns in, when it is missing.
void buildWhenMissing(Session& s, const char* index, int left, int right) {
  const dictionary::IndexEntry& e = dictionary::indexEntry(index);
  if (!missing(s, e)) return;
  ventWindow(s, 8, left, 13, right, "Creando archivos indice");
  s.t.screen().write(11, left + 2, e.progress);
  buildIndexFile(s, e.table, e.index, e.key);
}

}  // namespace

bool buildIndexFile(Session& s, const std::string& table, const std::string& index, const std::string& key) {
  bool opened = s.t.use(table, rt::OpenMode::Exclusive);
  if (opened) {
    const rt::expr::Functions& functions = rt::expr::Functions::standard();
    rt::indexorder::NtxOrder::create(s.t.areas().current(), s.t.names(), index, key, functions);
  }
  s.t.areas().closeAll();
  return opened;
}

void buildStartupIndexes(Session& s) {
  for (const char* index : kStartupIndexes) buildWhenMissing(s, index, 15, 65);
}

void buildOwnIndexes(Session& s) {
  for (const char* index : kShellIndexes) buildWhenMissing(s, index, 5, 75);
  rt::fs::erase(s.t.names(), s.g.zorro);
}

}  // namespace shell
