// The draw results screen ("Calcular premios", menu option 24): draw date, lottery, sign,
// the three winning numbers and the list flag; the sales check, the manager's re-run with its
// reset, the winning-number records and the prize computation.
#pragma once

namespace shell {
struct Session;
}

namespace prizes {

// The screen until Esc in the date field (or a re-run refused to a user who is not the
// manager). All tables are closed when it returns.
void enterDrawResults(shell::Session& s);

// Opens the screen's tables shared in their areas (area::...) with their index files, MTOTALES
// ordered by MTOTALE2.NTX; false when an open was given up.
bool openResultTables(shell::Session& s);

}  // namespace prizes
