// The error window of the exchange screens: a message of up to two lines over the screen until a
// key is pressed, then the screen and the colour as they were.
#pragma once
#include <string>

#include "shell/session.h"

namespace exchange {

// The window (10, 12, 15, 68) "E R R O R" in colvauxi with `first` at row 12 and `second` at
// row 13, from column 14; waits for a key.
void alert(shell::Session& s, const std::string& first, const std::string& second);

// The refusal of a send or a receipt when the agency number is not three digits: it names the
// value found, then says `nothingDone` ("No se env\xa1" "a nada.").
void badAgencyAlert(shell::Session& s, const std::string& nothingDone);

}  // namespace exchange
