// "Definir parametros de operación": the game modes of each lottery (TIPOLOTE) with, for modes
// whose numbers carry names and signs, the seeding of their per-number rows and the names browser.
#pragma once
#include "shell/session.h"

namespace config {

// The screen of main-menu option 12. Opens BS_NUMER (area 6, BS_NUME2 then BS_NUMER), LOTERIAS
// (area 1), TIPOLOTE (area 2) and DESC_NUM (area 3) shared, adds and changes game modes one lottery
// at a time until Esc at the lottery code, then closes every table.
void editGameModes(shell::Session& s);

}  // namespace config
