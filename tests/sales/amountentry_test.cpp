// Amount entry through the sales screen: the status row, the three limit tests of the entry in
// their order, the lay-off flag, a sale stored meanwhile at another terminal, the amount field's
// validity, Up in the field, replacing a bet, and the new page after the last cell.
#include "sales/amountentry.h"

#include <gtest/gtest.h>

#include "entryfixture.h"
#include "sales/functionkeys.h"

using namespace rt::literals;

namespace {

using salestest::Sale;
using salestest::Window;
namespace key = rt::key;
using Bets = std::vector<std::string>;

TEST(AmountEntry, StatusRowAndTheCutToTheRest) {
  Sale f;
  f.w.sold("AAA", "3", 123, " ", 40);
  f.enter("123");
  f.snap();  // at the amount field
  f.enter("70");
  f.snap();  // the message
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.fields[0], "B");
  // row 18 of the dump: "Acumulado :" 40.00 and "Disponible :" 60.00
  std::vector<std::string> rows;
  for (size_t p = 0, q; p <= f.snaps[0].size(); p = q + 1) {
    q = f.snaps[0].find('\n', p);
    if (q == std::string::npos) q = f.snaps[0].size();
    rows.push_back(f.snaps[0].substr(p, q - p));
  }
  ASSERT_GT(rows.size(), 18u);
  EXPECT_EQ(rows[18].substr(15, 6), " 40.00");
  EXPECT_EQ(rows[18].substr(35, 6), " 60.00");
  EXPECT_NE(f.snaps[1].find("Solo lo puedes vender por Bs. 60.00"), std::string::npos);
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "60.00")});
}

TEST(AmountEntry, TheRestExactlyJoinsUnchanged) {
  Sale f;
  f.w.sold("AAA", "3", 123, " ", 40);
  f.enter("123");
  f.enter("60");
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "60.00")});
  EXPECT_FALSE(f.snapped("Solo lo puedes"));
}

TEST(AmountEntry, RefusalsBeforeTheAmount) {
  struct Case {
    const char* what;
    bool layOff;
    double normal;  // TODO_POR normal limit of AAA mode 3 (< 0: no row)
    double sold;
    const char* message;
  };
  const Case cases[] = {
      {"sold out", false, 100, 100, "Monto m\xa0ximo vendido"},
      {"no limits row", false, -1, 0, "Monto m\xa0ximo vendido"},
      {"lay-off, limit 0", true, 0, 0, "El n\xa3mero esta bloqueado"},
  };
  for (const Case& c : cases) {
    Sale f(c.layOff);
    // the case's own limits go on lottery CCC
    f.w.lottery("CCC", c.layOff);
    f.w.mode("CCC", "3");
    if (c.normal >= 0) f.w.limits("CCC", "3", c.normal);
    if (c.sold > 0) f.w.sold("CCC", "3", 123, " ", c.sold);
    f.press(key::Esc);
    f.enter("CCC");
    f.enter("123");
    f.snap();  // the message, before any amount field
    f.run();
    EXPECT_TRUE(f.snapped(c.message)) << c.what;
    ASSERT_EQ(f.fields.size(), 1u);
    EXPECT_EQ(f.fields[0], "") << c.what;
    EXPECT_TRUE(f.bets().empty()) << c.what;
  }
}

TEST(AmountEntry, LayOffFlagSkipsTheSoldOutAndOverLimitTests) {
  Sale f(true);
  f.w.lottery("LAY", true);
  f.w.mode("LAY", "3");
  f.w.limits("LAY", "3", 10);
  f.w.sold("LAY", "3", 123, " ", 50);
  f.press(key::Esc);
  f.enter("LAY");
  f.enter("123");
  f.enter("30");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("LAY", "3", "123", "30.00")});
}

// A lottery that lays off can sell a number far past its limit: the sold and available amounts of
// the status row are shown in full, widened within the row, never as asterisks; the next entry
// blanks them whole.
TEST(AmountEntry, StatusRowAmountsTooWideForTheirPictureAreShownInFull) {
  Sale f(true);
  f.w.lottery("LAY", true);
  f.w.mode("LAY", "3");
  f.w.limits("LAY", "3", 10);
  f.w.sold("LAY", "3", 123, " ", 1500);
  f.press(key::Esc);
  f.enter("LAY");
  f.enter("123");
  f.snap();  // at the amount field
  f.enter("1");
  f.snap();  // back at the lottery field
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  auto row18 = [](const std::string& dump) {
    size_t p = 0;
    for (int r = 0; r < 18; ++r) p = dump.find('\n', p) + 1;
    return dump.substr(p, dump.find('\n', p) - p);
  };
  EXPECT_EQ(row18(f.snaps[0]).substr(3, 40), "Acumulado : 1500.00 Disponible :-1490.00");
  EXPECT_EQ(row18(f.snaps[1]).substr(3, 40), "Acumulado :         Disponible :        ");
  EXPECT_EQ(f.w.s.t.screen().cell(18, 42).attr, f.w.s.t.screen().cell(18, 43).attr);  // as the frame left it
  EXPECT_EQ(f.bets(), Bets{Sale::bet("LAY", "3", "123", "1.00")});
}

TEST(AmountEntry, ASignWithoutItsOwnMaximumIsSoldOut) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "3", true);
  f.w.limits("ZOD", "3", 100);
  f.w.names("ZOD", "3", 123);
  f.w.maximum("ZOD", "3", 123, "1", 50);
  f.press(key::Esc);
  f.enter("ZOD");
  f.enter("123");
  f.press(key::Right);
  f.press(key::Right);
  f.press(key::Enter);  // sign "3": no row of its own
  f.snap();
  f.run();
  EXPECT_TRUE(f.snapped("Monto m\xa0ximo vendido"));
  EXPECT_TRUE(f.bets().empty());
}

TEST(AmountEntry, ABlankSignMaximumIsNotAppliedAtEntry) {
  Sale f;
  f.w.maximum("AAA", "3", 123, " ", 0);
  f.enter("123");
  f.enter("5");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "5.00")});
}

TEST(AmountEntry, ASaleStoredMeanwhileAtAnotherTerminalCounts) {
  Sale f;
  f.w.sold("AAA", "3", 321, " ", 40);
  auto other = Window::sharing(f.w);
  f.onSnap = [&] { other->sold("AAA", "3", 321, " ", 30); };
  f.enter("321");
  f.snap();  // at the amount field (first reading 40.00 done): the other window stores 30.00
  f.enter("40");
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "321", "30.00")});
  EXPECT_EQ(f.st.sold, 40_bs);
  EXPECT_EQ(f.st.soldAgain, 70_bs);
}

TEST(AmountEntry, RestNotAboveZeroAfterTheSecondReading) {
  Sale f;
  f.w.sold("AAA", "3", 321, " ", 40);
  auto other = Window::sharing(f.w);
  f.onSnap = [&] { other->sold("AAA", "3", 321, " ", 60); };
  f.enter("321");
  f.snap();
  f.enter("5");
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  EXPECT_TRUE(f.snapped("Monto m\xa0ximo vendido"));
  EXPECT_EQ(f.st.amount, 0_bs);  // the rest, offered by the next amount field
}

TEST(AmountEntry, AmountsToTheCent) {
  struct Case { const char* typed; const char* joined; };
  for (const Case& c : {Case{"0.29", "0.29"}, Case{"0", "0.00"}, Case{"999.99", "100.00"}}) {
    Sale f;
    f.enter("123");
    f.enter(c.typed);
    f.run();
    EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", c.joined)}) << c.typed;
  }
}

TEST(AmountEntry, ANegativeAmountNeverLeavesTheField) {
  EXPECT_FALSE(sales::validAmount(-5));
  EXPECT_FALSE(sales::validAmount(0.295));
  Sale f;
  f.enter("123");
  f.enter("-5");
  f.snap();
  f.run();
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "B");
  EXPECT_TRUE(f.bets().empty());
}

TEST(AmountEntry, EscKeepsTheAmountTheFieldOpenedWith) {
  Sale f;
  f.enter("123");
  f.type("7");
  f.press(key::Esc);
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "0.10")});
}

TEST(AmountEntry, AHotKeyEndsTheFieldAndTheBetGoesOn) {
  Sale f;
  f.enter("123");
  f.type("7");
  f.press(key::F3);
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "123", "7.00")});
}

TEST(AmountEntry, UpAtTheFreePositionDropsTheBet) {
  Sale f;
  f.enter("123");
  f.type("7");
  f.press(key::Up);
  f.snap();
  f.run();
  EXPECT_TRUE(f.bets().empty());
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");
  EXPECT_EQ(f.row(5).substr(6, 3), "   ");
}

TEST(AmountEntry, ReplacingTheThirdOfFiveBets) {
  Sale f;
  for (const char* n : {"101", "102", "103", "104", "105"}) {
    f.enter(n);
    f.enter("1");
  }
  f.press(key::Esc);  // back to the lottery field at the free position
  f.press(key::Up);
  f.press(key::Up);
  f.press(key::Up);  // onto bet 3
  f.press(key::Enter);
  f.enter("777");
  f.enter("2");
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), (Bets{Sale::bet("AAA", "3", "101", "1.00"), Sale::bet("AAA", "3", "102", "1.00"),
                            Sale::bet("AAA", "3", "777", "2.00"), Sale::bet("AAA", "3", "104", "1.00"),
                            Sale::bet("AAA", "3", "105", "1.00")}));
  EXPECT_EQ(f.st.position, 4);
  EXPECT_EQ(f.st.number, "104");
}

// Up in the amount field of a bet being replaced takes the bet through its checks again as typed:
// it replaces the bet as Enter would, and the seller is at the next bet's number.
TEST(AmountEntry, UpOnABetChecksItAgainAsTyped) {
  Sale f;
  for (const char* n : {"101", "102", "103"}) {
    f.enter(n);
    f.enter("1");
  }
  f.press(key::Esc);  // back to the lottery field at the free position
  f.press(key::Up);
  f.press(key::Up);  // onto bet 2
  f.press(key::Enter);
  f.enter("777");
  f.type("2");
  f.press(key::Up);
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), (Bets{Sale::bet("AAA", "3", "101", "1.00"), Sale::bet("AAA", "3", "777", "2.00"),
                            Sale::bet("AAA", "3", "103", "1.00")}));
  EXPECT_EQ(f.st.position, 3);
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "N");
  EXPECT_EQ(f.st.number, "103");
}

TEST(AmountEntry, AfterTheSixtiethBetANewPageBegins) {
  Sale f;
  for (int k = 0; k < 60; ++k) {
    f.enter(std::to_string(100 + k));
    f.enter("1");
  }
  f.run();
  EXPECT_EQ(f.bets().size(), 60u);
  EXPECT_EQ(f.st.pageTop, 61);
  EXPECT_EQ(f.st.position, 61);
  EXPECT_EQ(f.st.row, 5);
  EXPECT_EQ(f.st.column, 2);
  EXPECT_EQ(f.row(5).substr(6, 3), "   ");
}

}  // namespace
