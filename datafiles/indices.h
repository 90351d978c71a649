// The index check of every start-up: each index file of the catalogue that is missing, or that
// holds no index of its catalogue key (another index copied over it, a damaged header), is built,
// in catalogue order, under its progress window.
#pragma once
#include "datafiles/tablehold.h"
#include "shell/session.h"

namespace datafiles {

// The index check, run by name ("INDICES") once per start-up after the login. For every catalogue
// row whose table must exist or exists, and whose index file is missing or holds no index of the
// row's key text: the window "Creando archivos indice" (8, 5, 13, 75) with the row's line at row
// 11, column 7, the table opened for exclusive use, the file built (replacing the foreign one),
// every table closed. A sound file is never rebuilt. A table
// another terminal has open is named once in the in-use message and its rows are left for the next
// start-up; a missing or damaged table goes to the standard error box. At the end the power-off
// marker file (zorro) is erased. When nothing is missing nothing is drawn or opened.
void checkIndexesAtStartup(shell::Session& s);

// The building part of the check, for jobs that already hold the tables: rows whose table `hold`
// holds are built on the held work area (which stays open); any other row as checkIndexesAtStartup
// does, in a free work area closed after it. Nothing is erased.
void buildMissingIndexes(shell::Session& s, TableHold* hold);

}  // namespace datafiles
