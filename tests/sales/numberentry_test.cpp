// Number and sign entry through the sales screen: numbers of one to three digits, runs, series,
// blocked numbers, the lottery pick list and the sign menu.
#include "sales/numberentry.h"

#include <gtest/gtest.h>

#include "entryfixture.h"
#include "install/demo.h"
#include "sales/betlist.h"
#include "sales/salestables.h"

namespace {

using salestest::Sale;
namespace key = rt::key;
using Bets = std::vector<std::string>;

TEST(NumberEntry, SignCodesAndModes) {
  const char* codes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D"};
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(sales::signCode(k), codes[k - 1]);
  EXPECT_EQ(sales::signCode(0), " ");
  EXPECT_EQ(sales::modeOf("123"), "3");
  EXPECT_EQ(sales::modeOf("12 "), "2");
  EXPECT_EQ(sales::modeOf(" 12"), "2");
  EXPECT_EQ(sales::modeOf("1* "), "2");
  EXPECT_EQ(sales::modeOf("   "), "0");
}

TEST(NumberEntry, NumbersOfTwoAndThreeDigits) {
  struct Case { const char* typed; const char* mode; const char* num; };
  for (const Case& c : {Case{"123", "3", "123"}, Case{"12", "2", "12 "}, Case{" 12", "2", " 12"}, Case{"007", "3", "007"}}) {
    Sale f;
    f.enter(c.typed);
    f.enter("5");
    f.run();
    EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", c.mode, c.num, "5.00")}) << c.typed;
  }
}

TEST(NumberEntry, TheBetShowsInItsCellAndTheCursorMovesOn) {
  Sale f;
  f.enter("123");
  f.enter("5");
  f.enter("45");
  f.snap();  // at the amount field of the second bet
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(f.row(5).substr(2, 14), "AAA 123   5.00");
  EXPECT_EQ(f.fields[0], "B");
  EXPECT_EQ(f.st.row, 6);
}

TEST(NumberEntry, ASingleDigitSendsTheSellerBackToTheLotteryField) {
  Sale f;
  f.enter("7");
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "L");
  EXPECT_EQ(f.w.s.t.keyboard().pending(), 0u);
}

TEST(NumberEntry, ARunStaysOneBet) {
  Sale f;
  f.enter("12*");
  f.enter("5");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "12*", "5.00")});
}

TEST(NumberEntry, ARunCutToOneCommonRest) {
  Sale f;
  for (int n = 120; n <= 129; ++n) f.w.sold("AAA", "3", n, " ", 98);
  f.enter("12*");
  f.type("5");
  f.press(key::Enter);
  f.snap();  // the " queda por " window
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "12*", "2.00")});
  EXPECT_TRUE(f.snapped("DEL 120 AL 129 queda por 2.00"));
}

TEST(NumberEntry, ARunWithoutACommonAmountIsSoldAsTenBets) {
  Sale f;
  f.w.sold("AAA", "3", 125, " ", 98);
  f.enter("12*");
  f.enter("5");
  f.run();
  Bets want;
  for (int n = 120; n <= 129; ++n)
    want.push_back(Sale::bet("AAA", "3", std::to_string(n), n == 125 ? "2.00" : "5.00"));
  EXPECT_EQ(f.bets(), want);
  EXPECT_EQ(f.st.position, 11);
  EXPECT_EQ(f.st.number, "   ");
}

TEST(NumberEntry, SeriesOfTen) {
  struct Case { const char* typed; std::vector<const char*> nums; const char* mode; };
  const Case cases[] = {
      {"1**", {"100", "111", "122", "133", "144", "155", "166", "177", "188", "199"}, "3"},
      {"***", {"000", "111", "222", "333", "444", "555", "666", "777", "888", "999"}, "3"},
      {"**", {"00 ", "11 ", "22 ", "33 ", "44 ", "55 ", "66 ", "77 ", "88 ", "99 "}, "2"},
  };
  for (const Case& c : cases) {
    Sale f;
    f.enter(c.typed);
    f.enter("3");
    f.run();
    Bets want;
    for (const char* n : c.nums) want.push_back(Sale::bet("AAA", c.mode, n, "3.00"));
    EXPECT_EQ(f.bets(), want) << c.typed;
    EXPECT_EQ(f.st.position, 11) << c.typed;
  }
}

TEST(NumberEntry, ASeriesLeavesOutANumberBlockedByItsException) {
  Sale f;
  f.w.maximum("AAA", "3", 155, " ", 0);
  f.enter("1**");
  f.type("3");
  f.press(key::Enter);
  f.run();
  EXPECT_EQ(f.bets().size(), 9u);
  for (const std::string& b : f.bets()) EXPECT_EQ(b.find("155"), std::string::npos);
}

TEST(NumberEntry, TheSeriesBlockedMessageNamesTheNumber) {
  Sale f;
  f.w.maximum("AAA", "3", 100, " ", 0);
  f.enter("1**");
  f.type("3");
  f.press(key::Enter);
  f.snap();  // the window of 100, the first of the ten
  f.run();
  EXPECT_TRUE(f.snapped("El n\xa3mero esta bloqueado"));
  EXPECT_EQ(f.bets().size(), 9u);
}

TEST(NumberEntry, ANumberBlockedForTheDayIsDroppedSilently) {
  Sale f;
  f.w.blocked("AAA", 123, f.w.today());
  f.w.blocked("AAA", 124, f.w.today().plusDays(-1));  // yesterday's block no longer holds
  f.enter("123");
  f.snap();  // two Enters put back: the seller is at an empty number field
  f.enter("124");
  f.enter("1");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "124", "1.00")});
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");
  EXPECT_TRUE(f.snaps[0].find("Monto") == std::string::npos);
}

TEST(NumberEntry, ABlockedRunIsDropped) {
  Sale f;
  f.w.blocked("AAA", 12, f.w.today());
  f.enter("12*");
  f.enter("5");
  f.run();
  EXPECT_TRUE(f.bets().empty());
}

TEST(NumberEntry, ReplacingABetWithABlockedNumberDoesNotRepeat) {
  Sale f;
  f.w.blocked("AAA", 999, f.w.today());
  f.enter("123");
  f.enter("5");
  f.press(key::Esc);  // back to the lottery field
  f.press(key::Up);   // onto the bet
  f.press(key::Enter);
  f.enter("999");
  f.snap();
  f.run();
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");  // waiting at the number field, not looping
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "5.00")});
}

TEST(NumberEntry, AModeTheLotteryLacksIsDropped) {
  Sale f;
  f.w.lottery("TRI");
  f.w.mode("TRI", "3");
  f.w.limits("TRI", "3", 100);
  f.press(key::Esc);  // leave the number field of AAA
  f.enter("TRI");
  f.enter("12");
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");  // one Enter put back
}

TEST(NumberEntry, ThePickListChangesTheLotteryAndTheVNeverJoins) {
  for (const char* typed : {"V", "V12"}) {
    Sale f;
    f.w.lottery("BBB");
    f.w.mode("BBB", "2");
    f.w.limits("BBB", "2", 100);
    f.enter(typed);
    f.press(key::Down);
    f.press(key::Ins);
    f.press(key::Enter);  // ends the list
    f.press(key::Enter);  // the lottery field read again, showing BBB
    f.snap();             // the empty number is typed afresh, BBB accepted
    f.enter("55");
    f.enter("1");
    f.run();
    EXPECT_EQ(f.bets(), Bets{Sale::bet("BBB", "2", "55 ", "1.00")}) << typed;
    ASSERT_EQ(f.fields.size(), 1u);
    EXPECT_EQ(f.fields[0], "N") << typed;
    EXPECT_EQ(f.st.lottery, "BBB") << typed;
  }
}

TEST(NumberEntry, PickListWithNothingMarkedKeepsTheLottery) {
  Sale f;
  f.w.lottery("BBB");
  f.enter("V");
  f.press(key::Down);
  f.press(key::Enter);
  f.press(key::Enter);
  f.run();
  EXPECT_EQ(f.st.lottery, "AAA");
}

class Signs : public ::testing::Test {
 protected:
  Signs() {
    f.w.lottery("ZOD");
    f.w.mode("ZOD", "3", true);
    f.w.limits("ZOD", "3", 100);
    f.w.names("ZOD", "3", 123);
    f.w.names("ZOD", "3", 12);
    const char* signs = "123456789ABC";
    for (int k = 0; k < 12; ++k) f.w.maximum("ZOD", "3", 123, std::string(1, signs[k]), 50);
    f.press(key::Esc);
    f.enter("ZOD");
  }
  Sale f;
};

TEST_F(Signs, OptionThreeSellsSignThree) {
  f.enter("123");
  f.snap();  // the sign menu
  f.press(key::Right);
  f.press(key::Right);
  f.press(key::Enter);
  f.enter("5");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("ZOD", "3", "123", "5.00", "3")});
  EXPECT_TRUE(f.snapped("Seleccione El Signo"));
  EXPECT_TRUE(f.snapped("SIGNO 12"));
  EXPECT_EQ(f.st.signOption, 3);
  EXPECT_EQ(f.st.signName.substr(0, 7), "SIGNO 3");
}

// A bet on a sign shows its number and its sign in its cell, the same right after the sale and
// when the page is painted again.
TEST_F(Signs, TheCellShowsTheNumberAndItsSignAtTheSaleAndAfterARepaint) {
  f.enter("123");
  f.press(key::Enter);  // option 1: Aries
  f.enter("5");
  f.snap();
  f.run();
  ASSERT_EQ(f.bets(), Bets{Sale::bet("ZOD", "3", "123", "5.00", "1")});
  ASSERT_EQ(f.snaps.size(), 1u);
  const std::string& shot = f.snaps[0];
  size_t at = 0;
  for (int r = 0; r < 5; ++r) at = shot.find('\n', at) + 1;
  EXPECT_EQ(shot.substr(at + 2, 14), "ZOD123Ar  5.00");
  ASSERT_TRUE(sales::openSalesTables(f.w.s, f.st));  // as the screen holds them
  sales::repaintBets(f.w.s, f.st);
  EXPECT_EQ(f.row(5).substr(2, 14), "ZOD123Ar  5.00");
}

// The demo agency's sign names in the sign menu: six to a row, ten columns apart, each parted from
// the next by a blank.
TEST(DemoSigns, TheSignMenuShowsEveryNameApart) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "3", true);
  f.w.limits("ZOD", "3", 100);
  const auto& names = install::demoSignNames();
  salestest::Fields record{{"LOTERIA", salestest::txt("ZOD")}, {"TIPO", salestest::txt("3")},
                           {"NUMERO", salestest::num(123, 0)}, {"NOMBRE", salestest::txt("TRIPLE 123")}};
  for (int k = 1; k <= 13; ++k)
    record.push_back({std::string("NOMB") + (k < 10 ? "0" : "") + std::to_string(k), salestest::txt(names[k - 1])});
  f.w.add("DESC_NUM", {"DESC_NUM"}, record);
  f.press(key::Esc);
  f.enter("ZOD");
  f.enter("123");
  f.snap();  // the sign menu
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  std::vector<std::string> rows;
  for (size_t at = 0; at < f.snaps[0].size();) {
    const size_t end = f.snaps[0].find('\n', at);
    rows.push_back(f.snaps[0].substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[19].find("Seleccione El Signo"), std::string::npos);
  for (int k = 0; k < 13; ++k) {
    const int row = 21 + k / 6, col = 12 + 10 * (k % 6);
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(rows[row].substr(col, names[k].size() + 1), names[k] + " ");
  }
  EXPECT_NE(rows[22].find("SAGITARIO CAPRICORN ACUARIO"), std::string::npos) << rows[22];
}

TEST_F(Signs, EscInTheSignMenuDropsTheNumber) {
  f.enter("123");
  f.press(key::Esc);
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  EXPECT_EQ(f.st.signOption, 0);
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");
}

TEST_F(Signs, ANumberWithoutNamesIsDropped) {
  f.enter("456");
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  EXPECT_FALSE(f.snapped("Seleccione El Signo"));
}

TEST_F(Signs, AllTwelveSigns) {
  // 124: per-sign maxima of 50.00 except for sign "B", which has none (blocked), 45.00 sold of "2"
  f.w.names("ZOD", "3", 124);
  for (const char* sign : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "C"}) f.w.maximum("ZOD", "3", 124, sign, 50);
  f.w.maximum("ZOD", "3", 124, "D", 100);  // the limit the entry tests sign "D" against
  f.w.sold("ZOD", "3", 124, "2", 45);
  f.enter("124");
  f.press(key::End);  // option 13, "TODOS"
  f.press(key::Enter);
  f.enter("10");
  f.run();
  Bets want;
  for (const char* sign : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "C"})
    want.push_back(Sale::bet("ZOD", "3", "124", std::string(sign) == "2" ? "5.00" : "10.00", sign));
  EXPECT_EQ(f.bets(), want);
  EXPECT_EQ(f.st.chosenSign, "D");
  EXPECT_EQ(f.st.position, 12);
}

// After a number or a run sold on all signs the cursor waits in the number field of the next free
// line, as after a series: the next number typed is sold in the same lottery.
TEST_F(Signs, AfterAllSignsTheCursorWaitsInTheNumberField) {
  f.w.names("ZOD", "3", 45);
  f.w.maximum("ZOD", "3", 123, "D", 100);  // the limit the entry tests sign "D" against
  for (int n = 450; n <= 459; ++n)
    for (const char sign : std::string("123456789ABCD")) f.w.maximum("ZOD", "3", n, std::string(1, sign), 50);
  f.enter("123");
  f.press(key::End);  // option 13, "TODOS"
  f.press(key::Enter);
  f.enter("1");
  f.snap();
  f.enter("45*");
  f.enter("1");
  f.press(key::End);
  f.press(key::Enter);
  f.snap();
  f.run();
  EXPECT_EQ(f.bets().size(), 24u);
  ASSERT_EQ(f.fields.size(), 2u);
  EXPECT_EQ(f.fields[0], "N");
  EXPECT_EQ(f.fields[1], "N");
}

TEST_F(Signs, ARunKeepsItsSignAndIsCheckedUnderIt) {
  // sold under sign "3" only: the run is checked under the sign it takes
  f.w.names("ZOD", "3", 45);
  for (int n = 450; n <= 459; ++n) f.w.sold("ZOD", "3", n, "3", 98);
  f.enter("45*");
  f.enter("5");
  f.press(key::Right);
  f.press(key::Right);
  f.press(key::Enter);  // sign 3
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("ZOD", "3", "45*", "2.00", "3")});
}

TEST(NumberEntry, ARunWithoutSignsIsCheckedUnderTheBlankSign) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "3", true);
  f.w.limits("ZOD", "3", 100);
  f.w.names("ZOD", "3", 123);
  f.w.maximum("ZOD", "3", 123, "1", 50);
  for (int n = 120; n <= 129; ++n) f.w.sold("AAA", "3", n, " ", 98);
  f.press(key::Esc);
  f.enter("ZOD");
  f.enter("123");
  f.press(key::Enter);  // sign 1
  f.enter("5");
  f.press(key::Esc);  // number field of the next bet: back to the lottery field
  f.enter("AAA");
  f.enter("12*");
  f.enter("5");
  f.run();
  EXPECT_EQ(f.bets(), (Bets{Sale::bet("ZOD", "3", "123", "5.00", "1"), Sale::bet("AAA", "3", "12*", "2.00", " ")}));
}

}  // namespace

namespace {

TEST(NumberEntry, WhatThePermutationsLeftUnsoldShowsOnce) {
  salestest::Window w;
  w.lottery("AAA");
  w.openSales();
  sales::SalesState st;
  st.lottery = "AAA";
  st.unsold = {"No Hay -> 123", "Queda  -> 456x2.00"};
  std::vector<std::string> snaps;
  rt::Keyboard& kb = w.s.t.keyboard();
  kb.setAbortEnabled(true);
  kb.setAbortHandler([&] { snaps.push_back(w.harness().dump()); });
  w.s.t.forms().setConfirm(true);
  w.harness().press(rt::key::AltC);  // the list is shown
  w.harness().press(rt::key::Enter);
  w.harness().type("45");
  w.harness().press(rt::key::Enter);
  EXPECT_EQ(sales::readNumber(w.s, st), rt::key::Enter);
  EXPECT_EQ(st.number, "45 ");
  EXPECT_TRUE(st.unsold.empty());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].find("ATENCION"), std::string::npos);
  EXPECT_NE(snaps[0].find("No Hay -> 123"), std::string::npos);
  EXPECT_NE(snaps[0].find("Queda  -> 456x2.00"), std::string::npos);
  // shown once: the next number field comes without it
  w.harness().type("67");
  w.harness().press(rt::key::Enter);
  EXPECT_EQ(sales::readNumber(w.s, st), rt::key::Enter);
  EXPECT_EQ(snaps.size(), 1u);
}

}  // namespace

namespace {

TEST(NumberEntry, ASeriesOfAModeTheLotteryLacksMakesNoBet) {
  salestest::Sale f;
  f.w.lottery("TRI");
  f.w.mode("TRI", "3");
  f.w.limits("TRI", "3", 100);
  f.press(rt::key::Esc);
  f.enter("TRI");
  f.enter("**");
  f.enter("5");
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  EXPECT_FALSE(f.snapped("E r r o r"));
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");  // the blank number's mode "0" put one Enter back
}

}  // namespace
