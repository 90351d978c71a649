// The data-file jobs in the registry.
#include "datafiles/register.h"

#include "datafiles/compact.h"
#include "datafiles/deletesales.h"
#include "datafiles/indices.h"
#include "datafiles/reindex.h"

namespace datafiles {

void registerDataFiles(shell::Registry& reg) {
  reg.procedures["INDICES"] = INDICES;
  reg.screens[41] = COMPACTA;
  reg.screens[42] = RE_INDEX;
  reg.screens[44] = CIERRE;
}

}  // namespace datafiles
