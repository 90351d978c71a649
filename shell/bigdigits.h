// Numbers drawn in big block digits three rows high (the day's total of the sales monitor).
#pragma once
#include <string_view>

#include "shell/session.h"

namespace shell {

// Draws the number right-aligned in `width` character positions from (row, col) on rows row to
// row + 2, each character as its glyph (blank and "1" 5 columns wide, the other digits 6; the
// last column of each glyph blank). The number's text has no leading blanks and is padded on the
// left to `width`; only its first `width` characters are drawn. A whole number shows no decimals,
// any other shows two, with a small point glyph; a minus sign has a glyph of its own. Drawn in the
// first pair of `colour`, or in the current colour when it is omitted (empty).
void drawBigNumber(Session& s, int row, int col, double number, int width, std::string_view colour = {});

}  // namespace shell
