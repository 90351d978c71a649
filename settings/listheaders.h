// "Cambiar nombre de agencia en lista" (513): the two header lines the number lists print in
// place of the agency name, edited in the agency record.
#pragma once
#include "shell/session.h"

namespace settings {

void editListHeaders(shell::Session& s);

}  // namespace settings
