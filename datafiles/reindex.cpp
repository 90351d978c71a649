// Re-indexing.
#include "datafiles/reindex.h"

#include "datafiles/indices.h"
#include "datafiles/inuse.h"
#include "datafiles/tablehold.h"
#include "dictionary/catalogue.h"
#include "runtime/fs/fs.h"

namespace datafiles {

void rebuildAllIndexes(shell::Session& s) {
  const rt::fs::Names& names = s.t.names();
  s.t.areas().closeAll();
  std::vector<std::string> tables;
  for (const std::string& t : dictionary::cataloguedTables())
    if (rt::fs::exists(names, tableFileName(t))) tables.push_back(t);
  const std::vector<std::string> indexFiles = rt::fs::list(names, "*.NTX");

  TableHold hold(s);
  if (!holdAll(s, hold, tables, indexFiles, kNothingChanged)) return;
  // From here an interruption leaves index files missing, never stale: the next start-up's index
  // check builds whatever is missing.
  for (const std::string& f : indexFiles) rt::fs::erase(names, f);
  buildMissingIndexes(s, &hold);
  hold.releaseAll();
  s.t.areas().closeAll();
  rt::fs::erase(names, s.g.zorro);
}

}  // namespace datafiles
