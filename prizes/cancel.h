// Cancelling a ticket (option code 27, "Eliminar ticket"): the cancellation password, a serial, the
// owner, closing-time and issued-list checks, the ticket's lines shown and, on confirmation, the
// sold amounts given back, the lines deleted and the cancellation recorded.
#pragma once
#include "shell/session.h"

namespace prizes {

// The screen; one ticket per visit. Work areas as cancelareas.h gives them.
void cancelTicketOnScreen(shell::Session& s);

}  // namespace prizes
