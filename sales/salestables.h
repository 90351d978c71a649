// The sales tables in their fixed work areas, the lotteries' closing flags recomputed at opening,
// and the day's closing of every lottery whose closing time has been reached.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "sales/salestate.h"

namespace sales {

// The current time in the closing-time convention as a sort key: IHORA of hh:mm followed by "A" or
// "P" (hours 00 to 12 with "A").
std::string currentTimeKey(const rt::Clock& clock);

// Every lottery's CERRADA becomes "S" when its closing time has passed (a blank one counts as
// passed), else "N"; each record under its lock (waited for), written and unlocked. The table is
// opened in the selected area and closed again. False when LOTERIAS could not be opened.
bool markClosedLotteries(shell::Session& s);

// Closes all tables and opens the sales tables shared in their fixed areas (area::...;
// NGANADOR, for the look at today's draws before a store, only when its file exists), the
// terminal's ticket work table exclusive, emptied and indexed on LOTERIA+TIPO+NUMERO (its index
// built anew, and from then on never journalled nor forced to disk: a stop may leave it torn,
// the next opening builds it again); sets
// st.serial to the last serial plus one and st.issuedLists to whether ILISTAS.DBF exists; appends an
// ILISTAS record ("CIERRE LOT", mode "3", today) for every lottery without one for today whose
// closing time has been reached (written whole, under the closing gate after a second look that
// mends the index: never twice, even after a terminal stopped half-way through one). Area 1 is
// left selected. False when a table open was given up,
// or when the disk lacks the room for the work table's index or an ILISTAS record (then "Disco
// lleno: …" is said until a key; no sale is touched, and the lotteries not yet closed are closed
// at the next opening).
bool openSalesTables(shell::Session& s, SalesState& st);

// The sales tables made ready for the next ticket after a stored one (F2), as openSalesTables leaves
// them, without closing and opening again the tables that are open: every open area unlocked, its
// first index in control, at its top (a table that is open sees every other terminal's change as
// it is written); ILISTAS and NGANADOR opened when they were made since; st.serial the last serial
// plus one; the work table emptied when it holds records (its index follows); the closing pass of
// openSalesTables. Nothing is synced but a closing record. When an area is not open as openSalesTables left
// it, openSalesTables itself. False as openSalesTables.
bool readyForNextTicket(shell::Session& s, SalesState& st);

// True when ILISTAS (open in area::ILISTAS) holds a record for today and `lottery`, any mode;
// false when ILISTAS.DBF does not exist.
bool issuedToday(shell::Session& s, const SalesState& st, const std::string& lottery);

}  // namespace sales
