// The sign menu "Seleccione El Signo": the thirteen names of a number's DESC_NUM record offered as
// light-bar prompts, used by the number entry and the permutations.
#pragma once
#include <array>
#include <string>

#include "sales/salestate.h"

namespace sales {

using SignNames = std::array<std::string, 13>;

// The names NOMB01 … NOMB13 of the DESC_NUM record (area::DESC_NUM) of `lottery` (3 characters),
// `mode` and the number `value`; false when there is no such record.
bool signNames(shell::Session& s, const std::string& lottery, const std::string& mode, int value, SignNames& names);

// The menu in a window at rows 19 to 24, columns 5 to 79: names 1 to 6 on row 21 and 7 to 12 on
// row 22 at columns 12, 22 … 62, name 13 on row 23; the bar starts on `start`, the screen is put
// back. The option chosen (1 … 13), or 0 for Esc; st.signOption takes it.
int signMenu(shell::Session& s, SalesState& st, const SignNames& names, int start, const char* procedure);

}  // namespace sales
