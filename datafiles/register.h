// How the program's entry point reaches the data-file jobs: the index check by name and the three
// items of the maintenance menu by option code.
#pragma once
#include "shell/registry.h"

namespace datafiles {

// Registers the procedure "INDICES" and the screens 41 (COMPACTA, "Compactación de archivos"),
// 42 (RE_INDEX, "Re-Indizar archivos") and 44 (CIERRE, "Eliminar listas").
void registerDataFiles(shell::Registry& reg);

}  // namespace datafiles
