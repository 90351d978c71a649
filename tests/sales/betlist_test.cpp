// The frame in its four heights, the page of bets, the totals and counters, paging, the cursor
// moves over the cells and deleting a bet.
#include <gtest/gtest.h>

#include "screenfixture.h"

using namespace rt::literals;

namespace salestest {
namespace {

// One screen height to test: the harness row count, and the bottomRow and betsPerPage the frame is
// expected to derive from it. For example, 25 lines give bottomRow 24 and 60 bets per page.
struct Height {
  int lines;
  int mr;
  int maxnum;
};

class FrameHeights : public ::testing::TestWithParam<Height> {};

TEST_P(FrameHeights, DrawsTheFrameForTheScreenHeight) {
  const Height hgt = GetParam();
  rt::testing::HarnessOptions o;
  o.rows = hgt.lines;
  SalesScreen w(o);
  w.openScreen();
  EXPECT_EQ(w.st.bottomRow, hgt.mr);
  EXPECT_EQ(w.st.betsPerPage, hgt.maxnum);
  // The lower frame rows are placed relative to mr. With 25 lines mr is 24, so the border runs
  // down rows 5 to 16, its end mark is on row 17, the totals are on row 18 and the key help is on
  // rows 19 to 23.
  const int mr = hgt.mr;
  EXPECT_NE(w.row(0).find("Vender Loter\xa1" "a"), std::string::npos);
  EXPECT_EQ(w.at(2, 3, 7), "Fecha :");
  EXPECT_EQ(w.at(2, 11, 27), "Viernes, 02 de Ene de 2026 ");
  EXPECT_EQ(w.at(2, 40, 16), "Hora :  09:00:00");
  EXPECT_EQ(w.at(1, 58, 8), "P\xa0gina :");
  EXPECT_EQ(w.at(2, 58, 17), "Serial : 00000001");
  EXPECT_EQ(w.at(3, 3, 12), "N\xa7 triples :");
  EXPECT_EQ(w.at(4, 2, 15), "Lot\xb3 N\xa3m \xb3 Bs \xba");
  // Every bet row from 5 to mr - 8 carries the border at column 16. With mr 24 that is twelve
  // rows, which matches mr - 12 cells per column in the Paging test.
  for (int r = 5; r <= mr - 8; ++r) EXPECT_EQ(w.at(r, 16, 1), "\xba") << r;
  EXPECT_EQ(w.at(mr - 7, 16, 1), "\xd0");
  EXPECT_EQ(w.at(mr - 6, 3, 11), "Acumulado :");
  EXPECT_EQ(w.at(mr - 6, 23, 12), "Disponible :");
  EXPECT_EQ(w.at(mr - 6, 51, 7), "Total =");
  EXPECT_EQ(w.at(mr - 5, 3, 29), "F1 Repetir n\xa3m. por otra lot.");
  EXPECT_EQ(w.at(mr - 1, 3, 26), "Ctrl-F1 Cambiar de loteria");
  EXPECT_EQ(w.at(mr - 2, 41, 30), "F8 (Salvar Num) (Ver Loterias)");
  EXPECT_EQ(w.at(mr - 1, 41, 22), "Ctrl-F2 Repetir ticket");
  // The state's emptyScreen must equal the whole screen as it stands right after openScreen, so
  // nothing but the frame has been drawn yet.
  EXPECT_EQ(w.st.emptyScreen, w.s.t.screen().saveAll());
}

INSTANTIATE_TEST_SUITE_P(Lines, FrameHeights,
                         ::testing::Values(Height{25, 24, 60}, Height{28, 27, 75}, Height{43, 42, 150},
                                           Height{50, 49, 185}));

// The 100 bets fit on one page of 150, so pageTop stays 1 after the redraw and the cursor goes to
// the free position 101.
TEST(Frame, ChoosingTheLinesRedrawsAtTheLastPage) {
  SalesScreen w;
  w.openScreen();
  w.fill(100);
  w.st.position = 1;
  w.st.pageTop = 1;
  w.harness().press({rt::key::Right, rt::key::Right, rt::key::Enter});  // " 43 "
  // A true result means a height was chosen and the frame redrawn; the Esc test below gets false.
  EXPECT_TRUE(sales::drawSalesFrame(w.s, w.st, true));
  EXPECT_EQ(w.s.t.screen().rows(), 43);
  EXPECT_EQ(w.st.betsPerPage, 150);
  EXPECT_EQ(w.st.bottomRow, 42);
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.st.position, 101);
  // Position 101 is cell 100 from zero. With 30 rows per column (mr 42 - 12) that is column 3, row
  // 10, so screen row 5 + 10 = 15 and column 2 + 3 * 15 = 47.
  EXPECT_EQ(w.st.row, 15);
  EXPECT_EQ(w.st.column, 47);
  // Bet index 99 is cell 99: column 3, row 9, so row 14. fill numbers each bet by its index, hence
  // "099".
  EXPECT_EQ(w.at(14, 47, 14), "AAA 099   1.00");
}

TEST(Frame, EscInTheChoiceOfLinesChangesNothing) {
  SalesScreen w;
  w.openScreen();
  const std::string before = w.s.t.screen().saveAll();
  w.harness().press(rt::key::Esc);
  // Esc leaves the screen exactly as saved and keeps the 25-line layout of 60 bets per page.
  EXPECT_FALSE(sales::drawSalesFrame(w.s, w.st, true));
  EXPECT_EQ(w.s.t.screen().saveAll(), before);
  EXPECT_EQ(w.st.betsPerPage, 60);
}

TEST(BetList, TotalsCountRunsTenTimesAndSkipForeignLotteries) {
  SalesScreen w;
  w.openScreen();
  // Appends straight to the ticket, bypassing entry checks. Every bet gets mode "3" and a blank
  // sign.
  auto bet = [&](const std::string& lot, const std::string& num, double amount) {
    w.st.ticket.push_back({lot, "3", num, rt::Money::nearest(amount), " "});
  };
  bet("AAA", "12*", 1.00);
  bet("AAA", "123", 1.00);
  bet("AAA", "45 ", 0.50);
  bet("\xa5XX", "999", 7.00);
  bet("-NX", "998", 7.00);
  sales::showTicketTotals(w.s, w.st);
  // The run "12*" counts ten times: 10 × 1.00 + 1.00 + 0.50 = 11.50. The last two bets add
  // nothing.
  EXPECT_EQ(w.st.total, 11.50_bs);
  // The total ends at column 65 of row 18, which is mr - 6 for 25 lines.
  EXPECT_EQ(w.at(18, 60, 6), " 11.50");
  EXPECT_EQ(w.at(3, 14, 4), "   1");
  EXPECT_EQ(w.at(3, 37, 4), "   1");
  EXPECT_EQ(w.at(3, 59, 3), "  1");
}

// A total too wide for "999.99" is shown in full, ending where the narrow one ends, over the blanks
// after "Total =" and never as asterisks.
TEST(BetList, TotalsTooWideForTheirPictureAreShownInFull) {
  struct Case {
    std::vector<double> amounts;  // runs "1*3" of these amounts (each counts ten times)
    const char* shown;            // columns 58 to 69 of the total's row
  };
  // 99.99 × 10 = 999.90 fits the picture. 100.00 × 10 = 1000.00 takes one more column to the left.
  // Eleven runs of 999.99 give 109998.90, which starts at column 58 and reaches column 66, short
  // of "Bs." at 70.
  const Case cases[] = {
      {{99.99}, "  999.90    "},
      {{100.00}, " 1000.00    "},
      {{999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99},
       "109998.90   "},
  };
  for (const Case& c : cases) {
    // A fresh screen for each case, so one case's ticket never adds to the next total.
    SalesScreen w;
    w.openScreen();
    for (double amount : c.amounts) {
      w.st.ticket.push_back({"AAA", "3", "1*3", rt::Money::nearest(amount), " "});
    }
    sales::showTicketTotals(w.s, w.st);
    EXPECT_EQ(w.at(18, 51, 7), "Total =");
    EXPECT_EQ(w.at(18, 58, 12), c.shown);
    EXPECT_EQ(w.at(18, 70, 3), "Bs.");
  }
}

TEST(BetList, NumbersShowWithTheModesDigitsAndNamedNumbersShowTheirSign) {
  SalesScreen w;
  w.mode("AAA", "2");
  w.lottery("ZOD");
  w.mode("ZOD", "3", true);
  w.openScreen();
  w.st.ticket = {{"AAA", "3", "007", 1_bs, " "}, {"AAA", "2", "05 ", 2_bs, " "}, {"ZOD", "3", "123", 3_bs, "1"},
                 {"QQQ", "3", "  7", 4_bs, " "}};
  sales::repaintBets(w.s, w.st);
  EXPECT_EQ(w.at(5, 2, 14), "AAA 007   1.00");
  EXPECT_EQ(w.at(6, 2, 14), "AAA 05    2.00");
  EXPECT_EQ(w.at(7, 2, 14), "ZOD123Ar  3.00");  // the number and two letters of its sign
  EXPECT_EQ(w.at(8, 2, 14), "QQQ 7     4.00");  // no game mode: the digits alone
  // After four bets the repaint leaves the cursor on the next empty cell: row 9, column 2.
  EXPECT_EQ(w.st.row, 9);
  EXPECT_EQ(w.st.column, 2);
  // Replacing the ticket and repainting rewrites rows 5 and 6 from scratch.
  w.st.ticket = {{"ZOD", "3", "123", 1_bs, "C"}, {"ZOD", "3", "124", 1_bs, " "}};
  sales::repaintBets(w.s, w.st);
  EXPECT_EQ(w.at(5, 2, 14), "ZOD123Pi  1.00");
  EXPECT_EQ(w.at(6, 2, 14), "ZOD124    1.00");  // no sign: its place stays empty
}

// Holds a ticket size, a cursor position i, and the page indicator text expected for them.
struct PageCase {
  int bets;
  int i;
  const char* pagina;
};

TEST(BetList, PageIndicator) {
  // Pages count the free position too, with 60 per page. 59 bets with the cursor on 60 still fit
  // one page. 60 bets open a second page even with the cursor on 1. 700 bets make 701 positions,
  // which is 12 pages.
  const PageCase cases[] = {{0, 1, " 1/ 1"}, {59, 60, " 1/ 1"}, {60, 61, " 2/ 2"}, {60, 1, " 1/ 2"},
                            {120, 61, " 2/ 3"}, {700, 700, "12/12"}};
  SalesScreen w;
  w.openScreen();
  for (const PageCase& c : cases) {
    // The same screen serves every case, so the ticket is restarted first.
    sales::startTicket(w.st);
    w.st.ticket.assign(static_cast<size_t>(c.bets), {"AAA", "3", "123", 1.0_bs, " "});
    w.st.position = c.i;
    EXPECT_EQ(sales::pageIndicator(w.st), c.pagina) << c.bets << " " << c.i;
  }
}

TEST(BetList, CalcTopIPointsAtThePageOfTheFreePosition) {
  // Each case is {bets, expected pageTop, returned position}. For example, 130 bets give free
  // position 131, which lies on the page starting at 121.
  const int cases[][3] = {{0, 1, 1}, {59, 1, 60}, {60, 61, 61}, {130, 121, 131}};
  SalesScreen w;
  w.openScreen();
  for (const auto& c : cases) {
    w.st.ticket.assign(static_cast<size_t>(c[0]), {"AAA", "3", "123", 1.0_bs, " "});
    EXPECT_EQ(sales::pageToFreePosition(w.st), c[2]);
    EXPECT_EQ(w.st.pageTop, c[1]);
  }
}

// Paging across full pages: 120 bets at 60 (25 lines) and 370 at 185 (50 lines).
class Paging : public ::testing::TestWithParam<Height> {};

TEST_P(Paging, PagesDownAndUpAcrossFullPages) {
  const Height hgt = GetParam();
  rt::testing::HarnessOptions o;
  o.rows = hgt.lines;
  SalesScreen w(o);
  w.openScreen();
  const int per = hgt.maxnum;
  // Cells per column: 12 for 25 lines. Five columns of 12 make the 60 bets of a page.
  const int rows = hgt.mr - 12;
  w.fill(2 * per);
  EXPECT_EQ(w.st.pageTop, 2 * per + 1);
  // Back to page 1.
  w.st.pageTop = 1;
  w.st.position = 1;
  sales::repaintBets(w.s, w.st);
  // After a full page the repaint's cell walk ends one column past the last, at row 5, column 77
  // (62 + 15).
  EXPECT_EQ(w.st.column, 77);
  EXPECT_EQ(w.st.row, 5);
  EXPECT_EQ(sales::pageIndicator(w.st), " 1/ 3");
  sales::moveCursor(w.s, w.st, rt::key::PgUp);  // nothing before the first page
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.st.position, 1);

  sales::moveCursor(w.s, w.st, rt::key::PgDn);
  EXPECT_EQ(w.st.pageTop, per + 1);
  // PgDn lands on the last bet of page 2, not its first.
  EXPECT_EQ(w.st.position, 2 * per);
  EXPECT_EQ(sales::pageIndicator(w.st), " 2/ 3");
  EXPECT_GT(w.st.column, 62);  // a full page: the loop puts the cursor on its last cell
  EXPECT_EQ(w.at(5, 2, 3), "AAA");
  // The last cell of page 2 is at row 5 + rows - 1, and its number field is at column 66. It holds
  // bet index 2 * per - 1, for example "119".
  EXPECT_EQ(w.at(5 + rows - 1, 66, 3), std::to_string(2 * per - 1));
  // The first cell of page 2 is bet index per, zero-padded to three digits: "060" for 60, "185"
  // for 185.
  EXPECT_EQ(w.at(5, 6, 3), std::to_string(per).insert(0, per < 100 ? "0" : ""));

  // The empty last page, the cursor on the free position at its first cell.
  sales::moveCursor(w.s, w.st, rt::key::PgDn);
  EXPECT_EQ(w.st.pageTop, 2 * per + 1);
  EXPECT_EQ(w.st.position, 2 * per + 1);
  EXPECT_EQ(w.st.row, 5);
  EXPECT_EQ(w.st.column, 2);
  EXPECT_EQ(sales::pageIndicator(w.st), " 3/ 3");
  sales::moveCursor(w.s, w.st, rt::key::PgDn);  // nothing past the last page
  EXPECT_EQ(w.st.pageTop, 2 * per + 1);
  EXPECT_EQ(w.st.position, 2 * per + 1);

  sales::moveCursor(w.s, w.st, rt::key::PgUp);
  EXPECT_EQ(w.st.pageTop, per + 1);
  // PgUp from the empty third page returns to the last bet of page 2.
  EXPECT_EQ(w.st.position, 2 * per);
  EXPECT_EQ(sales::pageIndicator(w.st), " 2/ 3");
}

INSTANTIATE_TEST_SUITE_P(Lines, Paging, ::testing::Values(Height{25, 24, 60}, Height{50, 49, 185}));

// Twelve bets of all the signs joined at bet 56 run past the page shown, the cursor left on the
// free position 68 of page 2: PgUp goes to page 1, never before the first bet.
TEST(Paging, PgUpFromAFreePositionPastThePageShownStaysInTheTicket) {
  SalesScreen w;
  w.openScreen();
  w.fill(55);
  // 55 plus 12 makes 67 bets, so the free position is 68, on page 2.
  for (int k = 0; k < 12; ++k) w.st.ticket.push_back({"AAA", "3", "100", 1.0_bs, " "});
  sales::repaintBets(w.s, w.st);
  w.st.position = w.st.bets() + 1;
  EXPECT_EQ(sales::pageIndicator(w.st), " 2/ 2");
  sales::moveCursor(w.s, w.st, rt::key::PgUp);
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.st.position, 60);
  // Position 60 is the last cell of page 1 (row 16, column 62). Bet index 59 is one of the twelve
  // pushed "100" bets.
  EXPECT_EQ(w.at(16, 62, 14), "AAA 100   1.00");
}

TEST(Cursor, JoiningTheSixtiethBetStartsAnEmptyPage) {
  SalesScreen w;
  w.openScreen();
  // Fifty-nine bets leave the cursor on free position 60, the last cell of page 1.
  w.fill(59);
  EXPECT_EQ(w.st.row, 16);
  EXPECT_EQ(w.st.column, 62);
  w.st.ticket.push_back({"AAA", "3", "059", 1_bs, " "});
  // The sixtieth bet fills page 1, so advancing opens page 2 at its first cell with a blank
  // number.
  sales::advanceCursor(w.s, w.st);
  EXPECT_EQ(w.st.pageTop, 61);
  EXPECT_EQ(w.st.position, 61);
  EXPECT_EQ(w.st.row, 5);
  EXPECT_EQ(w.st.column, 2);
  EXPECT_EQ(w.st.number, "   ");
  EXPECT_EQ(sales::pageIndicator(w.st), " 2/ 2");
  EXPECT_EQ(w.at(5, 2, 14), std::string(14, ' '));
}

TEST(Cursor, UpFromTheFirstCellOfAPageShowsThePreviousPage) {
  SalesScreen w;
  w.openScreen();
  w.fill(70);
  // The cursor on bet 61, the first cell of page 2.
  w.st.pageTop = 61;
  w.st.position = 61;
  sales::repaintBets(w.s, w.st);
  w.st.row = 5;
  w.st.column = 2;
  sales::takeEntryAt(w.st);
  sales::moveCursor(w.s, w.st, rt::key::Up);
  EXPECT_EQ(w.st.position, 60);
  EXPECT_EQ(w.st.pageTop, 1);
  // Position 60 is bet index 59, numbered "059".
  EXPECT_EQ(w.st.number, "059");
  EXPECT_GT(w.st.column, 62);  // the loop's page-change step puts it on row 16, column 62
  EXPECT_EQ(w.at(16, 66, 3), "059");
  // Up at the first bet changes nothing.
  w.st.position = 1;
  sales::moveCursor(w.s, w.st, rt::key::Up);
  EXPECT_EQ(w.st.position, 1);
}

TEST(Cursor, DownMovesOntoTheNextBetAndStopsAtTheFreePosition) {
  SalesScreen w;
  w.openScreen();
  w.fill(2);
  w.st.position = 1;
  w.st.row = 5;
  w.st.column = 2;
  // A distinct amount on the second bet shows that Down loads the target bet's amount, not the
  // current one.
  w.st.ticket[1].amount = 3.5_bs;
  sales::moveCursor(w.s, w.st, rt::key::Down);
  EXPECT_EQ(w.st.position, 2);
  EXPECT_EQ(w.st.number, "001");
  EXPECT_EQ(w.st.amount, 3.5_bs);
  EXPECT_EQ(w.st.row, 6);
  sales::moveCursor(w.s, w.st, rt::key::Down);
  EXPECT_EQ(w.st.position, 3);
  // Past the last bet the cursor reaches the free position. The number clears but the lottery is
  // kept.
  EXPECT_EQ(w.st.number, "   ");
  EXPECT_EQ(w.st.lottery, "AAA");
  // Down at the free position goes no further: position stays 3 and row stays 7.
  sales::moveCursor(w.s, w.st, rt::key::Down);
  EXPECT_EQ(w.st.position, 3);
  EXPECT_EQ(w.st.row, 7);
}

TEST(Cursor, DeletingABetMovesTheOthersUpAndTheCursorToTheFreePosition) {
  SalesScreen w;
  w.openScreen();
  w.fill(7);
  w.st.position = 5;
  w.st.row = 9;
  // Position 5 is bet index 4 ("004"). The later bets shift up one, so index 4 now holds "005".
  sales::deleteBet(w.s, w.st);
  EXPECT_EQ(w.st.bets(), 6);
  EXPECT_EQ(w.st.ticket[4].number, "005");
  EXPECT_EQ(w.st.ticket.size(), 6u);
  EXPECT_EQ(w.st.position, 7);
  // The cursor moves to the new free position 7, row 5 + 6 = 11, which is now blank.
  EXPECT_EQ(w.st.row, 11);
  EXPECT_EQ(w.at(9, 2, 14), "AAA 005   1.00");
  EXPECT_EQ(w.at(11, 2, 14), std::string(14, ' '));
  // At the free position nothing is deleted.
  sales::deleteBet(w.s, w.st);
  EXPECT_EQ(w.st.bets(), 6);
  EXPECT_EQ(w.st.position, 7);
}

}  // namespace
}  // namespace salestest
