// The three text functions that stored index keys call by name (zero-padded numbers, sortable
// dates, sortable opening and closing times); the shell calls these same functions.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value/date.h"

namespace rt::expr {

// The number as the platform writes it (with `decimals` places, leading blanks removed), left-padded
// with "0" to `width`; a longer text is returned whole. NTOS(7,3) = "007", NTOS(-5,3) = "0-5".
std::string NTOS(double number, int width, int decimals = 0);

// The date as "yyyymmdd"; eight blanks for the empty date.
std::string DTON(Date date);

// An opening or closing time "hh:mmA" as its sort key: character 6 followed by characters 1 to 5
// ("01:30P" gives "P01:30"); six blanks give six blanks.
std::string IHORA(std::string_view time);

}  // namespace rt::expr
