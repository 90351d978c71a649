// The cursor over the ticket in progress: the entry under it, moving it cell by cell and page by
// page, deleting the bet under it, and starting a new ticket.
#include "sales/betlist.h"

#include <string>

#include "shell/session.h"

namespace sales {

int CALC_TOP_I(SalesState& st) {
  st.num_top = st.bets() / st.maxnum * st.maxnum + 1;
  return st.bets() + 1;
}

void takeEntryAt(SalesState& st) {
  if (st.i > st.bets() || st.i < 1) {
    st.n = "   ";
    return;
  }
  const shell::Bet& bet = st.ticket[static_cast<size_t>(st.i - 1)];
  st.l = bet.lottery;
  st.t = bet.mode;
  st.n = bet.number;
  st.b = bet.amount;
  st.s = bet.sign;
}

void advanceCursor(shell::Session& s, SalesState& st) {
  ++st.i;
  takeEntryAt(st);
  ++st.linea;
  if (st.linea > st.mr - 8) {
    st.linea = 5;
    st.col += 15;
    if (st.col > 62) {
      st.num_top = st.i;
      REPANT(s, st);
      st.col = 2;
      st.linea = 5;
      st.i = st.num_top;
    }
  }
}

void cursorDown(shell::Session& s, SalesState& st) {
  if (st.atFree()) return;
  advanceCursor(s, st);
}

void cursorUp(shell::Session& s, SalesState& st) {
  if (st.i <= 1) {
    st.num_top = 1;
    return;
  }
  --st.i;
  takeEntryAt(st);
  --st.linea;
  if (st.linea < 5) {
    st.linea = st.mr - 8;
    st.col -= 15;
    if (st.col < 2) {
      st.col = 62;
      st.num_top = st.i - st.maxnum + 1;
      if (st.num_top < 1) st.num_top = 1;
      REPANT(s, st);
    }
  }
}

void deleteBet(shell::Session& s, SalesState& st) {
  s.t.screen().write(st.linea, st.col, std::string(20, ' '));
  if (st.i >= 1 && st.i <= st.bets()) {
    st.ticket.erase(st.ticket.begin() + (st.i - 1));
  }
  showFreePosition(s, st);
}

void showFreePosition(shell::Session& s, SalesState& st) {
  st.i = CALC_TOP_I(st);
  REPANT(s, st);
  st.i = st.bets() + 1;
}

void startTicket(SalesState& st) {
  st.ticket.clear();
  st.s = " ";
  st.l = "   ";
  st.t = " ";
  st.b = 0.10;
  st.n = "   ";
  st.linea = 5;
  st.col = 2;
  st.i = 1;
  st.num_top = 1;
}

}  // namespace sales
