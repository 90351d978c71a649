// "Acciones" (516): the activity log of one date printed on the ticket printer, condensed.
#pragma once
#include "shell/session.h"

namespace settings {

void printActivityLog(shell::Session& s);

}  // namespace settings
