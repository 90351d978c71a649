// The " Modem " outlet of the send screen: the receiving phone numbers offered one at a time on
// row 19, and endProgramAfterDialChoice, which ends the program once one is chosen (nothing is
// dialled).
#pragma once
#include <string>
#include <vector>

#include "shell/session.h"

namespace exchange {

struct PhoneEntry {
  std::string numero;      // NUMERO, the text to dial
  std::string descripcio;  // DESCRIPCIO, the receiver
};

// Every record of TELEFONO in table order (none when the table is missing); the table is opened
// shared in the selected work area and every table is closed afterwards.
std::vector<PhoneEntry> readPhoneList(shell::Session& s);

// "Telef.:" at (19, 22) and one light-bar prompt per entry at (19, 30): the first 14 characters
// of the number, a blank, the first 14 of the description. The chosen entry (from 1), 0 for Esc
// or an empty list.
int choosePhone(shell::Session& s, const std::vector<PhoneEntry>& phones);

// Ends the program as every exit does (the exit record in the activity log, exit status 0).
[[noreturn]] void endProgramAfterDialChoice(shell::Session& s);

}  // namespace exchange
