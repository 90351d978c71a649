// "Diseño del Ticket": the fifteen texts every ticket prints (the agency record of AGENCIA) over a
// preview drawn like a ticket, and the ticket type (TIP_TICK.MEM), switched with Tab.
#pragma once
#include "shell/registry.h"
#include "shell/session.h"

namespace config {

// Option code 14. Loads the ticket type (2 without TIP_TICK.MEM), binds Tab to switchTicketType, opens
// AGENCIA shared and edits the fifteen texts one at a time (Enter/Down on, Up back; past the last
// or before the first "Es correcto ?"). Sí writes the first record (appended on an empty table),
// sets nom1, nom2 and taquilla and saves TIP_TICK.MEM; No writes nothing; Esc at a text closes every
// table and writes nothing. Tab is released on every way out.
void editTicketDesign(shell::Session& s);

// The Tab handler: the ticket type goes 1 -> 2 and anything else -> 1, and the preview's sample
// rows are drawn again for it.
void switchTicketType(shell::Session& s);

}  // namespace config
