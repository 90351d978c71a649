// The serial entry the payment and cancellation screens share: the "Nº :" box, the 8-digit field
// with its check, the serial shown again with leading zeros, and the double beep of a refusal.
#pragma once
#include <string_view>

#include "shell/beeps.h"
#include "shell/session.h"

namespace prizes {

// The single-line box at rows 6 to 8, columns 30 to 50 in colbvent, then "Nº :" at (7, 34) in
// colvent (which stays current).
void drawSerialBox(shell::Session& s);

// Reads the serial at (7, 39) under "99999999", asked again until it is above 0, with `enter` (what
// Enter does with it) on the key line. False for Esc. Otherwise the serial is written again there as
// 8 digits with leading zeros in colrvent.
bool readSerial(shell::Session& s, double& ser, std::string_view enter);

}  // namespace prizes
