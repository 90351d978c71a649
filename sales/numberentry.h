// Number and sign entry of the sales screen: the number field, the lottery pick list, runs and
// series, blocked numbers, the game mode and the sign menu. readNumber and settleNumber (the two
// halves the entry loop calls) are declared in salestate.h.
#pragma once
#include <string>
#include <string_view>

#include "dictionary/codes.h"
#include "runtime/value/date.h"
#include "sales/salestate.h"

namespace sales {

// The sign code of sign-menu option k (1 … 13): "1" … "9", "A", "B", "C", "D"; " " otherwise.
using dictionary::signCode;

// The game mode of a number text: its length without leading and trailing blanks, as one digit.
std::string modeOf(std::string_view number);

// True when BLOQUEO (area::BLOQUEO) holds, for `lottery`, the number `value` on `today`; searched
// from the first record.
bool blockedToday(shell::Session& s, const std::string& lottery, int value, rt::Date today);

}  // namespace sales
