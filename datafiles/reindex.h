// "Re-Indizar archivos": every index file of the data directory erased and the catalogue's built
// again from the tables.
#pragma once
#include "shell/session.h"

namespace datafiles {

// Holds every table of the catalogue that exists for exclusive use and checks that no one has an
// index file ("*.NTX") open; when another terminal has one open, the in-use message names it and
// nothing is erased or built. Otherwise erases every "*.NTX" file in listing order and builds the
// whole catalogue again under the progress windows of the index check (checkIndexesAtStartup),
// erasing the power-off marker at the end. Leaves no table open.
void rebuildAllIndexes(shell::Session& s);

}  // namespace datafiles
