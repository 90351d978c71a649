// The phone guide: the manager's list of names and phone numbers (GUIA_TEL) in the generic pick
// list, with the address of the highlighted entry on the two rows below the list.
#pragma once
#include "runtime/expr/functions.h"
#include "shell/session.h"

namespace shell {

// Runs the guide when the user type is "GERENTE" and does nothing otherwise: GUIA_TEL opened
// shared in the selected work area with GUIA_TE1 (names, the order) and GUIA_TE2 (numbers), the
// window "GUIA TELEFONICA" and the pick list until Esc (Del deletes the entry under the bar);
// then every table is closed. The colour in force at the call is in force again afterwards.
void showPhoneGuide(Session& s);

// The functions the guide's column and action texts call, beside the standard ones:
// DIREC(value) writes DIRECCION1 and DIRECCION2 of the current record of the selected work area
// at rows 21 and 22 from column 10 in the current colour, puts the cursor back and returns the
// value unchanged; GUIAS() does nothing and gives an empty text. The registry keeps `s`.
rt::expr::Functions guideFunctions(Session& s);

}  // namespace shell
