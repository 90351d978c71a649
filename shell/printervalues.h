// What the printer settings may hold, wherever they come from (the set-up screen, a printer-model
// record, a settings file edited outside the program): printer code texts in the code language
// (text literals, CHR of a whole number 0 to 255, and "+" joining them), of which nothing else is
// ever evaluated, and the printer ports the program knows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// True for a blank text (nothing is sent) and for a text of the code language
// ("CHR(27)+'@'", "CHR(18)", "'A' + CHR( 0 )"); false for anything else (other functions,
// variables, operators, unbalanced quotes, CHR beyond 255).
bool isPrinterCode(std::string_view text);

// True for "LPT1", "LPT2", "COM1" and "COM2" (any case, blanks around and a trailing ":"
// ignored): the ports the printer sends to, through the machine's configured mapping when there
// is one. Any other name would be a file in the data directory.
bool isKnownPort(std::string_view port);

// Shows, over the screen and for a few seconds or until a key, which printer values of the
// settings file `file` were refused (`names`, such as "INIT_L01") and what was kept instead; the
// screen, the colour and the keys typed ahead are as they were when it returns.
void sayRefusedPrinterValues(Session& s, const std::string& file, const std::vector<std::string>& names);

}  // namespace shell
