// The cursor over the ticket in progress: the grid of its cells, the entry under the cursor, the
// cursor moved by the grid's keys, the page indicator, deleting the bet under the cursor, and
// starting a new ticket.
#include "sales/betlist.h"

#include <string>

#include "runtime/keys/keys.h"
#include "shell/session.h"

namespace sales {

using rt::menus::CellGrid;

int pageToFreePosition(SalesState& st) {
  st.num_top = ticketGrid(st).pageStart(st.bets()) + 1;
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

namespace {

CellGrid::Cursor cursorOf(const SalesState& st) { return {st.i - 1, st.num_top - 1}; }

void placeCursor(SalesState& st, const CellGrid& grid) {
  const CellGrid::Cell cell = grid.cell(st.num_top - 1, st.i - 1);
  st.linea = cell.row;
  st.col = cell.column;
}

// The grid's move for `key` applied to st.i and st.num_top.
CellGrid::Move moveOnGrid(SalesState& st, const CellGrid& grid, int key) {
  CellGrid::Cursor cursor = cursorOf(st);
  const CellGrid::Move move = grid.key(key, cursor, st.bets());
  st.i = cursor.current + 1;
  st.num_top = cursor.first + 1;
  return move;
}

}  // namespace

CellGrid ticketGrid(const SalesState& st) { return CellGrid({5, st.maxnum / 5, 2, 5, 15}); }

std::string pageIndicator(const SalesState& st) { return ticketGrid(st).indicator(cursorOf(st), st.bets()); }

bool pageTicketUp(SalesState& st) {
  return moveOnGrid(st, ticketGrid(st), rt::key::PgUp) != CellGrid::Move::None;
}

bool pageTicketDown(SalesState& st) {
  return moveOnGrid(st, ticketGrid(st), rt::key::PgDn) != CellGrid::Move::None;
}

void moveCursor(shell::Session& s, SalesState& st, int key) {
  const CellGrid grid = ticketGrid(st);
  const CellGrid::Move move = moveOnGrid(st, grid, key);
  if (move == CellGrid::Move::None) return;
  takeEntryAt(st);
  if (move == CellGrid::Move::Page) repaintBets(s, st);
  if (move == CellGrid::Move::Cell || key == rt::key::Down) placeCursor(st, grid);
}

void advanceCursor(shell::Session& s, SalesState& st) { moveCursor(s, st, rt::key::Down); }

void settleCursor(SalesState& st) {
  const CellGrid grid = ticketGrid(st);
  const CellGrid::Cell last = grid.cell(0, grid.perPage() - 1);
  if (st.col > last.column) {
    st.linea = last.row;
    st.col = last.column;
    takeEntryAt(st);
  }
  if (st.atFree()) st.n = "   ";
}

void deleteBet(shell::Session& s, SalesState& st) {
  s.t.screen().write(st.linea, st.col, std::string(20, ' '));
  if (st.i >= 1 && st.i <= st.bets()) {
    st.ticket.erase(st.ticket.begin() + (st.i - 1));
  }
  showFreePosition(s, st);
}

void showFreePosition(shell::Session& s, SalesState& st) {
  st.i = pageToFreePosition(st);
  repaintBets(s, st);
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
