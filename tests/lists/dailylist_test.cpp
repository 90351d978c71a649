// The daily list's entry and destinations: the viewer through a text file that is removed, the
// issued-list record written exactly when the list is printed in the six-column or names layout
// (once per date, lottery and mode) and the sale refused afterwards, the manager's date, the
// answers given for a single lottery and mode, the header texts kept, the " Diskette " choice.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "listfixture.h"
#include "lists/dailylistscreen.h"
#include "runtime/keys/keys.h"
#include "sales/availability.h"
#include "sales/salestables.h"

namespace liststest {
namespace {

using rt::key::Down;
using rt::key::Enter;
using rt::key::Esc;

struct Day : Lists {
  Day() {
    lottery("AAA", "TRIPLE PRUEBA", 10);
    lottery("ZZZ", "OTRA", 0);
    mode("AAA", "2", "TERMINALES", 2);
    mode("AAA", "3", "TRIPLES", 3);
    mode("ZZZ", "3", "TRIPLES", 3);
    sold("AAA", "3", 123, " ", 2.00);
    sold("AAA", "3", 124, " ", 3.00);
    sold("AAA", "2", 45, " ", 1.00);
  }
  // Seller: lottery AAA, its triples (the second mode), header texts as offered, then `dest`.
  bool list(const std::string& lot, const std::string& dest) {
    type(lot);
    press({Down, Enter, Enter, Enter});
    type(dest);
    return run(lists::showDailyList);
  }
  std::vector<std::string> issued() { return records("ILISTAS", {"FECHA", "LOTERIA", "TIPO"}); }
  // Whether the sales screen refuses `lot` now, with its message.
  bool saleRefused(const std::string& lot) {
    sales::SalesState st;
    EXPECT_TRUE(sales::openSalesTables(s, st));
    st.lottery = lot;
    const bool refused = sales::refusedByIssuedList(s, st);
    s.t.areas().closeAll();
    s.t.areas().setDefaultMode(rt::OpenMode::Shared);
    return refused;
  }
  bool leftovers() {
    for (const std::string& f : files())
      if (f.rfind("TEMP0", 0) == 0 || f.rfind("LISTA0", 0) == 0) return true;
    return false;
  }
};

TEST(DailyList, ScreenListIsShownInTheViewerAndItsTextFileRemoved) {
  Day d;
  d.type("AAA");
  d.press({Down, Enter, Enter, Enter});
  d.type("P");
  EXPECT_FALSE(d.run(lists::showDailyList));  // waiting in the viewer
  auto& h = d.harness();
  EXPECT_EQ(h.rowText(7), line({{4, "|123 x 2.00"}, {16, "|124 x 3.00"}, {28, "|    x  "}, {40, "|    x  "},
                                 {52, "|    x  "}, {64, "|    x  "}, {76, "|   "}}));
  EXPECT_NE(h.rowText(2).find("Pagina N\xa7 : 1 de 1"), std::string::npos);
  EXPECT_TRUE(d.harness().printed().empty());  // nothing went to the printer
  // Text only: the printer's codes of the list take no place on the screen.
  for (int r = 0; r < 24; ++r)
    for (char c : h.rowText(r)) EXPECT_GE(static_cast<unsigned char>(c), 32) << "row " << r << ": " << h.rowText(r);
  // The last row says the viewer's keys.
  EXPECT_EQ(rt::trimRight(h.rowText(24)),
            " [\x18\x19 PgUp PgDn] Mover  [\x1b\x1a Home End] Desplaza  [Esc] Sale");

  Day e;
  e.type("AAA");
  e.press({Down, Enter, Enter, Enter});
  e.type("P");
  e.press({Esc});
  ASSERT_TRUE(e.run(lists::showDailyList));
  EXPECT_FALSE(e.leftovers()) << ::testing::PrintToString(e.files());
  EXPECT_TRUE(e.issued().empty());  // the screen never closes the lottery
  EXPECT_FALSE(e.saleRefused("AAA"));
}

TEST(DailyList, PrintedListClosesTheLotteryOnceAndTheSaleIsRefused) {
  Day d;
  EXPECT_FALSE(d.saleRefused("AAA"));
  ASSERT_TRUE(d.list("AAA", "I"));
  EXPECT_EQ(d.issued(), (std::vector<std::string>{"FECHA=02/01/2026|LOTERIA=AAA|TIPO=3"}));
  EXPECT_TRUE(d.saleRefused("AAA"));
  EXPECT_NE(d.harness().shownRowText(13).find("ya cerro por el d\xa1" "a de hoy"), std::string::npos);
  EXPECT_FALSE(d.saleRefused("ZZZ"));

  // Printed again: no second record; the other mode gets its own.
  ASSERT_TRUE(d.list("AAA", "I"));
  d.type("AAA");
  d.press({Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_EQ(d.issued(), (std::vector<std::string>{"FECHA=02/01/2026|LOTERIA=AAA|TIPO=3",
                                                  "FECHA=02/01/2026|LOTERIA=AAA|TIPO=2"}));
  EXPECT_FALSE(d.leftovers());
}

TEST(DailyList, ExistingClosingRecordStaysAndNothingSoldWritesNothing) {
  Day d;
  d.add("ILISTAS", {"ILISTAS"}, {{"FECHA", rt::Value::date(d.today())}, {"HORA", txt("CIERRE LOT")},
                                 {"LOTERIA", txt("AAA")}, {"TIPO", txt("3")}});
  ASSERT_TRUE(d.list("AAA", "I"));
  EXPECT_EQ(d.records("ILISTAS", {"HORA", "LOTERIA", "TIPO"}),
            (std::vector<std::string>{"HORA=CIERRE LOT|LOTERIA=AAA|TIPO=3"}));

  // Lottery ZZZ sold nothing: no output, no record, no message, no file left.
  d.harness().clearPrinted();
  ASSERT_TRUE(d.list("ZZZ", "I"));
  EXPECT_TRUE(d.harness().printed().empty());
  EXPECT_EQ(d.records("ILISTAS", {"LOTERIA"}).size(), 1u);
  EXPECT_FALSE(d.leftovers());
}

TEST(DailyList, WithoutTheIssuedListTableNothingIsWrittenAndTheListStillPrints) {
  Day d;
  rt::fs::erase(d.s.t.names(), "ILISTAS.DBF");
  rt::fs::erase(d.s.t.names(), "ILISTAS.NTX");
  ASSERT_TRUE(d.list("AAA", "I"));
  EXPECT_NE(d.harness().printed().find("|123 x 2.00"), std::string::npos);
  EXPECT_FALSE(rt::fs::exists(d.s.t.names(), "ILISTAS.DBF"));
}

TEST(DailyList, ManagerListsAnotherDateWhichClosesThatDateOnly) {
  Day d;
  const rt::Date yesterday = d.today().plusDays(-1);
  d.sold("AAA", "3", 500, " ", 7.00, yesterday);
  d.s.g.tipo_user = "GERENTE";
  d.type("01/01/2026");  // the date field, filled
  d.type("AAA");
  d.press({Down, Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_NE(d.harness().printed().find("Fecha : 01/01/2026"), std::string::npos);
  EXPECT_NE(d.harness().printed().find("|500 x 7.00"), std::string::npos);
  EXPECT_EQ(d.harness().printed().find("|123 x"), std::string::npos);
  EXPECT_EQ(d.issued(), (std::vector<std::string>{"FECHA=01/01/2026|LOTERIA=AAA|TIPO=3"}));
  EXPECT_FALSE(d.saleRefused("AAA"));  // today stays open
}

TEST(DailyList, UnknownLotteryGivesTwoTonesAndTheManagersDateStays) {
  Day d;
  d.sold("AAA", "3", 500, " ", 7.00, d.today().plusDays(-1));
  d.s.g.tipo_user = "GERENTE";
  d.type("01/01/2026");
  d.type("QQQ");  // unknown: two tones, the lottery alone asked again
  d.type("AAA");
  d.press({Down, Enter, Enter, Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  const auto& tones = d.harness().keys().sounds();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 700);
  EXPECT_EQ(tones[1].hertz, 1200);
  EXPECT_EQ(d.issued(), (std::vector<std::string>{"FECHA=01/01/2026|LOTERIA=AAA|TIPO=3"}));
}

TEST(DailyList, OneLotteryWithOneModeIsTakenWithoutTyping) {
  Lists d;
  // The installation's demo tables are empty here: one lottery, one mode.
  d.lottery("UNO", "UNICA", 0);
  d.mode("UNO", "3", "TRIPLES", 3);
  d.sold("UNO", "3", 7, " ", 1.00);
  d.press({Enter, Enter});  // the header texts
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_NE(d.harness().printed().find("|007 x 1.00"), std::string::npos);
}

// An agency of one lottery: its code answers the first field the user would fill (the manager's
// date first), and its game mode the next when it is the only one; the user answers the rest.
struct OneLotteryCase {
  const char* name;
  bool manager;
  bool twoModes;
  std::vector<int> keys;  // after the answers given, up to the destination
};

void PrintTo(const OneLotteryCase& c, std::ostream* os) { *os << c.name; }

class DailyListOneLottery : public ::testing::TestWithParam<OneLotteryCase> {};

TEST_P(DailyListOneLottery, AnswersTheFieldsInOrder) {
  const OneLotteryCase& c = GetParam();
  Lists d;
  if (c.manager) d.s.g.tipo_user = "GERENTE";
  d.lottery("UNO", "UNICA", 0);
  if (c.twoModes) d.mode("UNO", "2", "TERMINALES", 2);
  d.mode("UNO", "3", "TRIPLES", 3);
  d.sold("UNO", "3", 7, " ", 1.00);
  d.sold("UNO", "2", 45, " ", 2.00);
  for (const int key : c.keys) d.press({key});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_NE(d.harness().printed().find("|007 x 1.00"), std::string::npos);  // the triples' list
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyListOneLottery,
    ::testing::Values(
        // The seller: the lottery answered, the mode chosen on the bar (triples, the second).
        OneLotteryCase{"SellerTwoModes", false, true, {Down, Enter, Enter, Enter}},
        // The manager: the date and the lottery answered, the only mode chosen on the bar.
        OneLotteryCase{"ManagerOneMode", true, false, {Enter, Enter, Enter}},
        // The manager: the date answered, the lottery confirmed, the mode chosen.
        OneLotteryCase{"ManagerTwoModes", true, true, {Enter, Down, Enter, Enter, Enter}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyList, OneLotteryWithoutModesEndsAtOnce) {
  Lists d;
  d.lottery("UNO", "UNICA", 0);
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_TRUE(d.harness().printed().empty());
}

TEST(DailyList, HeaderTextsAreKeptInMenList) {
  Day d;
  d.type("AAA");
  d.press({Down, Enter});
  d.type("IZQUIERDA");
  d.press({Enter});
  d.type("DERECHA");
  d.press({Enter});
  d.type("I");
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_NE(d.harness().printed().find(line({{4, "IZQUIERDA"}})), std::string::npos);
  EXPECT_NE(d.harness().printed().find("\x0e" "DERECHA"), std::string::npos);
  ASSERT_TRUE(rt::fs::exists(d.s.t.names(), "MEN_LIST.MEM"));

  // The next list offers them again: Enter, Enter keeps them.
  d.harness().clearPrinted();
  d.s.t.variables().erase("MENSUPI");
  d.s.t.variables().erase("MENSUPD");
  ASSERT_TRUE(d.list("AAA", "I"));
  EXPECT_NE(d.harness().printed().find("IZQUIERDA"), std::string::npos);
}

TEST(DailyList, DisketteChoiceOnlyShowsTheTransferFileName) {
  Day d;
  d.s.g.no_agencia = "007";
  ASSERT_TRUE(d.list("AAA", "D"));
  EXPECT_NE(d.harness().rowText(14).find("Nombre de archivo : AT007.DBF"), std::string::npos);
  EXPECT_NE(d.harness().rowText(13).find("LISTA EN DISKETTE"), std::string::npos);
  EXPECT_TRUE(d.harness().printed().empty());
  EXPECT_TRUE(d.issued().empty());
}

TEST(DailyList, EscapeAtTheDestinationComesBackToTheLottery) {
  Day d;
  d.type("AAA");
  d.press({Down, Enter, Enter, Enter, Esc});
  d.press({Esc});  // the lottery field again: the screen ends
  ASSERT_TRUE(d.run(lists::showDailyList));
  EXPECT_TRUE(d.harness().printed().empty());
  EXPECT_FALSE(d.leftovers());
}

}  // namespace
}  // namespace liststest
