// The data-file jobs in the registry.
#include "datafiles/register.h"

#include "datafiles/compact.h"
#include "datafiles/deletesales.h"
#include "datafiles/indices.h"
#include "datafiles/reindex.h"
#include "dictionary/menucodes.h"

namespace datafiles {

void registerDataFiles(shell::Registry& reg) {
  // The index check is keyed by name rather than by a menu code, since it runs at start-up and not
  // from the maintenance menu.
  reg.procedures["INDICES"] = checkIndexesAtStartup;
  // The three maintenance screens are keyed by the code() of their menu option.
  reg.screens[code(dictionary::MenuCode::kCompact)] = compactTables;
  reg.screens[code(dictionary::MenuCode::kReindex)] = rebuildAllIndexes;
  reg.screens[code(dictionary::MenuCode::kDeleteLists)] = deleteOldSales;
}

}  // namespace datafiles
