// Building missing index files of the catalogue: the two that start-up builds before the login
// (user types and activity log), and those the shell opens, built after the login when the
// data-files subsystem's index check INDICES is not registered.
#pragma once
#include <string>

#include "shell/session.h"

namespace shell {

// Opens `table` for exclusive use in the selected work area, builds the index file `index` (".NTX"
// added) over it with the key text `key`, and closes every table. False when the open was given up
// in the error box (nothing built).
bool buildIndexFile(Session& s, const std::string& table, const std::string& index, const std::string& key);

// Start-up's own index files: for USUARIOS and then ACCIONES, when the table exists and its index
// file does not, the window "Creando archivos indice" with the table's line and the build. The last
// window stays on the screen.
void buildStartupIndexes(Session& s);

// The shell's own index files, for a program without the data-files subsystem (whose INDICES
// builds the whole catalogue): every missing index file that the shell opens is built under its
// progress window: LOTERIAS.NTX and NGANADOR.NTX always (their tables must exist), USUARIOS.NTX and
// ACCIONES.NTX when their tables exist; then the power-off marker file (zorro) is erased.
void buildOwnIndexes(Session& s);

}  // namespace shell
