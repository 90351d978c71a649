// The state of the sales screen while it runs: the ticket in progress, the entry under the
// cursor, the page, and the variables its entry steps share; plus the fixed work areas of its tables.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/screen/colour.h"
#include "runtime/value/money.h"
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

// Where the next pass of the entry loop takes up the entry. A step that sends the seller back says
// how much of what the entry shows is taken again without asking; the loop reads it once, at the
// top of the next pass, and a refusal on the way leaves the seller at the lottery field.
enum class Resume {
  AtLottery,  // the lottery field waits for the seller
  AtNumber,   // the lottery shown is taken (its checks run again) and the number field waits
  Default,    // the lottery offered by default is taken as if typed over what the field showed,
              // and the number field waits
  BetAgain,   // the bet under the cursor goes through its checks again as it stands: the lottery
              // and the number shown are taken, and the first prompt after the number too
  Print,      // the lottery shown is taken, then the ticket is printed as F2 at the number field does
};

// The first prompt after the number under Resume::BetAgain takes the value it shows (the run's
// amount, the sign menu's option, or else the amount); every later prompt asks the seller.
class ShownAnswer {
 public:
  explicit ShownAnswer(bool given) : given_(given) {}
  // True once, for the first prompt that asks it while the answer is given.
  bool take() { return std::exchange(given_, false); }

 private:
  bool given_;
};

// The empty frame as drawFrame drew it last, without the date, the time and the serial, and what
// its cells were drawn from (the height, the colours and frames of the settings, the colours in
// force before it): the next frame drawn from the same is these cells put back.
struct KeptFrame {
  std::string drawnFrom;   // empty: none kept
  rt::ColourSet before;    // the colours in force before the frame
  std::string cells;       // Screen::saveAll pairs
  rt::ColourSet after;     // the colours in force after it
  int cursorRow = 0;       // the cursor after it
  int cursorCol = 0;
};

// Everything the screen loop and its entry steps share by name. One object per visit of the
// screen, owned by runSalesScreen and handed to every step it calls.
struct SalesState {
  // --- the ticket in progress: its bets in the order of entry
  std::vector<shell::Bet> ticket;

  // --- the entry under the cursor
  std::string lottery = "   ";          // lottery code
  std::string mode = " ";               // game mode ("3" triple, "2" terminal)
  std::string number = "   ";           // number text as the 3-character field holds it
  rt::Money amount = rt::Money::ofCents(10);
  std::string betSign = " ";            // sign of the bet under the cursor, kept when the entry replaces it
  std::string previousLottery = "   ";  // lottery the lottery field showed before its last read

  // --- cursor and page
  int position = 1;        // cursor position, 1 .. bets+1 (bets+1 is the free position)
  int pageTop = 1;         // position in the page's first cell (1 + a multiple of betsPerPage)
  int betsPerPage = 60;    // 60, 75, 150, 185 for 25, 28, 43, 50 rows
  int bottomRow = 24;      // bottom row of the screen: 24, 27, 42, 49
  int row = 5;             // row of the cursor cell, 5 .. bottomRow-8
  int column = 2;          // column of the cursor cell: 2, 17, 32, 47, 62 (beyond 62: page full)
  std::string emptyScreen; // the empty sales screen (Screen::saveAll pairs), restored before repaints
  KeptFrame keptFrame;     // the frame's cells but for its date, time and serial (drawFrame)

  // --- sign entry
  int signOption = 0;              // last option of the sign menu, 0 .. 13
  std::string chosenSign = "0";    // sign code chosen for the entry (" ", "1".."9", "A".."C"; "D" all signs)
  std::string signName;            // name of the last sign chosen
  bool namedNumbers = false;       // the entry's lottery and mode have number names and signs

  // --- limit checks
  bool layOff = false;    // lay-off flag (LIMITA_CUP) of the entry's lottery
  rt::Money limit;        // limit found for the bet
  rt::Money sold;         // sold amount, first reading
  rt::Money soldAgain;    // sold amount, read again before the bet joins

  // --- the rest of the screen
  std::vector<std::string> unsold;  // what the permutation mode left unsold
  rt::Money total;                  // ticket total (a run counts ten times)
  std::string defaultLottery = "   ";  // default lottery chosen at opening
  double serial = 0;                // next serial
  bool journalToEnd = false;        // the last ticket printed, its journal not yet ended (settleLastTicket)
  bool issuedLists = false;         // ILISTAS.DBF exists (open in area::ILISTAS)
  TicketTexts texts;                // for the printed tickets
  BetModes modes;                   // the bet-entry modes of F1, F3, F7, Ctrl-F1, Ctrl-F2
  Resume resume = Resume::AtLottery;  // where the next pass of the loop takes up the entry

  int bets() const { return static_cast<int>(ticket.size()); }
  bool atFree() const { return position > bets(); }
};

// ---- entry steps of the loop, implemented in numberentry.cpp / amountentry.cpp / runcheck.cpp
// The loop calls them after the lottery field was accepted and its checks passed:
//   int key = readNumber(s, st);              // the number field read
//   ... the screen dispatches `key` (Esc, Up, F-keys, PgUp/PgDn) ...
//   switch (settleNumber(s, st, shown)) {     // the number checked and settled
//     case NumberOutcome::Restart: break;     // loop starts again where st.resume says
//     case NumberOutcome::Amount: enterAmount(s, st, shown); break;
//     case NumberOutcome::JoinRun: joinBet(s, st); break;
//   }
// Mended behaviours the entry keeps:
//  - after the lottery pick list, `number` is emptied (three blanks): a "V" is never part of a
//    number, so the seller types the number afresh at the number field;
//  - the amount field's validity refuses an amount below zero (and any fraction of a cent);
//  - a blocked number on an entry that replaces an existing bet resumes at the number field with
//    the number shown, so it is not tested again and again unaided.

enum class NumberOutcome {
  Restart,  // the number was dropped or sold (series): the loop starts again
  Amount,   // a number without "*": go on with the amount entry
  JoinRun,  // a run that stays one bet: join the ticket at once
};

// The number field read: the "ATENCION" window of `unsold`, the number field at (row, column+4)
// and the lottery pick list after a "V". Returns the key that ended the last field read.
int readNumber(shell::Session& s, SalesState& st);

// The number field left with `key` without being read (the entry resumed past it): its cell shows
// st.number as readNumber leaves it. Returns `key`.
int passNumber(shell::Session& s, SalesState& st, int key);

// The number typed (st.number) checked and settled: too short, runs and series, blocked number, game mode, sign.
// A dropped number sets st.resume. `shown` answers the first prompt when the bet is checked again.
NumberOutcome settleNumber(shell::Session& s, SalesState& st, ShownAnswer& shown);

// Amount entry with the entry-time sale-limit check; joins the bet (or sells all signs) or
// refuses it; always ends with the loop starting again. F2 in the amount field, once the bet has
// joined, resumes with Resume::Print: the ticket is then printed as by F2 at the number field. Up
// resumes with Resume::BetAgain. `shown` may answer the amount field without asking.
void enterAmount(shell::Session& s, SalesState& st, ShownAnswer& shown);

// The entry joins the ticket (appended at the free position, else replaces bet i), totals
// shown, the loop resumes at the number field, cursor advanced (new page repainted when the page
// was full).
void joinBet(shell::Session& s, SalesState& st);

// The run limit check: true when the run may stay one bet; then st.amount holds the common amount.
// Overwrites st.layOff, st.limit, st.sold. `sign` is the sign code the sold amounts are read
// under (" " where the lottery and mode have no signs).
bool passesRunCheck(shell::Session& s, SalesState& st, const std::string& lottery, const std::string& mode,
                    const std::string& run, rt::Money amount, const std::string& sign);

}  // namespace sales
