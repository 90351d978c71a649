// The bets the permutations of a number add to the ticket in progress: every triple the number
// expands to, each through the sale-limit check, with what was not sold in full noted in `unsold`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/permutations.h"
#include "sales/limitcheck.h"
#include "sales/salestate.h"

namespace betmodes {

// What the permutation dialogue hands to the generation.
struct Permutation {
  std::string lottery = "   ";  // code, 3 characters
  std::string sign = " ";       // " " for a lottery without signs, else the chosen sign code
  rt::Money fullAmount;          // the amount typed
  config::TypedNumber number;   // digit count and digit text ("0123" keeps its zero)
  char kind = 'N';              // 'N' Normal, 'M' Morochos, 'A' both; anything else adds nothing
};

// One generated three-digit number, once under each of `signs` (the sign the lottery's draw pays,
// sales/betsign.h: one, or the twelve for all signs): checked under the limits (as one amount for
// all bets, the sold amount read under that sign; the twelve as the sales screen checks all
// signs) for the full amount, the refusal or cut shown in the limit window and removed at once
// (no key wait), "No Hay -> nnn" or "Queda  -> nnnxR.RR" appended to st.unsold, and a bet of mode
// "3" appended to the ticket (st.position one further) when the amount it may take is above 0. Sets
// st.layOff, st.limit, st.sold from the check.
void addPermutedBet(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check, const Permutation& p,
                    const std::vector<std::string>& signs, const std::string& number);

// The three orders t[pos1]t[pos2]t[pos3], t[pos1]t[pos3]t[pos2], t[pos3]t[pos1]t[pos2]
// of the three-digit text `t` (pos1 < pos2 the doubled digit's positions), each added as above;
// when `_cnum` is 3 it then ends the permutation (endPermutation).
void addDoubledDigitOrders(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                           const Permutation& p, const std::vector<std::string>& signs, const std::string& t,
                           int pos1, int pos2, int _cnum);

// The generation: the signs its bets take (none: a 2-second word, no bet, and the end);
// "Espere ..." at row 12, column 23; a three-digit number with a doubled digit
// gives its three orders; otherwise the six orders of every Normal entry (kind N or A), then the
// three orders of every Morochos entry (kind M or A). A digit count without a table adds nothing.
// Always ends with endPermutation.
void generatePermutations(shell::Session& s, sales::SalesState& st, const Permutation& p);

// The end of a permutation: the cursor to the free position (pageToFreePosition), the bet list repainted
// (repaintBets, which also removes the dialogue), and the current lottery st.lottery set to `lottery`.
void endPermutation(shell::Session& s, sales::SalesState& st, const std::string& lottery);

}  // namespace betmodes
