// Number texts of printed pages and receipts: the offset that centres a text, the amount with
// thousands separators, and the page count of a list.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value/money.h"

namespace shell {

// Columns to leave before `text` so that it stands centred in `width`: (width − length) / 2 with
// the fraction cut toward zero (negative for a text two or more characters wider than `width`).
int centringOffset(std::string_view text, int width);

// A whole, non-negative amount right-aligned in nine columns with "." as thousands separator
// ("    1.000"; 9 to 11 characters; ten or more digits are returned as the digits alone). An
// amount with cents keeps its whole part grouped the same way and adds "," and the two decimals,
// its digits, comma and decimals standing right-aligned in nine columns ("  1.234,50").
std::string groupedAmount(rt::Money amount);

// The amount right-aligned in `width` positions with `decimals` places (rounded, halves away from
// zero); an amount too wide for them is written in full, never as asterisks.
std::string widenedAmount(rt::Money amount, int width, int decimals);
// The same of a number that is no amount (a count, a number of days).
std::string widenedNumber(double number, int width, int decimals);

// The number of pages of `lines` at `perPage` a page, as text without blanks ("3" for 101 at 50,
// "0" for none). A page size of 0 or less gives "0".
std::string pageCountText(double lines, double perPage);

}  // namespace shell
