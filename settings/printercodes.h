// The language a printer code text may use: text literals, CHR of a whole number 0 to 255, and
// "+" joining them. Nothing else is ever evaluated from a set-up string or a printer-model record.
#pragma once
#include <string_view>

namespace settings {

// True for a blank text (nothing is sent) and for a text of the language above
// ("CHR(27)+'@'", "CHR(18)", "'A' + CHR( 0 )"); false for anything else (other functions,
// variables, operators, unbalanced quotes, CHR beyond 255).
bool isPrinterCode(std::string_view text);

}  // namespace settings
