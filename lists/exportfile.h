// The export table of the amount-filtered list (its third destination, " Archivo "): the name
// asked and kept in ARCHIVO.MEM, and the day's sales of the lottery written into a table with the
// field list of PLUVESKA.
#pragma once
#include <string>

#include "lists/listcontext.h"
#include "lists/listentry.h"
#include "lists/listfiles.h"
#include "shell/session.h"

namespace lists {

// Asks the export name (offered from ARCHIVO.MEM) until it is one an export may take, confirming
// the replacement of an existing file; saves it to ARCHIVO.MEM and puts it in c.exportName.
// Esc: Back.
Third askExportName(shell::Session& s, ListContext& c);

// Writes today's sales of the lottery, every game mode, one record per mode and number, into the
// export table. Needs A:ENGVEN; without it (or without sales) no table is made.
void exportNumbers(shell::Session& s, ListContext& c, ListFiles& files);

}  // namespace lists
