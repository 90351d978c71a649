// The sales tables in their fixed work areas, the lotteries' closing flags recomputed at opening,
// and the day's closing of every lottery whose closing time has been reached.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "sales/salestate.h"

namespace sales {

// The current time in the closing-time convention as a sort key: IHORA of hh:mm followed by the
// "A" or "P" of the stored 12-hour time.
std::string currentTimeKey(const rt::Clock& clock);

// Every lottery's CERRADA becomes "S" when its closing time has passed (a blank one counts as
// passed), else "N"; each record under its lock (waited for), written and unlocked. The table is
// opened in the selected area and closed again. False when LOTERIAS could not be opened.
bool markClosedLotteries(shell::Session& s);

// OPEN_DBF: closes all tables and opens the sales tables shared in their fixed areas (area::...),
// the terminal's ticket work table exclusive, emptied and indexed on LOTERIA+TIPO+NUMERO; sets
// st.ser to the last serial plus one and st.ilistas to whether ILISTAS.DBF exists; appends an
// ILISTAS record ("CIERRE LOT", mode "3", today) for every lottery without one for today whose
// closing time has been reached. Area 1 is left selected. False when a table open was given up,
// or when the disk lacks the room for the work table's index or an ILISTAS record (then "Disco
// lleno: …" is said until a key; no sale is touched, and the lotteries not yet closed are closed
// at the next opening).
bool OPEN_DBF(shell::Session& s, SalesState& st);

// True when ILISTAS (open in area::ILISTAS) holds a record for today and `lottery`, any mode;
// false when ILISTAS.DBF does not exist.
bool issuedToday(shell::Session& s, const SalesState& st, const std::string& lottery);

}  // namespace sales
