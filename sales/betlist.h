// The bet list of the sales screen: the page of cells drawn from the ticket in progress, the
// ticket's total and counters, the page indicator, paging and the cursor moves over the cells.
#pragma once
#include <string>
#include <string_view>

#include "sales/salestate.h"

namespace sales {

// REPANT: puts back the empty frame st.prog, paints the bets from st.num_top on, cell by cell,
// and shows the totals. Leaves st.linea/st.col on the cell after the last bet painted (st.col
// beyond 62 when the page is full). Ticket, i and num_top unchanged.
void REPANT(shell::Session& s, SalesState& st);

// After a check that may have changed the bets (an amount cut to what is left, the bets sorted):
// when the ticket differs from `before`, the page is painted again from them (REPANT) with the entry
// keeping its cell, so that the screen shows what the ticket holds. Nothing is drawn otherwise.
void repaintChangedBets(shell::Session& s, SalesState& st, const std::vector<shell::Bet>& before);

// TOTAL_TICK: recomputes st.total_bs and the counts (a run counts ten times; lotteries beginning
// with "\xa5" or "-N" count nowhere) and shows them.
void TOTAL_TICK(shell::Session& s, SalesState& st);

// PAGINA: the page of the cursor and the number of pages, each right-aligned in two, "/" between.
std::string PAGINA(const SalesState& st);

// PAGEUP / PAGEDOWN: move the page and the cursor; false (nothing changed) at the edges. The
// caller repaints with REPANT when they return true.
bool PAGEUP(SalesState& st);
bool PAGEDOWN(SalesState& st);

// CALC_TOP_I: num_top := the first position of the page holding the free position; returns the
// free position (bets + 1).
int CALC_TOP_I(SalesState& st);

// The entry becomes bet st.i (l, t, n, b, s taken from it); at the free position only n is
// emptied.
void takeEntryAt(SalesState& st);

// The cursor moves one cell down (after a bet joined): i+1, the entry becomes bet i (at the free
// position only n is emptied), and a new page begins at i (repainted, cursor on its first cell)
// when the cursor leaves the page's last cell.
void advanceCursor(shell::Session& s, SalesState& st);

// Down in the lottery field: nothing at the free position, else advanceCursor.
void cursorDown(shell::Session& s, SalesState& st);

// Up in the lottery field: i-1, the entry follows; the previous page is repainted when the
// cursor leaves the page's first cell.
void cursorUp(shell::Session& s, SalesState& st);

// F6: removes the bet at the cursor (nothing at the free position) and repaints the page of the
// free position, with the cursor there.
void deleteBet(shell::Session& s, SalesState& st);

// The page of the free position painted (REPANT), with the cursor there: after bets left the ticket.
void showFreePosition(shell::Session& s, SalesState& st);

// A new empty ticket: no bets, entry and cursor at their start values (maxnum, mr kept).
void startTicket(SalesState& st);

}  // namespace sales
