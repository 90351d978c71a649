// "Colores del Sistema" (51): the colour set of the display kind in use edited over a live
// preview and stored in the colour table LOTERIA.CLR.
#pragma once
#include <string>
#include <vector>

#include "shell/session.h"

namespace settings {

void editColours(shell::Session& s);

// The pairs the editor steps through: for each background code, each foreground code on it
// (256 on a colour display, 20 on a monochrome one).
std::vector<std::string> colourPairs(bool colourDisplay);

}  // namespace settings
