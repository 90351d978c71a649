// The error window of the screens: a message of one or two lines in a window titled "E r r o r"
// over the screen, until a key or a few seconds, and the screen as it was.
#pragma once
#include <string>

#include "shell/session.h"

namespace shell {

// The screen saved, a window at rows 10 to 15, columns 20 to 60 titled "E r r o r" in colvauxi,
// `text` at row 13 from `column`, `line2` (when not empty) at row 14 from `column2`, colvent set,
// a key wait of `seconds` (0 waits for a key; a key ends it sooner), the screen restored.
void showErrorWindow(Session& s, const std::string& text, int column, const std::string& line2, int column2,
                     double seconds);

// The same window until a key, saying so: `text` at row 12 and `line2` (when not empty) at row 13,
// "Pulse una tecla." at row 14, each centred in the window.
void showErrorUntilKey(Session& s, const std::string& text, const std::string& line2 = {});

// The column from which `text` stands centred in the error window (columns 21 to 59).
int errorWindowCentre(const std::string& text);

}  // namespace shell
