// A printer-bound text as a screen view shows it: the words and the layout as they come out on
// paper, without the printer's control codes.
#pragma once
#include <string>
#include <string_view>

namespace shell {

// `text` without its printer control codes: every byte below 32 but the line ends (CR, LF) goes,
// and an ESC goes with the byte after it (ESC @, ESC E …). Such codes take no place on paper, so
// the columns stay as printed.
std::string withoutPrinterCodes(std::string_view text);

}  // namespace shell
