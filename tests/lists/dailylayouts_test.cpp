// The daily list printed in its three layouts on a fixture day, compared line by line with the
// layouts' positions: heads, cells, page breaks, column heights, totals and the commission.
#include <gtest/gtest.h>

#include "listfixture.h"
#include "lists/dailylistscreen.h"
#include "runtime/keys/keys.h"

namespace liststest {
namespace {

using rt::key::Enter;

const std::string kEq73(73, '=');
const std::string kHead5 = "| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.|";
const std::string kHead6 = "|===========|===========|===========|===========|===========|===========|";
const std::string kSO = "\x0e";

// Lottery AAA, triples without names, 10 % commission; a second lottery so that nothing is
// filled in by itself.
struct SixColumnDay : Lists {
  SixColumnDay() {
    lottery("AAA", "TRIPLE PRUEBA", 10);
    lottery("ZZZ", "OTRA", 0);
    mode("AAA", "3", "TRIPLES", 3);
    mode("ZZZ", "3", "TRIPLES", 3);
  }
  // Seller: lottery AAA, the first mode, the header texts as offered, printer.
  void printList() {
    type("AAA");
    press({Enter, Enter, Enter});
    type("I");
    ASSERT_TRUE(run(lists::showDailyList));
  }
};

TEST(DailyListSixColumns, SevenNumbersInColumnsOfTwoWithPageTotalsAndCommission) {
  SixColumnDay d;
  const double amounts[] = {5.00, 2.50, 0.00, 10.00, 1.25, 9.75, 3.00};
  for (int n = 1; n <= 7; ++n) d.sold("AAA", "3", n, " ", amounts[n - 1]);
  d.sold("AAA", "3", 1, " ", 0);                            // a duplicate row of 001 adds up into one
  d.sold("ZZZ", "3", 8, " ", 4.00);                         // another lottery
  d.sold("AAA", "3", 9, " ", 4.00, d.today().plusDays(-1));  // another day
  d.printList();

  const std::vector<Page> got = d.printed();
  ASSERT_EQ(got.size(), 1u);
  const Page expected = {
      line({{0, " "}, {4, "AGENCIA UNO"}, {32, "LISTA DE NUMEROS"}, {60, "Fecha : 02/01/2026"}}),
      line({{4, "CARACAS"}, {50, "Hora  : 09:00:00AM"}}),
      line({{4, "Pagina N\xa7 : 1 de 1"}, {33, "TRIPLE PRUEBA"}}),
      line({{4, std::string(20, ' ')}, {36, "TRIPLES"}, {55, kSO + std::string(20, ' ')}}),
      line({{4, kEq73}}),
      line({{4, kHead5}}),
      line({{4, kHead6}}),
      line({{4, "|001 x 5.00"}, {16, "|003 x  "}, {28, "|005 x 1.25"}, {40, "|007 x 3.00"}, {52, "|    x  "},
            {64, "|    x  "}, {76, "|"}}),
      line({{4, "|002 x 2.50"}, {16, "|004 x 10.00"}, {28, "|006 x 9.75"}, {40, "|    x  "}, {52, "|    x  "},
            {64, "|    x  "}, {76, "|"}}),
      line({{4, kEq73}}),
      line({{4, "| 8"}, {16, "| 10"}, {28, "| 11"}, {40, "| 3"}, {52, "| 0"}, {64, "| 0"}, {76, "|"}}),
      line({{4, kEq73}}),
      line({{16, "| Total Vendido ="}, {36, "      31.50"}, {64, "|"}}),
      line({{16, "|          10 % ="}, {36, "       3.15"}, {64, "|"}}),
      line({{16, "|    Restan Bs. ="}, {36, "      28.35"}, {64, "|"}}),
      line({{16, std::string(49, '=')}}),
  };
  ASSERT_EQ(got[0].size(), expected.size()) << d.harness().printed();
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[0][k], expected[k]) << "line " << k;

  // Printed in the six-column layout: the lottery is closed for the day.
  EXPECT_EQ(d.records("ILISTAS", {"FECHA", "HORA", "LOTERIA", "TIPO"}),
            (std::vector<std::string>{"FECHA=02/01/2026|HORA=09:00:00AM|LOTERIA=AAA|TIPO=3"}));
  // Nothing of the run is left in the directory.
  for (const std::string& f : d.files()) {
    EXPECT_NE(f.rfind("TEMP0", 0), 0u) << f;
    EXPECT_NE(f.rfind("LISTA0", 0), 0u) << f;
  }
}

// The commission is taken to the cent and the rest is what it leaves of the total: the two add up
// to the total also where the percentage falls on half a cent (10 % of 10.05 is 1.01, leaving 9.04).
TEST(DailyListSixColumns, CommissionAndRestAddUpToTheTotal) {
  struct Case {
    double sold;
    double percent;
    const char* total;
    const char* commission;
    const char* rest;
  };
  const Case cases[] = {
      {10.05, 10, "      10.05", "       1.01", "       9.04"}, {0.05, 10, "       0.05", "       0.01", "       0.04"},
      {0.25, 50, "       0.25", "       0.13", "       0.12"},  {33.33, 15, "      33.33", "       5.00", "      28.33"},
      {1000.00, 10, "   1,000.00", "     100.00", "     900.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sold);
    Lists d;
    d.lottery("AAA", "TRIPLE PRUEBA", c.percent);
    d.lottery("ZZZ", "OTRA", 0);
    d.mode("AAA", "3", "TRIPLES", 3);
    d.mode("ZZZ", "3", "TRIPLES", 3);
    d.sold("AAA", "3", 7, " ", c.sold);
    d.type("AAA");
    d.press({Enter, Enter, Enter});
    d.type("I");
    ASSERT_TRUE(d.run(lists::showDailyList));
    const std::vector<Page> got = d.printed();
    ASSERT_EQ(got.size(), 1u);
    const Page& page = got[0];
    ASSERT_GE(page.size(), 4u);
    const std::string label = "|" + std::string(c.percent < 10 ? 11 : 10, ' ') + std::to_string(static_cast<int>(c.percent)) + " % =";
    EXPECT_EQ(page[page.size() - 4], line({{16, "| Total Vendido ="}, {36, c.total}, {64, "|"}})) << d.harness().printed();
    EXPECT_EQ(page[page.size() - 3], line({{16, label}, {36, c.commission}, {64, "|"}}));
    EXPECT_EQ(page[page.size() - 2], line({{16, "|    Restan Bs. ="}, {36, c.rest}, {64, "|"}}));
  }
}

TEST(DailyListSixColumns, ThreeHundredAndOneNumbersMakeTwoPagesAndNoCommissionAtZeroPercent) {
  SixColumnDay d;
  for (int n = 0; n <= 300; ++n) d.sold("ZZZ", "3", n, " ", 1.00);
  d.type("ZZZ");
  d.press({Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));

  const std::vector<Page> got = d.printed();
  ASSERT_EQ(got.size(), 2u) << "one form feed: moving above the current row starts the new page";
  const Page& first = got[0];
  const Page& second = got[1];
  EXPECT_EQ(first[2].substr(4, 18), "Pagina N\xa7 : 1 de 2");
  // Page 1: 50 lines of six columns of 50 numbers, 000 to 299, then its foot.
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first[7], line({{4, "|000 x 1.00"}, {16, "|050 x 1.00"}, {28, "|100 x 1.00"}, {40, "|150 x 1.00"},
                            {52, "|200 x 1.00"}, {64, "|250 x 1.00"}, {76, "|"}}));
  EXPECT_EQ(first[56], line({{4, "|049 x 1.00"}, {16, "|099 x 1.00"}, {28, "|149 x 1.00"}, {40, "|199 x 1.00"},
                             {52, "|249 x 1.00"}, {64, "|299 x 1.00"}, {76, "|"}}));
  EXPECT_EQ(first[58], line({{4, "| 50"}, {16, "| 50"}, {28, "| 50"}, {40, "| 50"}, {52, "| 50"}, {64, "| 50"}, {76, "|"}}));
  // Page 2: its head, one line holding 300, the foot of that page and the totals without commission.
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[2].substr(4, 18), "Pagina N\xa7 : 2 de 2");
  EXPECT_EQ(second[7], line({{4, "|300 x 1.00"}, {16, "|    x  "}, {28, "|    x  "}, {40, "|    x  "},
                             {52, "|    x  "}, {64, "|    x  "}, {76, "|"}}));
  EXPECT_EQ(second[9], line({{4, "| 1"}, {16, "| 0"}, {28, "| 0"}, {40, "| 0"}, {52, "| 0"}, {64, "| 0"}, {76, "|"}}));
  EXPECT_EQ(second[11], line({{16, "| Total Vendido ="}, {36, "     301.00"}, {64, "|"}}));
  EXPECT_EQ(second[12], line({{16, std::string(49, '=')}}));
  EXPECT_EQ(second.size(), 13u);
}

// Lottery GGG: game mode "2" with no digit count and no names prints the grid.
TEST(DailyListGrid, FourColumnsOfTwentyFiveWithFirstSignOnlyAndColumnTotals) {
  Lists d;
  d.lottery("GGG", "GRILLA", 0);
  d.lottery("ZZZ", "OTRA", 0);
  d.mode("GGG", "2", "TERMINAL", 0);
  d.sold("GGG", "2", 0, " ", 1.50);
  d.sold("GGG", "2", 7, " ", 2.00);
  d.sold("GGG", "2", 7, "1", 4.00);   // a second sign: not shown, not counted
  d.sold("GGG", "2", 30, " ", 0.50);
  d.sold("GGG", "2", 99, " ", 10.00);
  d.sold("GGG", "2", 150, " ", 7.00);  // above 99: not shown, not counted
  d.type("GGG");
  d.press({Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));

  const std::vector<Page> got = d.printed();
  ASSERT_EQ(got.size(), 1u);
  const Page& p = got[0];
  ASSERT_EQ(p.size(), 39u) << d.harness().printed();
  EXPECT_EQ(p[0], "");
  EXPECT_EQ(p[1], line({{0, "AGENCIA UNO"}, {60, "Fecha : 02/01/2026"}}));
  EXPECT_EQ(p[2], line({{0, "CARACAS"}, {32, "LISTA DE NUMEROS"}, {60, "Hora  : 09:00:00AM"}}));
  EXPECT_EQ(p[4], line({{37, "GRILLA"}}));
  EXPECT_EQ(p[5], line({{0, std::string(20, ' ')}, {36, "TERMINAL"}, {59, kSO + std::string(20, ' ')}}));
  EXPECT_EQ(p[6], std::string(80, '='));
  EXPECT_EQ(p[7], "| N\xa7 |  Bolivares   | N\xa7 |  Bolivares   | N\xa7 |  Bolivares   | N\xa7 |  Bolivares  |");
  EXPECT_EQ(p[8], "|====+==============|====+==============|====+==============|====+=============|");
  EXPECT_EQ(p[9], line({{0, "| 00 x 1.50"}, {20, "| 25 x"}, {40, "| 50 x"}, {60, "| 75 x"}, {79, "|"}}));
  EXPECT_EQ(p[16], line({{0, "| 07 x 2.00"}, {20, "| 32 x"}, {40, "| 57 x"}, {60, "| 82 x"}, {79, "|"}}));
  EXPECT_EQ(p[14], line({{0, "| 05 x"}, {20, "| 30 x 0.50"}, {40, "| 55 x"}, {60, "| 80 x"}, {79, "|"}}));
  EXPECT_EQ(p[33], line({{0, "| 24 x"}, {20, "| 49 x"}, {40, "| 74 x"}, {60, "| 99 x 10.00"}, {79, "|"}}));
  EXPECT_EQ(p[34], std::string(80, '='));
  EXPECT_EQ(p[35], line({{0, "|Col 1 = 3.50"}, {20, "|Col 2 = 0.50"}, {40, "|Col 3 = 0"}, {60, "|Col 4 = 10.00"}, {79, "|"}}));
  EXPECT_EQ(p[36], std::string(80, '='));
  EXPECT_EQ(p[37], line({{20, "| Total Vendido ="}, {38, "14.00"}, {60, "|"}}));
  EXPECT_EQ(p[38], line({{20, std::string(41, '=')}}));
  // The grid writes no issued-list record.
  EXPECT_TRUE(d.records("ILISTAS", {"LOTERIA"}).empty());
}

// Lottery NNN: a mode with names prints the names layout.
TEST(DailyListNames, ThreeCellsALineWithNamesAndAWholeTotal) {
  Lists d;
  d.lottery("NNN", "ANIMALITOS", 0);
  d.lottery("ZZZ", "OTRA", 0);
  d.mode("NNN", "2", "ANIMALES", 2, true);
  d.name("NNN", "2", 1, "GATO");
  d.name("NNN", "2", 2, "PERRO GRANDE");
  d.sold("NNN", "2", 1, "1", 2.00);
  d.sold("NNN", "2", 1, "2", 3.00);  // the same number under a second sign: a second cell
  d.sold("NNN", "2", 2, " ", 1.49);
  d.sold("NNN", "2", 5, " ", 0.50);  // no names record
  d.type("NNN");
  d.press({Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));

  const std::vector<Page> got = d.printed();
  ASSERT_EQ(got.size(), 1u);
  const Page& p = got[0];
  ASSERT_EQ(p.size(), 16u) << d.harness().printed();
  EXPECT_EQ(p[1], line({{1, "AGENCIA UNO"}, {60, "Fecha : 02/01/2026"}}));
  EXPECT_EQ(p[2], line({{0, "CARACAS"}, {60, "Hora  : 09:00:00AM"}}));
  EXPECT_EQ(p[3], line({{32, "LISTA DE VENTAS"}}));
  EXPECT_EQ(p[6], std::string(79, '='));
  EXPECT_EQ(p[7], "|    Nombre   | Bolivares |    Nombre   | Bolivares |    Nombre   | Bolivares |");
  EXPECT_EQ(p[9], line({{0, "|  1.GATO     |2.00"}, {26, "|  1.GATO     |3.00"}, {52, "|  2.PERRO GRA|1.49"}, {78, "|"}}));
  EXPECT_EQ(p[10], line({{0, "|  5.         |0.50"}}));
  EXPECT_EQ(p[11], std::string(79, '='));
  EXPECT_EQ(p[12], line({{0, ":Col 1 ="}, {13, "2.50"}, {26, ":Col 2 ="}, {39, "3.00"}, {52, ":Col 3 ="}, {65, "1.49"}, {78, "|"}}));
  EXPECT_EQ(p[13], std::string(79, '='));
  EXPECT_EQ(p[14], line({{26, ": Total Bs. ="}, {40, "7"}, {52, "|"}}));
  EXPECT_EQ(p[15], line({{26, std::string(27, '=')}}));
  EXPECT_EQ(d.records("ILISTAS", {"LOTERIA", "TIPO", "HORA"}),
            (std::vector<std::string>{"LOTERIA=NNN|TIPO=2|HORA=09:00:00AM"}));
}

}  // namespace
}  // namespace liststest
