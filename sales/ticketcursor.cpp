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
  st.pageTop = ticketGrid(st).pageStart(st.bets()) + 1;
  return st.bets() + 1;
}

// Positions outside 1 to the bet count, the free one included, blank only the number; lottery,
// mode, amount and sign keep their last values, so a new bet starts from the previous one's entry.
void takeEntryAt(SalesState& st) {
  if (st.position > st.bets() || st.position < 1) {
    st.number = "   ";
    return;
  }
  const shell::Bet& bet = st.ticket[static_cast<size_t>(st.position - 1)];
  st.lottery = bet.lottery;
  st.mode = bet.mode;
  st.number = bet.number;
  st.amount = bet.amount;
  st.betSign = bet.sign;
}

namespace {

// The grid counts from zero, while position and pageTop count from one.
CellGrid::Cursor cursorOf(const SalesState& st) { return {st.position - 1, st.pageTop - 1}; }

void placeCursor(SalesState& st, const CellGrid& grid) {
  const CellGrid::Cell cell = grid.cell(st.pageTop - 1, st.position - 1);
  st.row = cell.row;
  st.column = cell.column;
}

// The grid's move for `key` applied to st.position and st.pageTop.
CellGrid::Move moveOnGrid(SalesState& st, const CellGrid& grid, int key) {
  CellGrid::Cursor cursor = cursorOf(st);
  // grid.key moves `cursor` in place; both parts are copied back one-based below.
  const CellGrid::Move move = grid.key(key, cursor, st.bets());
  st.position = cursor.current + 1;
  st.pageTop = cursor.first + 1;
  return move;
}

}  // namespace

CellGrid ticketGrid(const SalesState& st) { return CellGrid({5, st.betsPerPage / 5, 2, 5, 15}); }

std::string pageIndicator(const SalesState& st) { return ticketGrid(st).indicator(cursorOf(st), st.bets()); }

void moveCursor(shell::Session& s, SalesState& st, int key) {
  const CellGrid grid = ticketGrid(st);
  const CellGrid::Move move = moveOnGrid(st, grid, key);
  // No move: the entry, the page and the screen position stay as they were.
  if (move == CellGrid::Move::None) return;
  takeEntryAt(st);
  if (move == CellGrid::Move::Page) repaintBets(s, st);
  // Down also places the cursor after a page move, so advancing past the last cell of a page lands
  // on the new page's cell.
  if (move == CellGrid::Move::Cell || key == rt::key::Down) placeCursor(st, grid);
}

void advanceCursor(shell::Session& s, SalesState& st) { moveCursor(s, st, rt::key::Down); }

void settleCursor(SalesState& st) {
  const CellGrid grid = ticketGrid(st);
  // A column beyond the first page's last cell is pulled back to that cell, and the entry there is
  // reloaded.
  const CellGrid::Cell last = grid.cell(0, grid.perPage() - 1);
  if (st.column > last.column) {
    st.row = last.row;
    st.column = last.column;
    takeEntryAt(st);
  }
  if (st.atFree()) st.number = "   ";
}

void deleteBet(shell::Session& s, SalesState& st) {
  // The cell is blanked even when the position holds no bet; only a position in range erases one.
  s.t.screen().write(st.row, st.column, std::string(20, ' '));
  if (st.position >= 1 && st.position <= st.bets()) {
    st.ticket.erase(st.ticket.begin() + (st.position - 1));
  }
  showFreePosition(s, st);
}

void showFreePosition(shell::Session& s, SalesState& st) {
  st.position = pageToFreePosition(st);
  repaintBets(s, st);
}

void startTicket(SalesState& st) {
  st.ticket.clear();
  st.betSign = " ";
  st.lottery = "   ";
  st.mode = " ";
  // A new ticket's default amount is ten cents; row 5, column 2 is the first cell.
  st.amount = rt::Money::ofCents(10);
  st.number = "   ";
  st.row = 5;
  st.column = 2;
  st.position = 1;
  st.pageTop = 1;
}

}  // namespace sales
