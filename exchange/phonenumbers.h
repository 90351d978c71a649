// The screen of the receiving phone numbers (option code 515): the table TELEFONO
// listed eleven rows at a time, Enter changes the highlighted record, Ins adds one.
#pragma once
#include "shell/session.h"

namespace exchange {

void editPhoneNumbers(shell::Session& s);

}  // namespace exchange
