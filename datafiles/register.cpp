// The data-file jobs in the registry.
#include "datafiles/register.h"

#include "datafiles/compact.h"
#include "datafiles/deletesales.h"
#include "datafiles/indices.h"
#include "datafiles/reindex.h"
#include "dictionary/menucodes.h"

namespace datafiles {

void registerDataFiles(shell::Registry& reg) {
  reg.procedures["INDICES"] = INDICES;
  reg.screens[code(dictionary::MenuCode::kCompact)] = COMPACTA;
  reg.screens[code(dictionary::MenuCode::kReindex)] = RE_INDEX;
  reg.screens[code(dictionary::MenuCode::kDeleteLists)] = CIERRE;
}

}  // namespace datafiles
