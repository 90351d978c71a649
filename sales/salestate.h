// The state of the sales screen while it runs: the ticket in progress, the entry under the
// cursor, the page, and the variables its entry steps share; plus the fixed work areas of its tables.
#pragma once
#include <string>
#include <vector>

#include "sales/betmodetable.h"
#include "shell/bettexts.h"
#include "shell/salesareas.h"

namespace shell {
struct Session;
}

namespace sales {

// The work areas in which the sales screen opens its tables (every step relies on them).
namespace area = shell::salesarea;

// The ticket texts copied from the agency record when the screen opens (nom1 and nom2 go to the
// globals).
struct TicketTexts {
  std::string men1, men2, men3, men4, men5, men6;
  std::string lin1, lin2, lin3, lin4;
  std::string dir1, dir2;
};

// Everything the screen loop and its entry steps share by name. One object per visit of the
// screen, owned by runSalesScreen and handed to every step it calls.
struct SalesState {
  // --- the ticket in progress: its bets in the order of entry
  std::vector<shell::Bet> ticket;

  // --- the entry under the cursor
  std::string l = "   ";   // lottery code
  std::string t = " ";     // game mode ("3" triple, "2" terminal)
  std::string n = "   ";   // number text as the 3-character field holds it
  double b = 0.10;         // amount
  std::string s = " ";     // sign code (stored with a bet that replaces one)
  std::string _l = "   ";  // lottery the lottery field showed before its last read

  // --- cursor and page
  int i = 1;          // cursor position, 1 .. bets+1 (bets+1 is the free position)
  int num_top = 1;    // position in the page's first cell (1 + a multiple of maxnum)
  int maxnum = 60;    // bets per page: 60, 75, 150, 185 for 25, 28, 43, 50 rows
  int mr = 24;        // bottom row of the screen: 24, 27, 42, 49
  int linea = 5;      // row of the cursor cell, 5 .. mr-8
  int col = 2;        // column of the cursor cell: 2, 17, 32, 47, 62 (beyond 62: page full)
  std::string prog;   // the empty sales screen (Screen::saveAll pairs), restored before repaints

  // --- sign entry
  int OPC = 0;               // last option of the sign menu, 0 .. 13
  std::string VOPC = "0";    // sign code of the entry (" ", "1".."9", "A".."C", "D")
  std::string nombrex;       // name of the last sign chosen
  bool dnu = false;          // the entry's lottery and mode have number names and signs

  // --- limit checks
  bool des = false;    // lay-off flag (LIMITA_CUP) of the entry's lottery
  double max_b = 0;    // limit found for the bet
  double acum_b = 0;   // sold amount, first reading
  double acum_b2 = 0;  // sold amount, second reading

  // --- the rest of the screen
  std::vector<std::string> nohay;  // what the permutation mode left unsold
  double total_bs = 0;             // ticket total (a run counts ten times)
  std::string pl = "   ";          // default lottery chosen at opening
  double ser = 0;                  // next serial
  bool ilistas = false;            // ILISTAS.DBF exists (open in area::ILISTAS)
  TicketTexts texts;               // for the printed tickets
  BetModes modes;                  // the bet-entry modes of F1, F3, F7, Ctrl-F1, Ctrl-F2

  int bets() const { return static_cast<int>(ticket.size()); }
  bool atFree() const { return i > bets(); }
};

// ---- entry steps of the loop, implemented in numberentry.cpp / amountentry.cpp / runcheck.cpp
// The loop calls them after the lottery field was accepted and its checks passed:
//   int key = readNumber(s, st);              // the number field read
//   ... the screen dispatches `key` (Esc, Up, F-keys, PgUp/PgDn) ...
//   switch (settleNumber(s, st)) {            // the number checked and settled
//     case NumberOutcome::Restart: break;     // loop starts again (keys already put back)
//     case NumberOutcome::Amount: enterAmount(s, st); break;
//     case NumberOutcome::JoinRun: joinBet(s, st); break;
//   }
// Mended behaviours the entry keeps:
//  - after the lottery pick list, `n` is emptied (three blanks): a "V" is never part of a
//    number, so the seller types the number afresh at the number field;
//  - the amount field's validity refuses an amount below zero (and any fraction of a cent);
//  - a blocked number on an entry that replaces an existing bet puts back ONE Enter (the seller
//    is at the number field with the number shown), never two, so it does not repeat unaided.

enum class NumberOutcome {
  Restart,  // the number was dropped or sold (series): the loop starts again
  Amount,   // a number without "*": go on with the amount entry
  JoinRun,  // a run that stays one bet: join the ticket at once
};

// The number field read: the "ATENCION" window of `nohay`, the number field at (linea, col+4)
// and the lottery pick list after a "V". Returns the key that ended the last field read.
int readNumber(shell::Session& s, SalesState& st);

// The number typed (st.n) checked and settled: too short, runs and series, blocked number, game mode, sign.
NumberOutcome settleNumber(shell::Session& s, SalesState& st);

// Amount entry with the entry-time sale-limit check; joins the bet (or sells all signs) or
// refuses it; always ends with the loop starting again. F2 in the amount field, once the bet has
// joined, is put back behind the Enter: the ticket is then printed as by F2 at the number field.
void enterAmount(shell::Session& s, SalesState& st);

// The entry joins the ticket (appended at the free position, else replaces bet i), totals
// shown, one Enter put back, cursor advanced (new page repainted when the page was full).
void joinBet(shell::Session& s, SalesState& st);

// The run limit check: true when the run may stay one bet; then st.b holds the common amount.
// Overwrites st.des, st.max_b, st.acum_b. `sign` is the sign code the sold amounts are read
// under (" " where the lottery and mode have no signs).
bool passesRunCheck(shell::Session& s, SalesState& st, const std::string& lottery, const std::string& mode,
                    const std::string& run, double amount, const std::string& sign);

}  // namespace sales
