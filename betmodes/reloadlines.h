// The earlier ticket that Ctrl-F2 reloads: its lines read from DETASERI, the mapping of its
// lotteries to lotteries that sell now, and the carrying of the mapped lines into the ticket.
#pragma once
#include <string>
#include <vector>

#include "sales/salestate.h"

namespace betmodes {

// One line of the earlier ticket (Mlot, Mtip, Mnum, Mbss).
struct OldLine {
  std::string lot;  // lottery code, 3 characters
  std::string tip;  // game mode, 1 character
  std::string num;  // number text, 3 characters (a run keeps its "*")
  rt::Money bss;    // amount
  std::string sig = " ";  // sign code
};

// One row of the mapping table (sor1, sor2, mon3, mon2).
struct MapRow {
  std::string source;      // the earlier ticket's lottery
  std::string target;      // the lottery its lines go to
  rt::Money triples;       // amount for triples; 0 or less keeps each line's own
  rt::Money terminals;     // amount for terminals (any mode but "3"); likewise
};

// The lines of ticket `serial` in DETASERI (sales area 4, ordered by SERIAL), in index order;
// empty when the ticket has none. Reads without a lock; moves only that area's record pointer.
std::vector<OldLine> readOldLines(shell::Session& s, double serial);

// Each lottery of the lines once, in the order of its first line (sor).
std::vector<std::string> oldLotteries(const std::vector<OldLine>& lines);

// The lines whose lottery is the source of some row, each moved to the target of the first such
// row and given that row's amount for its mode when above 0; the others are left out.
std::vector<OldLine> mapLines(const std::vector<OldLine>& lines, const std::vector<MapRow>& rows);

// Appends the mapped lines to the ticket in progress, each under the sign its new lottery's draw
// pays (sales/betsign.h: none where it is drawn without signs, else the line's own, twelve bets
// for all signs; a line without one is left out with a 2-second word): a number through the
// sale-limit check (messages per bet, refused ones left out, cut ones with the rest), a run
// through passesRunCheck (refused ones left out silently); a bet whose amount is not above 0 never
// joins. Then the page of the free position is repainted (pageToFreePosition, repaintBets), st.position is the free
// position and st.lottery the lottery of the last line taken up (unchanged when there was none).
void carryLines(shell::Session& s, sales::SalesState& st, const std::vector<OldLine>& mapped);

}  // namespace betmodes
