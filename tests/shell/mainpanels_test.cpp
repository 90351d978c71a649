// The agency panel and the results panel of the main screen, drawn from the tables and read back
// cell by cell.
#include "shell/mainpanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"

namespace {

using menutest::attrOf;
using menutest::MenuFixture;

// rep builds a run of n copies of c for frame and padding expectations.
std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }
rt::Value T(const std::string& s) { return rt::Value::text(s); }
rt::Value N(double n) { return rt::Value::number(n); }
rt::Value D(rt::Date d) { return rt::Value::date(d); }

void setAgency(MenuFixture& f, const std::string& name1, const std::string& name2) {
  // Opened exclusive so zap can empty the table. The table is then closed, and one record is
  // appended, so the panel reads exactly these two names.
  f.s.t.use("AGENCIA", rt::OpenMode::Exclusive);
  f.s.t.areas().current().zap();
  f.s.t.areas().closeAll();
  f.append("AGENCIA", {{"NOMBRE1", T(name1)}, {"NOMBRE2", T(name2)}}, false);
}

// Checks every column from first to last inclusive.
void expectAttrs(MenuFixture& f, int row, int first, int last, uint8_t attr) {
  for (int c = first; c <= last; ++c) EXPECT_EQ(f.h.attr(row, c), attr) << "row " << row << " col " << c;
}

// --- agency panel

struct AgencyCase {
  const char* what;
  std::string taquilla;
  std::string nven;
  // Row of the bottom frame line.
  int bottom;
  int vendorRow;  // 0: none
  int boothRow;   // 0: none
  std::string vendorText;
};

TEST(AgencyPanel, RowsFollowTheBoothAndTheTerminal) {
  // Trace: with neither value the frame closes on row 6. A terminal adds row 6, "Vendedor Nº n",
  // and a booth takes the next row, so both give bottom 8. Values of blanks count as absent.
  const AgencyCase cases[] = {
      {"neither", "", "", 6, 0, 0, ""},
      {"blank values count as empty", "   ", "  ", 6, 0, 0, ""},
      {"terminal only", "", "1", 7, 6, 0, "Vendedor N\xa7 1"},
      {"both", "TAQUILLA 3", "12", 8, 6, 7, "Vendedor N\xa7 12"},
      {"booth only", "TAQUILLA 3", "", 7, 0, 6, ""},
  };
  MenuFixture f;
  for (const AgencyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared between cases so a longer frame from an earlier case cannot leave rows behind.
    f.s.t.screen().clearAll();
    f.s.g.taquilla = c.taquilla;
    f.s.g.nven = c.nven;
    shell::drawAgencyPanel(f.s);
    const int b = c.bottom;
    // Block frame: full blocks at the corners and sides, half blocks along top and bottom.
    EXPECT_EQ(f.h.text(3, 52, 24), "\xdb" + rep('\xdf', 22) + "\xdb");
    EXPECT_EQ(f.h.text(b, 52, 24), "\xdb" + rep('\xdc', 22) + "\xdb");
    for (int r = 4; r < b; ++r) {
      EXPECT_EQ(f.h.text(r, 52, 1), "\xdb");
      EXPECT_EQ(f.h.text(r, 75, 1), "\xdb");
    }
    EXPECT_EQ(f.h.text(4, 54, 19), "AGENCIA DE LOTERIAS");
    expectAttrs(f, 4, 53, 74, attrOf("W/B"));
    expectAttrs(f, 3, 52, 75, attrOf("BG+/B"));
    if (c.vendorRow) {
      EXPECT_EQ(f.h.text(c.vendorRow, 54, static_cast<int>(c.vendorText.size())), c.vendorText);
    }
    if (c.boothRow) {
      EXPECT_EQ(f.h.text(c.boothRow, 54, 10), "TAQUILLA 3");
    }
    // The shadow: two columns on a 25-row screen, and the row below.
    for (int r = 4; r <= b; ++r) {
      EXPECT_EQ(f.h.attr(r, 76), rt::kShadowAttr);
      EXPECT_EQ(f.h.attr(r, 77), rt::kShadowAttr);
    }
    expectAttrs(f, b + 1, 54, 77, rt::kShadowAttr);
    EXPECT_NE(f.h.attr(b + 2, 60), rt::kShadowAttr);
  }
  // The panel leaves area 1 closed after reading the agency.
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

TEST(AgencyPanel, ALongTerminalIdShowsTwentyCharactersOverTheFrame) {
  MenuFixture f;
  // "Vendedor Nº " is 12 characters; the id is cut to 20, giving 32. From column 54 only 26 fit
  // before column 80, so the text ends at N.
  f.s.g.nven = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  shell::drawAgencyPanel(f.s);
  // 32 characters from column 54: cut at the screen's edge, over the frame and its shadow.
  EXPECT_EQ(f.h.text(6, 54, 26), "Vendedor N\xa7 ABCDEFGHIJKLMN");
  // The text overwrites the shadow column in the window colour.
  EXPECT_EQ(f.h.attr(6, 77), attrOf("W/B"));
  // Its markup is removed like the names'.
  f.s.t.screen().clearAll();
  // The brackets are stripped, leaving "7".
  f.s.g.nven = "[7]";
  shell::drawAgencyPanel(f.s);
  EXPECT_EQ(f.h.text(6, 54, 15), "Vendedor N\xa7 7  ");
}

TEST(AgencyPanel, OneColumnShadowOnATallerConsole) {
  rt::testing::HarnessOptions o;
  o.rows = 43;
  // On 43 rows the shadow is one column wide (76), and the row below reaches only column 76.
  MenuFixture f(o);
  f.s.g.nven = "1";
  shell::drawAgencyPanel(f.s);
  for (int r = 4; r <= 7; ++r) {
    EXPECT_EQ(f.h.attr(r, 76), rt::kShadowAttr) << r;
    EXPECT_NE(f.h.attr(r, 77), rt::kShadowAttr) << r;
  }
  expectAttrs(f, 8, 54, 76, rt::kShadowAttr);
  EXPECT_EQ(f.h.text(6, 54, 13), "Vendedor N\xa7 1");
}

TEST(AgencyPanel, NamesWithoutMarkupAndTrimmed) {
  MenuFixture f;
  // Markup is removed and blanks are trimmed, so the names start at column 54 with column 53
  // blank.
  setAgency(f, "  {GRAN} [AGENCIA]  ", "<(LA) SUERTE>");
  f.s.g.nven = "";
  shell::drawAgencyPanel(f.s);
  EXPECT_EQ(f.h.text(4, 53, 23), " GRAN AGENCIA" + rep(' ', 9) + "\xdb");
  EXPECT_EQ(f.h.text(5, 53, 23), " LA SUERTE" + rep(' ', 12) + "\xdb");
}

TEST(AgencyPanel, NoAgencyRecordLeavesTheLinesBlank) {
  MenuFixture f;
  // The AGENCIA table is emptied and closed, so the panel finds no record.
  f.s.t.use("AGENCIA", rt::OpenMode::Exclusive);
  f.s.t.areas().current().zap();
  f.s.t.areas().closeAll();
  f.s.g.nven = "1";
  shell::drawAgencyPanel(f.s);
  EXPECT_EQ(f.h.text(4, 53, 22), rep(' ', 22));
  EXPECT_EQ(f.h.text(5, 53, 22), rep(' ', 22));
  // One blank follows the id.
  EXPECT_EQ(f.h.text(6, 54, 14), "Vendedor N\xa7 1 ");
}

// --- results panel

struct Lottery {
  const char* code;
  const char* name;
};

void addLotteries(MenuFixture& f, const std::vector<Lottery>& lotteries) {
  // One LOTERIAS record per entry, with code and name only.
  for (const Lottery& l : lotteries) f.append("LOTERIAS", {{"LOTERIA", T(l.code)}, {"NOMBRE", T(l.name)}});
}

// NO_LISTA is always "2" here. LUGAR gives the place, which orders the numbers of one lottery.
void addWinner(MenuFixture& f, rt::Date day, const char* code, int place, int number) {
  f.append("NGANADOR", {{"FECHA", D(day)}, {"NO_LISTA", T("2")}, {"LOTERIA", T(code)}, {"LUGAR", N(place)},
                        {"NUMERO", N(number)}});
}

TEST(ResultsPanel, TodaysNumbers) {
  MenuFixture f;
  const rt::Date today = f.h.clock().today();  // Friday 2 January 2026
  addLotteries(f, {{"ZUL", "ZULIA TARDE"}, {"CAR", "CARACAS DE LA NOCHE LARGA"}, {"ORO", "TRIPLE ORO"}});
  addWinner(f, today, "CAR", 1, 123);
  addWinner(f, today, "CAR", 2, 45);
  addWinner(f, today, "CAR", 3, 678);
  addWinner(f, today, "XXX", 1, 999);               // no such lottery: ignored
  addWinner(f, today.plusDays(-1), "ZUL", 1, 111);  // yesterday: not shown
  addWinner(f, today, "ZUL", 1, 7);
  shell::drawResultsPanel(f.s);

  // Box and heading.
  EXPECT_EQ(f.h.text(2, 1, 50), "\xda\xc4\xc4\xc4\xc4\xc4\xc4RESULTADOS DEL " "Viernes ,02/01/2026" + rep('\xc4', 8) + "\xbf");
  expectAttrs(f, 2, 8, 22, attrOf("W+/BG"));
  expectAttrs(f, 2, 23, 41, attrOf("W+/BG"));
  EXPECT_EQ(f.h.attr(2, 1), attrOf("BG+/R"));
  EXPECT_EQ(f.h.text(9, 1, 50), "\xc0" + rep('\xc4', 48) + "\xd9");
  // Lotteries in code order: name (14 characters) and "=", the numbers 16 columns on.
  EXPECT_EQ(f.h.text(3, 1, 50), "\xb3 CARACAS DE LA = 123,045,678" + rep(' ', 20) + "\xb3");
  EXPECT_EQ(f.h.text(4, 1, 50), "\xb3 TRIPLE ORO    =" + rep(' ', 32) + "\xb3");
  EXPECT_EQ(f.h.text(5, 1, 50), "\xb3 ZULIA TARDE   = 007" + rep(' ', 28) + "\xb3");
  // Box rows 3 to 8 take the box colour across all 50 columns, empty rows included.
  for (int r = 3; r <= 8; ++r) expectAttrs(f, r, 1, 50, attrOf("BG+/R"));
  // Nothing else is drawn: no shadow.
  EXPECT_NE(f.h.attr(10, 5), rt::kShadowAttr);
  // Both work areas used for the lotteries and the winners are closed afterwards.
  for (int a = 1; a <= 2; ++a) EXPECT_FALSE(f.s.t.areas().area(a).isOpen());
}

TEST(ResultsPanel, YesterdayWhileTodayHasNone) {
  MenuFixture f;
  const rt::Date today = f.h.clock().today();
  addLotteries(f, {{"CAR", "CARACAS"}, {"ZUL", "ZULIA"}});
  addWinner(f, today.plusDays(-1), "ZUL", 1, 321);
  shell::drawResultsPanel(f.s);
  // Today has no numbers, so the panel shows yesterday: the heading turns to Thursday, and ZUL
  // shows 321.
  EXPECT_EQ(f.h.text(2, 23, 18), "Jueves ,01/01/2026");
  EXPECT_EQ(f.h.text(3, 3, 20), "CARACAS       =     ");
  EXPECT_EQ(f.h.text(4, 3, 20), "ZULIA         = 321 ");
}

TEST(ResultsPanel, NoNumbersAtAll) {
  MenuFixture f;
  addLotteries(f, {{"CAR", "CARACAS"}});
  shell::drawResultsPanel(f.s);
  // With no numbers on either day, the heading still shows yesterday's date and every lottery is
  // blank.
  EXPECT_EQ(f.h.text(2, 23, 18), "Jueves ,01/01/2026");
  EXPECT_EQ(f.h.text(3, 3, 20), "CARACAS       =     ");
}

TEST(ResultsPanel, ColumnsOfSixLotteries) {
  MenuFixture f;
  std::vector<Lottery> lots;
  // Thirteen lotteries fill columns of six rows, rows 3 to 8: L01 to L06 at column 3, L07 to L12
  // at column 27, and L13 at column 51.
  static const char* codes[] = {"L01", "L02", "L03", "L04", "L05", "L06", "L07",
                                "L08", "L09", "L10", "L11", "L12", "L13"};
  for (const char* c : codes) lots.push_back({c, c});
  addLotteries(f, lots);
  const rt::Date today = f.h.clock().today();
  addWinner(f, today, "L01", 1, 123);
  addWinner(f, today, "L01", 2, 45);
  addWinner(f, today, "L01", 3, 789);
  addWinner(f, today, "L13", 1, 5);
  shell::drawResultsPanel(f.s);
  // The long result of the first column runs under the second column's name, which covers it.
  EXPECT_EQ(f.h.text(3, 3, 47), "L01" + rep(' ', 11) + "= 123,045,L07" + rep(' ', 11) + "=" + rep(' ', 8));
  EXPECT_EQ(f.h.text(4, 3, 47), "L02" + rep(' ', 11) + "=" + rep(' ', 9) + "L08" + rep(' ', 11) + "=" + rep(' ', 8));
  // L12 ends the second column on row 8.
  EXPECT_EQ(f.h.text(8, 27, 15), "L12" + rep(' ', 11) + "=");
  // The thirteenth lottery starts a third column at 51, outside the box.
  EXPECT_EQ(f.h.text(3, 51, 20), "L13" + rep(' ', 11) + "= 005 ");
  // Row 4 at column 51 is blank because L13 is the only lottery in the third column.
  EXPECT_EQ(f.h.text(4, 51, 15), rep(' ', 15));
}

}  // namespace
