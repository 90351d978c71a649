// "Compactación de archivos": the temporary files erased, the work table of a terminal without an
// id emptied, and every table of the data directory packed with its index files built again.
#pragma once
#include "shell/session.h"

namespace datafiles {

// Holds every table ("*.DBF", the temporary ones aside) for exclusive use and checks that no one
// has a temporary file or a catalogue index file of those tables open; when another terminal has
// one open, the in-use message names it and nothing is changed. Otherwise: erases "TEMP0*.*" then
// "LISTA0*.*", empties TEMPORAL, and for each table in listing order shows the window "Espere"
// (8, 20, 11, 60) with "Compactando " and the file name at row 10, column 22, removes its deleted
// records and builds its catalogue index files again. The whole screen is restored at the end,
// no table stays open, and opens that name no mode are shared again.
void compactTables(shell::Session& s);

}  // namespace datafiles
