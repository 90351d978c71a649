// The bet list of the sales screen: the ticket's grid of cells (a CellGrid, which owns the cursor
// and paging keys and the page indicator), the page of cells drawn from the ticket in progress,
// the ticket's total and counters, and what the cursor's moves do to the entry.
#pragma once
#include <string>
#include <string_view>

#include "runtime/menus/cellgrid.h"
#include "sales/salestate.h"

namespace sales {

// Puts back the empty frame st.emptyScreen, paints the bets from st.pageTop on, cell by cell,
// and shows the totals. Leaves st.row/st.column on the cell after the last bet painted (st.column
// beyond 62 when the page is full). Ticket, position and pageTop unchanged.
void repaintBets(shell::Session& s, SalesState& st);

// After a check that may have changed the bets (an amount cut to what is left, the bets sorted):
// when the ticket differs from `before`, the page is painted again from them (repaintBets) with the entry
// keeping its cell, so that the screen shows what the ticket holds. Nothing is drawn otherwise.
void repaintChangedBets(shell::Session& s, SalesState& st, const std::vector<shell::Bet>& before);

// A bet's number as its cell shows it: a run as typed, any other number zero-padded to `digits`.
std::string cellNumber(const std::string& number, int digits);

// The number and sign of a bet of a lottery whose numbers carry names, in its cell at (row, col):
// the number right after the lottery code, then two letters of its sign ("Ar" … "Pi") before the
// amount's place. The same at the sale and at every repaint of the page.
void paintSignedNumber(shell::Session& s, int row, int col, const std::string& shown, const std::string& sign);

// Recomputes st.total and the counts (a run counts ten times; lotteries beginning
// with "\xa5" or "-N" count nowhere) and shows them.
void showTicketTotals(shell::Session& s, SalesState& st);

// The ticket's cells: five columns of st.betsPerPage / 5 rows from row 5, column 2, fifteen columns
// apart, st.betsPerPage bets a page.
rt::menus::CellGrid ticketGrid(const SalesState& st);

// The page of the cursor and the number of pages, each right-aligned in two, "/" between.
std::string pageIndicator(const SalesState& st);

// Sets pageTop to the first position of the page holding the free position; returns the
// free position (bets + 1).
int pageToFreePosition(SalesState& st);

// The entry becomes bet st.position (l, t, n, b, s taken from it); at the free position only n is
// emptied.
void takeEntryAt(SalesState& st);

// Up, Down, PgUp or PgDn over the ticket's cells: the cursor moves as the grid moves it (nothing
// at the edges), the entry becomes the bet under it (at the free position only n is emptied) and
// the cursor cell follows. A new page is painted (repaintBets): a page begun by Down puts the cursor
// on its first cell; after the others a full page leaves the cursor cell past the page, for the
// loop to settle on the last cell (settleCursor). Any other key does nothing.
void moveCursor(shell::Session& s, SalesState& st, int key);

// The cursor one cell down after a bet joined (Down).
void advanceCursor(shell::Session& s, SalesState& st);

// At the top of each pass of the entry loop: a cursor cell that repaintBets left past a full page goes
// onto the page's last cell, the entry becoming the bet at i; at the free position n is emptied.
void settleCursor(SalesState& st);

// F6: removes the bet at the cursor (nothing at the free position) and repaints the page of the
// free position, with the cursor there.
void deleteBet(shell::Session& s, SalesState& st);

// The cursor to the free position (pageToFreePosition) and the page that holds it painted (repaintBets):
// after bets joined or left the ticket other than one at the cursor, and at a new screen height.
void showFreePosition(shell::Session& s, SalesState& st);

// A new empty ticket: no bets, entry and cursor at their start values (betsPerPage, bottomRow kept).
void startTicket(SalesState& st);

}  // namespace sales
