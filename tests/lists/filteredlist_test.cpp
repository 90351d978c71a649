// The amount-filtered list (options 38 and 39): the filter both ways on each sign's amount, the
// amount 0, the names layout over the mode's range, the final form feed and no issued-list record.
#include <gtest/gtest.h>

#include "listfixture.h"
#include "lists/amountlist.h"
#include "runtime/keys/keys.h"

namespace liststest {
namespace {

using rt::key::Down;
using rt::key::Enter;

struct Day : Lists {
  Day() {
    lottery("AAA", "TRIPLE PRUEBA", 10);
    mode("AAA", "3", "TRIPLES", 3);
    sold("AAA", "3", 7, "1", 60.00);
    sold("AAA", "3", 7, "2", 50.00);
    sold("AAA", "3", 8, " ", 0.00);  // sold and cancelled back to nothing
    sold("AAA", "3", 9, " ", 20.00);
  }
  // Option `option`, lottery AAA, triples, the amount typed, header texts as offered, printer.
  std::string list(int option, const std::string& amount) {
    harness().clearPrinted();
    s.g.opcion = option;
    type("AAA");
    press({Enter});
    type(amount);
    press({Enter, Enter, Enter});
    type("I");
    EXPECT_TRUE(run(lists::listNumbersByAmount));
    return harness().printed();
  }
};

bool has(const std::string& printed, const std::string& text) { return printed.find(text) != std::string::npos; }

TEST(FilteredList, AmountReachedOrNotIsJudgedPerSignBeforeTheSignsAreAdded) {
  Day d;
  std::string p = d.list(38, "100");
  EXPECT_FALSE(has(p, "|007 x")) << p;  // no single sign reaches 100, although 110 were sold
  p = d.list(38, "55");
  EXPECT_TRUE(has(p, "|007 x 60.00")) << p;
  EXPECT_FALSE(has(p, "|009 x")) << p;
  p = d.list(38, "50");
  EXPECT_TRUE(has(p, "|007 x 110.00")) << p;
  p = d.list(39, "55");
  EXPECT_TRUE(has(p, "|007 x 50.00")) << p;
  EXPECT_TRUE(has(p, "|008 x  ")) << p;
  EXPECT_TRUE(has(p, "|009 x 20.00")) << p;
  EXPECT_TRUE(d.records("ILISTAS", {"LOTERIA"}).empty());  // never closes the lottery
}

TEST(FilteredList, AmountZeroListsEverythingAtOrAboveAndNothingBelow) {
  Day d;
  std::string p = d.list(38, "0");
  EXPECT_TRUE(has(p, "|007 x 110.00")) << p;
  EXPECT_TRUE(has(p, "|008 x  ")) << p;
  EXPECT_TRUE(has(p, "|009 x 20.00")) << p;
  EXPECT_EQ(p.back(), '\f');  // the closing form feed
  const std::vector<Page> pg = pages(p);
  ASSERT_GE(pg[0].size(), 15u);
  // Three numbers: columns one line high.
  EXPECT_EQ(pg[0][7], line({{4, "|007 x 110.00"}, {16, "|008 x  "}, {28, "|009 x 20.00"}, {40, "|    x  "},
                            {52, "|    x  "}, {64, "|    x  "}, {76, "|"}}));
  EXPECT_EQ(pg[0][9], line({{4, "| 110"}, {16, "| 0"}, {28, "| 20"}, {40, "| 0"}, {52, "| 0"}, {64, "| 0"}, {76, "|"}}));
  EXPECT_EQ(pg[0][11], line({{16, "| Total Vendido ="}, {34, "       130.00"}, {64, "|"}}));
  EXPECT_EQ(pg[0][12], line({{16, "|          10 % ="}, {34, "        13.00"}, {64, "|"}}));
  EXPECT_EQ(pg[0][13], line({{16, "|    Restan Bs. ="}, {34, "       117.00"}, {64, "|"}}));

  // Below 0: nothing passes; no page head, only the final foot from printer row 60.
  p = d.list(39, "0");
  const std::vector<Page> none = pages(p);
  ASSERT_EQ(none.size(), 2u);  // the page, then what follows the form feed (nothing)
  ASSERT_EQ(none[0].size(), 67u) << p;
  for (int r = 0; r < 60; ++r) EXPECT_EQ(none[0][static_cast<size_t>(r)], "") << r;
  EXPECT_EQ(none[0][61], line({{4, "| 0"}, {16, "| 0"}, {28, "| 0"}, {40, "| 0"}, {52, "| 0"}, {64, "| 0"}, {76, "|"}}));
  EXPECT_EQ(none[0][63], line({{16, "| Total Vendido ="}, {34, "         0.00"}, {64, "|"}}));
  EXPECT_TRUE(none[1].size() == 1 && none[1][0].empty());
}

TEST(FilteredList, NamesLayoutPrintsTheWholeRangeOfTheMode) {
  Lists d;
  d.lottery("NNN", "ANIMALITOS", 0);
  d.mode("NNN", "2", "ANIMALES", 2, true, 0, 4);
  d.name("NNN", "2", 1, "GATO");
  d.name("NNN", "2", 2, "PERRO");
  d.sold("NNN", "2", 1, "1", 2.00);
  d.sold("NNN", "2", 1, "2", 3.00);
  d.sold("NNN", "2", 5, " ", 0.50);  // in the last cell of the last line
  d.sold("NNN", "2", 7, " ", 1.00);  // beyond the printed cells: not shown, not counted
  d.s.g.opcion = 38;
  d.type("NNN");
  d.press({Enter});
  d.type("0");
  d.press({Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  const std::vector<Page> got = pages(d.harness().printed());
  ASSERT_EQ(got.size(), 2u);
  const Page& p = got[0];
  ASSERT_EQ(p.size(), 16u) << d.harness().printed();
  const std::string blank11(11, ' ');
  EXPECT_EQ(p[9], line({{0, "|"}, {1, " 0." + blank11}, {14, "|"}, {26, "|"}, {27, " 1.GATO       "}, {40, "|"},
                        {42, "5.00"}, {52, "|"}, {53, " 2.PERRO      "}, {66, "|"}, {78, "|"}}));
  EXPECT_EQ(p[10], line({{0, "|"}, {1, " 3." + blank11}, {14, "|"}, {26, "|"}, {40, "|"}, {52, "|"}, {66, "|"},
                         {68, "0.50"}, {78, "|"}}));
  EXPECT_EQ(p[11], std::string(79, '='));
  EXPECT_EQ(p[12], line({{0, ":Col 1 ="}, {13, "0"}, {26, ":Col 2 ="}, {39, "5.00"}, {52, ":Col 3 ="}, {65, "0.50"}, {78, "|"}}));
  EXPECT_EQ(p[14], line({{26, ": Total Bs. ="}, {38, "5.50"}, {52, "|"}}));
  EXPECT_EQ(p[15], line({{26, std::string(27, '=')}}));
}

TEST(FilteredList, ScreenListEndsWithAFormFeedAndLeavesNoFile) {
  Day d;
  d.s.g.opcion = 39;
  d.type("AAA");
  d.press({Enter});
  d.type("55");
  d.press({Enter, Enter, Enter});
  d.type("P");
  d.press({rt::key::Esc});
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  for (const std::string& f : d.files()) {
    EXPECT_NE(f.rfind("TEMP0", 0), 0u) << f;
    EXPECT_NE(f.rfind("LISTA0", 0), 0u) << f;
  }
  EXPECT_TRUE(d.harness().printed().empty());
}

}  // namespace
}  // namespace liststest
