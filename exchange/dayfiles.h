// This agency's transfer files of the screen's day in the data directory; every other
// transfer file there is erased on the way.
#pragma once
#include <string>
#include <vector>

#include "exchange/sendstate.h"
#include "shell/session.h"

namespace exchange {

// The names matching AT??????.DBF in the data directory, in the listing's order, whose agency
// (characters 3-5) is no_agencia and whose summary record has the date st.fechax. Files of
// another agency are erased unopened; this agency's files of another day (or that cannot be read
// as transfer files) are erased; a file another terminal holds alone is passed over. Uses work
// area 4 and leaves it closed. With an agency number that is not three digits nothing is listed
// and nothing erased.
std::vector<std::string> listTransferFiles(shell::Session& s, const SendState& st);

}  // namespace exchange
