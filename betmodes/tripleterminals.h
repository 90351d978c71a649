// F3 of the sales screen: one amount asked, then a terminal bet on the last two digits of every
// triple of the ticket in progress, in the triple's lottery and sign, through the sale-limit check.
#pragma once
#include <string>
#include <string_view>

namespace shell {
struct Session;
}
namespace sales {
struct SalesState;
}

namespace betmodes {

// With bets in the ticket, the window "Terminales de triples" asks an amount over st.amount.
// Esc restores the screen and changes nothing else. Any other end appends, after all existing
// bets and in the order of their triples, the terminal of each triple that passes the limit
// check (cut ones take the rest) and that the ticket does not hold yet, under the sign the
// lottery's draw pays (sales/betsign.h: the triple's where it is drawn with signs, none
// where it is not; a triple without one gives no terminal, with a 2-second word); then the
// page of the free
// position is repainted, st.position is the free position and st.lottery the lottery of the last bet visited.
// st.amount keeps the amount typed. Writes no table. With an empty ticket it returns at once.
void addTripleTerminals(shell::Session& s, sales::SalesState& st);

// The terminal text of a triple's number text: its second and third characters and a blank
// ("123" gives "23 ", "12*" the run "2* ", "*23" the plain "23 ").
std::string terminalOf(std::string_view triple);

}  // namespace betmodes
