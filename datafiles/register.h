// How the program's entry point reaches the data-file jobs: the index check by name and the three
// items of the maintenance menu by option code.
#pragma once
#include "shell/registry.h"

namespace datafiles {

// Registers the procedure "INDICES" (the index check) and the screens 41 ("Compactación de
// archivos"), 42 ("Re-Indizar archivos") and 44 ("Eliminar listas").
void registerDataFiles(shell::Registry& reg);

}  // namespace datafiles
