// The cash line-item editor "Tabla de Renglones" (option code 210): the list of line items with
// Ins to add one and Enter to change the highlighted one.
#pragma once
#include "shell/session.h"

namespace cash {

// Opens TAB_RENG shared in the selected work area (TCODIGO, TDESCRIP); an empty table starts in
// the entry line. Codes are unique (a duplicate gets "Este código ya existe" when adding, the bell
// when changing); descriptions are never blank; types are "I" or "G". Every write is locked,
// committed and unlocked at once. Closes every table when it ends (Esc).
void editLineItems(shell::Session& s);

}  // namespace cash
