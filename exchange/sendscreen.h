// The send-sales screen (option code 213): the agency's transfer files of the day with
// their totals, Ins to build one, Del to erase one, F2 to send them all through " Modem ",
// " Disco " or " Pendrive".
#pragma once
#include "shell/session.h"

namespace exchange {

// The screen. With an agency number that is not three digits it says so and leaves, having
// listed, erased and built nothing.
void sendSalesFiles(shell::Session& s);

}  // namespace exchange
