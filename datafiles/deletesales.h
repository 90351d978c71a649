// "Eliminar listas": the stored tickets, ticket lines, sold amounts and cancellations dated up to a
// chosen date are marked deleted, and the index files of the sales tables built again.
#pragma once
#include "runtime/value/date.h"
#include "shell/session.h"

namespace datafiles {

// The screen: the window "Eliminar listas" (8, 20, 16, 60); the cancellation password when one is
// stored ("Clave :", a wrong one leaves silently); "Hasta la fecha :" (Esc leaves); the
// confirmation; "Espere por favor ..." and deleteSalesUpTo(). Ends with every table closed and work
// area 1 selected, except after a wrong password or Esc, which leave at once.
void deleteOldSales(shell::Session& s);

// Marks deleted, each table held for exclusive use: SERIALES, DETASERI and NUM_JUGA records whose
// FECHA is on or before `upTo` (in record order; then their index files are built again),
// TICKELIM records by FECHA_ELIM and NUM_ELIM records by FECHA (in the order of their index files,
// which stay open and follow). The ticket with the highest serial keeps its SERIALES record, so
// that serials are never given again (see deletesales.cpp). Tables that do not exist are passed
// over; an empty date selects nothing. When another terminal has one of the tables or their index
// files open, the in-use message names it and nothing is changed; false then (and after a damaged
// table or index given up in the error box, also with nothing changed).
bool deleteSalesUpTo(shell::Session& s, rt::Date upTo);

}  // namespace datafiles
