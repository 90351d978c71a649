// The builder of one transfer file, asked for a lottery code on row 16 of the send
// screen, from the day's sold amounts of that lottery.
#pragma once
#include <string>

#include "exchange/sendstate.h"
#include "runtime/value/date.h"
#include "shell/session.h"

namespace exchange {

// The key prefix of NUM_JUGA.NTX for a day, sales list "2" and a lottery: DTOC(date) + "2" + code.
std::string soldKeyPrefix(rt::Date day, const std::string& lottery);

// Asks the lottery code at (16, 37) until Esc, a known code with sales on st.fechax ("NO HAY
// JUGADA" otherwise), and builds its transfer file: the summary record first, then one record
// per game mode and number in index order with the amounts of every sign added, then the
// summary filled. The running total shows at (16, 42). Needs the send screen's work areas
// (LOTERIAS, NUM_JUGA, the template). Afterwards the screen is as it was; the new file's name is
// added to st.listas. True when a file was built; false after Esc or when the file could not be
// made (said in a window).
bool buildTransferFile(shell::Session& s, SendState& st);

}  // namespace exchange
