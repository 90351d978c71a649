// F7, the permutations of a number: the dialogue's fields and refusals, the order of the bets by
// the Normal and Morochos tables, the limit check of each bet with what it leaves in `unsold`, and
// the whole road through the sales screen up to the stored ticket.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "betmodes/permbets.h"
#include "betmodes/permnum.h"
#include "config/permutations.h"
#include "entryfixture.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/functionkeys.h"
#include "screenfixture.h"

namespace permtest {
namespace {

using Texts = std::vector<std::string>;
using salestest::num;
using salestest::txt;
namespace key = rt::key;

// The sales screen open with lottery AAA (triples, limit 100.00 unless the test sets others) and
// the dialogue run straight on it with scripted keys. Alt-C in the script takes a snapshot.
class Perm {
 public:
  explicit Perm(double limit = 100) {
    if (limit >= 0) w.limits("AAA", "3", limit);
  }

  // Opens the sales tables (after the test put its records in) with `lottery` as the entry's.
  void start(const std::string& lottery = "AAA") {
    w.openScreen();
    w.s.t.forms().setConfirm(true);  // as the sales screen reads its fields
    w.st.lottery = lottery;
    w.st.previousLottery = lottery;
    w.snapOnAltC();
  }

  void type(const std::string& text) { w.harness().type(text); }
  void press(int k) { w.harness().press(k); }
  void enter(const std::string& text) {
    type(text);
    press(key::Enter);
  }
  void snap() { press(key::AltC); }

  // Runs the dialogue; true when it returned, false when the script ran out in a wait.
  bool run() {
    try {
      betmodes::enterPermutations(w.s, w.st);
    } catch (const rt::term::KeysExhausted&) {
      w.s.t.forms().saveForm();
      return false;
    }
    return true;
  }

  Texts numbers() const {
    Texts out;
    for (const shell::Bet& b : w.st.ticket) out.push_back(b.number);
    return out;
  }
  Texts amounts() const {
    Texts out;
    for (const shell::Bet& b : w.st.ticket) out.push_back(sales::amountText(b.amount));
    return out;
  }
  Texts signs() const {
    Texts out;
    for (const shell::Bet& b : w.st.ticket) out.push_back(b.sign);
    return out;
  }

  salestest::SalesScreen w;
  Texts& snaps = w.snaps;     // the screen at each Alt-C
  Texts& fields = w.editing;  // the variable being edited at each Alt-C
};

// Row `r` of a screen dump.
std::string rowOf(const std::string& dump, int r) {
  size_t p = 0;
  for (int k = 0; k < r; ++k) p = dump.find('\n', p) + 1;
  return dump.substr(p, dump.find('\n', p) - p);
}

Texts concat(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Texts kNormal1234 = {"123", "213", "321", "132", "312", "231", "124", "214", "421", "142", "412", "241",
                           "134", "314", "431", "143", "413", "341", "234", "324", "432", "243", "423", "342"};
const Texts kMorochos1234 = {"112", "121", "211", "113", "131", "311", "114", "141", "411", "221", "212", "122",
                             "223", "232", "322", "224", "242", "422", "331", "313", "133", "332", "323", "233",
                             "334", "343", "433", "441", "414", "144", "442", "424", "244", "443", "434", "344"};

// ---- the order of the bets -------------------------------------------------------------------

struct Order {
  const char* typed;
  const char* kind;  // "" when the kind question is not asked
  Texts first;       // the first bets, in order
  size_t count;
};

class PermOrder : public ::testing::TestWithParam<Order> {};

TEST_P(PermOrder, BetsFollowTheTablesWithEveryRepeatKept) {
  const Order c = GetParam();
  Perm f;
  f.start();
  f.enter(c.typed);
  f.enter("1");
  if (*c.kind) f.enter(c.kind);
  ASSERT_TRUE(f.run()) << f.w.harness().dump();
  const Texts got = f.numbers();
  ASSERT_EQ(got.size(), c.count);
  EXPECT_EQ(Texts(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first);
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(f.w.st.ticket[k].lottery, "AAA");
    EXPECT_EQ(f.w.st.ticket[k].mode, "3");
    EXPECT_EQ(f.w.st.ticket[k].sign, " ");
    EXPECT_EQ(sales::amountText(f.w.st.ticket[k].amount), "1.00");
  }
  EXPECT_EQ(f.w.st.position, static_cast<int>(c.count) + 1);
  EXPECT_TRUE(f.w.st.unsold.empty());
  EXPECT_EQ(f.w.st.lottery, "AAA");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermOrder,
    ::testing::Values(Order{"123", "", {"123", "213", "321", "132", "312", "231"}, 6},
                      Order{"121", "", {"112", "121", "211"}, 3}, Order{"211", "", {"112", "121", "211"}, 3},
                      Order{"111", "", {"111", "111", "111"}, 3}, Order{"1234", "N", kNormal1234, 24},
                      Order{"1234", "M", kMorochos1234, 36},
                      Order{"1234", "A", concat(kNormal1234, kMorochos1234), 60},
                      Order{"1123", "N", {"112", "112", "211", "121", "211", "121"}, 24},
                      Order{"0123", "N", {"012", "102", "210", "021", "201", "120"}, 24},
                      Order{"123456789", "", {"123", "213", "321", "132", "312", "231", "124"}, 504},
                      Order{"12345678", "A", {"123", "213", "321"}, 504}));

TEST(PermNum, EightDigitsWithBothGiveTheNormal336ThenTheMorochos168) {
  Perm f;
  f.start();
  f.enter("12345678");
  f.enter("1");
  f.enter("A");
  ASSERT_TRUE(f.run());
  const Texts got = f.numbers();
  ASSERT_EQ(got.size(), 504u);
  EXPECT_EQ(Texts(got.begin(), got.begin() + 336), config::permutations("12345678", config::PermutationKind::Normal));
  EXPECT_EQ(Texts(got.begin() + 336, got.end()), config::permutations("12345678", config::PermutationKind::Morochos));
  EXPECT_EQ(got[336], "112");
  EXPECT_EQ(got.back(), "788");
  EXPECT_EQ(f.w.st.position, 505);
  EXPECT_EQ(f.w.st.pageTop, 504 / f.w.st.betsPerPage * f.w.st.betsPerPage + 1);  // the page of the free position
}

// ---- the screen --------------------------------------------------------------------------------

TEST(PermNum, TheWindowAndItsFieldsThenTheRepaintedList) {
  Perm f;
  f.start();
  f.w.fill(2);
  f.type("123");
  f.snap();
  f.press(key::Enter);
  f.type("2.5");
  f.snap();
  f.press(key::Enter);
  ASSERT_TRUE(f.run());
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.fields, (Texts{"_NUM", "_BS"}));
  // Each field says its keys on the last row.
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[0], 24)), " N\xa3mero de 3 a 9 cifras  [Enter] Sigue  [Esc] Vuelve a la loter\xa1" "a");
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[1], 24)), " Monto de cada permuta  [Enter] Sigue  [\x18 Esc] Vuelve a la loter\xa1" "a");
  const std::string shown = f.snaps[1];
  EXPECT_NE(shown.find("Jugar Permuta"), std::string::npos);
  EXPECT_NE(shown.find(" Lot \xb3   N\xa3m   \xb3 Bs  "), std::string::npos);
  EXPECT_NE(shown.find("AAA  123      "), std::string::npos);
  // The list is repainted: the window is gone, the new bets are on the page after the two.
  EXPECT_EQ(f.w.row(8).find("Jugar Permuta"), std::string::npos);
  EXPECT_EQ(f.w.st.bets(), 8);
  EXPECT_EQ(f.w.st.position, 9);
  EXPECT_EQ(f.amounts().back(), "2.50");
  EXPECT_NE(f.w.harness().dump().find("231"), std::string::npos);
}

// The number's key line names only what leaves it whatever it holds: Up is refused while the
// number has fewer than three digits, Esc goes back to the lottery.
TEST(PermNum, TheNumbersKeyLineNamesTheKeysThatLeaveIt) {
  Perm f;
  f.start();
  f.press(key::Up);  // empty: stays
  f.type("12");
  f.press(key::Up);  // two digits: stays
  f.snap();
  f.press(key::Esc);
  f.snap();
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.fields, (Texts{"_NUM", "_LOT"}));
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[0], 24)), " N\xa3mero de 3 a 9 cifras  [Enter] Sigue  [Esc] Vuelve a la loter\xa1" "a");
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[1], 24)), " Loter\xa1" "a  [Enter] Sigue  [Esc] Vuelve al ticket");
}

TEST(PermNum, EscInTheLotteryFieldRestoresTheScreenAndEmptiesNohay) {
  Perm f;
  f.start();
  f.w.st.unsold = {"No Hay -> 999"};
  const std::string before = f.w.harness().dump();
  f.press(key::Esc);  // the number field: back to the lottery field, which waits
  f.press(key::Esc);
  ASSERT_TRUE(f.run());
  EXPECT_TRUE(f.w.st.unsold.empty());
  EXPECT_EQ(f.w.st.bets(), 0);
  EXPECT_EQ(f.w.harness().dump(), before);
  EXPECT_EQ(f.w.s.t.keyboard().lastKey(), key::Esc);
}

TEST(PermNum, ABlankLotteryIsAskedFirst) {
  Perm f;
  f.start("   ");
  f.snap();
  f.enter("AAA");
  f.enter("123");
  f.enter("1");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.fields, Texts{"_LOT"});
  EXPECT_EQ(f.w.st.bets(), 6);
  EXPECT_EQ(f.w.st.lottery, "AAA");
}

// ---- going back inside the dialogue -----------------------------------------------------------

TEST(PermNum, UpInTheAmountAsksTheNumberAnewAndKeepsTheAmountTyped) {
  Perm f;
  f.start();
  f.enter("456");
  f.type("7");
  f.press(key::Up);
  f.snap();              // the number is asked again, the lottery accepted at once
  f.enter("123");
  f.press(key::Enter);  // the amount shows 7.00
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.fields, Texts{"_NUM"});
  EXPECT_EQ(f.numbers(), (Texts{"123", "213", "321", "132", "312", "231"}));
  EXPECT_EQ(f.amounts(), Texts(6, "7.00"));
}

TEST(PermNum, UpOrEscInTheNumberGoesBackToTheLotteryWhichWaits) {
  for (int k : {key::Up, key::Esc}) {
    Perm f;
    f.start();
    f.type("123");
    f.press(k);
    f.snap();
    f.press(key::Esc);
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.fields, Texts{"_LOT"});
    EXPECT_EQ(f.w.st.bets(), 0);
  }
}

TEST(PermNum, AShortNumberStaysInTheField) {
  Perm f;
  f.start();
  f.enter("12");
  f.snap();
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.fields, Texts{"_NUM"});
}

TEST(PermNum, EscInTheKindQuestionAsksTheNumberAnew) {
  Perm f;
  f.start();
  f.enter("1234");
  f.enter("1");
  f.snap();
  f.press(key::Esc);
  f.snap();
  f.enter("1234");
  f.enter("1");
  f.enter("M");
  ASSERT_TRUE(f.run());
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.fields, (Texts{"_PERMO", "_NUM"}));
  EXPECT_NE(f.snaps[0].find("Permuta Normal, Morochos \xa2 Ambas (N/M/A)? N"), std::string::npos);
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[0], 24)), " N, M o A  [Enter] Juega  [\x18 Esc] Vuelve a la loter\xa1" "a");
  EXPECT_EQ(f.numbers(), kMorochos1234);
}

TEST(PermNum, TheKindTakesOnlyNMOrA) {
  Perm f;
  f.start();
  f.enter("1234");
  f.enter("1");
  f.enter("x");
  f.snap();
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.fields, Texts{"_PERMO"});
  EXPECT_EQ(f.w.st.bets(), 0);
}

// The sales screen's function keys end the dialogue's fields, keeping what was typed.
TEST(PermNum, AFunctionKeyOnAnEmptyNumberAsksItAnew) {
  Perm f;
  f.start();
  sales::bindSalesKeys(f.w.s);
  f.press(key::F5);
  f.snap();
  f.press(key::Esc);
  f.press(key::Esc);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.fields, Texts{"_NUM"});
  EXPECT_EQ(f.w.st.bets(), 0);
}

TEST(PermNum, AFunctionKeyEndsTheAmountAndTheKindKeepingWhatWasTyped) {
  Perm f;
  f.start();
  sales::bindSalesKeys(f.w.s);
  f.enter("1234");
  f.type("3");
  f.press(key::F5);
  f.type("m");
  f.press(key::F6);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.numbers(), kMorochos1234);
  EXPECT_EQ(f.amounts(), Texts(36, "3.00"));
  EXPECT_EQ(f.w.s.t.keyboard().lastKey(), key::F6);
}

TEST(PermNum, AnotherKindAddsNothingButStillEndsTheMode) {
  Perm f;
  f.start();
  f.w.fill(3);
  betmodes::Permutation p;
  p.lottery = "AAA";
  p.fullAmount = rt::Money::ofCents(100);
  p.number = config::typedNumber("1234");
  p.kind = ' ';
  f.w.st.lottery = "   ";
  betmodes::generatePermutations(f.w.s, f.w.st, p);
  EXPECT_EQ(f.w.st.bets(), 3);
  EXPECT_EQ(f.w.st.position, 4);
  EXPECT_EQ(f.w.st.lottery, "AAA");
}

TEST(PermNum, ADigitCountWithoutATableAddsNothing) {
  for (const char* entry : {"12", "1234567890"}) {
    Perm f;
    f.start();
    betmodes::Permutation p;
    p.lottery = "AAA";
    p.fullAmount = rt::Money::ofCents(100);
    p.number = config::typedNumber(entry);
    p.kind = 'A';
    betmodes::generatePermutations(f.w.s, f.w.st, p);
    EXPECT_EQ(f.w.st.bets(), 0) << entry;
    EXPECT_EQ(f.w.st.position, 1);
  }
}

// ---- amounts and the limit check ----------------------------------------------------------------

TEST(PermNum, ANegativeAmountNeverLeavesTheField) {
  Perm f;
  f.start();
  f.enter("123");
  f.enter("-5");
  f.snap();
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.fields, Texts{"_BS"});
  EXPECT_EQ(f.w.st.bets(), 0);
}

TEST(PermNum, AmountsToTheCent) {
  Perm f;
  f.start();
  f.enter("123");
  f.enter("0.29");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.amounts(), Texts(6, "0.29"));
}

TEST(PermNum, TheCutToTheRestNeverCountsTheTicketAsSold) {
  Perm f(10);
  f.w.sold("AAA", "3", 111, " ", 8);
  f.start();
  f.enter("111");
  f.enter("5");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.numbers(), Texts(3, "111"));
  EXPECT_EQ(f.amounts(), Texts(3, "2.00"));
  EXPECT_EQ(f.w.st.unsold, Texts(3, "Queda  -> 111x2.00"));
}

TEST(PermNum, AnAmountOfZeroAddsNothingButRefusalsAreNoted) {
  Perm f;
  f.w.maximum("AAA", "3", 213, " ", 0);
  f.w.sold("AAA", "3", 321, " ", 100);
  f.start();
  f.enter("123");
  f.enter("0");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.w.st.bets(), 0);
  EXPECT_EQ(f.w.st.position, 1);
  EXPECT_EQ(f.w.st.unsold, (Texts{"No Hay -> 213", "No Hay -> 321"}));
}

TEST(PermNum, RefusedAndCutNumbersAreNotedInOrder) {
  Perm f;
  f.w.maximum("AAA", "3", 213, " ", 0);       // blocked
  f.w.sold("AAA", "3", 321, " ", 100);         // sold out
  f.w.sold("AAA", "3", 132, " ", 97.5);        // 2.50 left
  f.w.maximum("AAA", "3", 312, " ", 120);      // its own maximum
  f.w.sold("AAA", "3", 312, " ", 119);         // 1.00 left
  f.start();
  f.enter("123");
  f.enter("5");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.numbers(), (Texts{"123", "132", "312", "231"}));
  EXPECT_EQ(f.amounts(), (Texts{"5.00", "2.50", "1.00", "5.00"}));
  EXPECT_EQ(f.w.st.unsold,
            (Texts{"No Hay -> 213", "No Hay -> 321", "Queda  -> 132x2.50", "Queda  -> 312x1.00"}));
}

TEST(PermNum, ALotteryWithoutLimitsRefusesEveryNumber) {
  Perm f(-1);
  f.w.sold("AAA", "3", 123, " ", 0);
  f.start();
  f.enter("123");
  f.enter("1");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.w.st.bets(), 0);
  EXPECT_EQ(f.w.st.unsold, (Texts{"No Hay -> 123", "No Hay -> 213", "No Hay -> 321", "No Hay -> 132",
                                 "No Hay -> 312", "No Hay -> 231"}));
}

TEST(PermNum, OpeningTheDialogueDropsTheLeftovers) {
  Perm f(10);
  f.w.sold("AAA", "3", 111, " ", 8);
  f.start();
  f.w.st.unsold = {"No Hay -> 555"};
  f.enter("111");
  f.enter("5");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.w.st.unsold, Texts(3, "Queda  -> 111x2.00"));
}

// ---- lotteries with signs -----------------------------------------------------------------------

class PermSigns : public ::testing::Test {
 protected:
  PermSigns() {
    f.w.lottery("SIG");
    f.w.mode("SIG", "3", true);
    f.w.limits("SIG", "3", 100);
    f.w.names("SIG", "3", 123);
  }
  Perm f;
};

// Option 13 (all signs) sells every number on each of the twelve signs, as the sales screen sells
// an entry on all signs: each sign checked under its own maximum, a sign without one refused.
TEST_F(PermSigns, OptionThirteenSellsEveryNumberOnTheTwelveSigns) {
  f.w.names("SIG", "3", 111);
  const std::string signs = "123456789AB";  // C has no maximum of its own: blocked
  for (const char c : signs) f.w.maximum("SIG", "3", 111, std::string(1, c), 50);
  f.start("SIG");
  f.enter("111");
  f.enter("1");
  f.snap();
  f.press(key::End);
  f.press(key::Enter);
  ASSERT_TRUE(f.run());
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("Seleccione El Signo"), std::string::npos);
  EXPECT_NE(f.snaps[0].find("TODOS"), std::string::npos);
  Texts expected;
  for (int k = 0; k < 3; ++k)  // "111" gives three bets of 111
    for (const char c : signs) expected.emplace_back(1, c);
  EXPECT_EQ(f.signs(), expected);
  EXPECT_EQ(f.w.st.unsold, Texts(3, "No Hay -> 111"));
  EXPECT_EQ(f.w.st.signOption, 13);
  EXPECT_EQ(f.w.st.chosenSign, "D");
  EXPECT_EQ(f.w.st.betSign, "D");
}

TEST_F(PermSigns, ALeadingZeroKeepsTheNamesOfTheValueAndTheSoldAmountsAreReadUnderTheSign) {
  f.w.sold("SIG", "3", 12, "2", 99);  // 012 under sign 2: 1.00 left
  f.w.sold("SIG", "3", 102, " ", 100);  // another sign: nothing sold under "2"
  f.start("SIG");
  f.w.st.signOption = 2;
  f.enter("0123");
  f.enter("3");
  f.press(key::Enter);  // the highlight starts on option 2
  f.snap();             // the kind question: the sign's name is on the entry line
  f.enter("N");
  ASSERT_TRUE(f.run());
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(rowOf(f.snaps[0], 5).substr(6, 9), "SIGNO 2  ");  // the entry line (5, 2 + 4)
  EXPECT_EQ(f.w.st.signOption, 2);
  ASSERT_EQ(f.w.st.bets(), 24);
  EXPECT_EQ(f.signs(), Texts(24, "2"));
  EXPECT_EQ(f.numbers()[0], "012");
  EXPECT_EQ(f.amounts()[0], "1.00");
  EXPECT_EQ(f.amounts()[1], "3.00");
  EXPECT_EQ(f.w.st.unsold, Texts{"Queda  -> 012x1.00"});
}

TEST_F(PermSigns, EscInTheSignMenuAsksTheNumberAnew) {
  f.start("SIG");
  f.enter("123");
  f.enter("1");
  f.press(key::Esc);
  f.snap();
  f.press(key::Esc);
  f.press(key::Esc);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.fields, Texts{"_NUM"});
  EXPECT_EQ(f.w.st.bets(), 0);
  EXPECT_EQ(f.w.st.signOption, 0);
  EXPECT_EQ(f.w.st.chosenSign, "0");
  EXPECT_EQ(f.w.st.betSign, "0");
}

TEST_F(PermSigns, EscInTheAmountIsFollowedByTheSignMenuWhichDecides) {
  f.start("SIG");
  f.enter("123");
  f.type("9");
  f.press(key::Esc);  // the amount stays 0.10
  f.snap();
  f.press(key::Enter);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.amounts(), Texts(6, "0.10"));
  EXPECT_EQ(f.signs(), Texts(6, "1"));
  // The sign menu says its keys on the last row.
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[0], 24)), " Signo  [\x1b\x1a\x18\x19] Mover  [Enter] Elige  [Esc] Vuelve");
}

TEST(PermNumSigns, ANumberWithoutNamesOrAboveNineHundredNinetyNineGoesBackToTheNumber) {
  for (const char* typed : {"456", "1234"}) {
    Perm g;
    g.w.lottery("SIG");
    g.w.mode("SIG", "3", true);
    g.w.limits("SIG", "3", 100);
    g.w.names("SIG", "3", 123);
    g.w.names("SIG", "3", 234);
    g.start("SIG");
    g.enter(typed);
    g.enter("1");
    g.snap();
    EXPECT_FALSE(g.run()) << typed;
    EXPECT_EQ(g.fields, Texts{"_NUM"}) << typed;
    EXPECT_EQ(g.w.st.bets(), 0);
    ASSERT_EQ(g.snaps.size(), 1u);
    EXPECT_EQ(g.snaps[0].find("Seleccione El Signo"), std::string::npos);
  }
}

TEST_F(PermSigns, TheFirstModeOfTheLotteryDecidesWhetherItHasSigns) {
  f.w.lottery("TWO");
  f.w.mode("TWO", "2", false);
  f.w.mode("TWO", "3", true);
  f.w.limits("TWO", "3", 100);
  f.w.names("TWO", "3", 123);
  f.start("TWO");
  f.enter("123");
  f.enter("1");
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.signs(), Texts(6, " "));
}

// ---- refused lotteries ----------------------------------------------------------------------------

// Said in the error window until a key, as the sales screen says it; then the lottery is asked again.
TEST(PermNum, AnUnknownLotteryIsSaidUntilAKeyAndAskedAgain) {
  Perm f;
  f.start("QQQ");
  f.snap();
  f.press(key::Enter);  // the key the window waits for
  f.snap();
  EXPECT_FALSE(f.run());
  EXPECT_EQ(f.fields, (Texts{"", "_LOT"}));
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.snaps[0].find("Esta loter"), std::string::npos);
  EXPECT_EQ(rowOf(f.snaps[0], 12).substr(28, 25), "No existe la loter\xa1" "a QQQ.");
  EXPECT_EQ(rowOf(f.snaps[0], 13).substr(30, 20), "Escriba otro c\xa2" "digo.");
  EXPECT_EQ(rowOf(f.snaps[0], 14).substr(32, 16), "Pulse una tecla.");
  EXPECT_EQ(f.snaps[1].find("No existe"), std::string::npos);
  EXPECT_EQ(rt::trimRight(rowOf(f.snaps[1], 24)), " Loter\xa1" "a  [Enter] Sigue  [Esc] Vuelve al ticket");
}

struct Closing {
  const char* close;
};

class PermClosedLottery : public ::testing::TestWithParam<Closing> {};

TEST_P(PermClosedLottery, ShowsTheClosingWindowUntilAKeyThenAsksTheLottery) {
  Perm f;
  f.w.s.g.tipo_user = "GERENTE";  // the issued list that the opening wrote does not stop a manager
  f.w.lottery("CLO", false, "06:00A", GetParam().close);
  f.w.mode("CLO", "3");
  f.start("CLO");
  f.snap();
  f.press(key::Enter);
  f.snap();
  EXPECT_FALSE(f.run());
  ASSERT_EQ(f.snaps.size(), 2u);
  const std::string title = std::string("Hora de cierre = ") + GetParam().close + "       ";
  EXPECT_NE(f.snaps[0].find(title), std::string::npos) << f.snaps[0];
  EXPECT_NE(f.snaps[0].find("Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy"), std::string::npos);
  EXPECT_EQ(f.fields[0], "");
  EXPECT_EQ(f.fields[1], "_LOT");
  EXPECT_EQ(f.snaps[1].find("Hora de cierre"), std::string::npos);
  EXPECT_EQ(f.w.st.bets(), 0);
}

INSTANTIATE_TEST_SUITE_P(Times, PermClosedLottery, ::testing::Values(Closing{"08:00A"}, Closing{"      "}));

class PermIssuedList : public ::testing::TestWithParam<const char*> {};

// A list of BBB was issued today: only the manager still adds bets to it.
TEST_P(PermIssuedList, OnlyTheManagerMayAddBets) {
  const bool manager = std::string(GetParam()) == "GERENTE";
  Perm f;
  f.w.s.g.tipo_user = GetParam();
  f.w.lottery("BBB");
  f.w.mode("BBB", "3");
  f.w.limits("BBB", "3", 100);
  f.w.add("ILISTAS", {"ILISTAS"},
          {{"FECHA", rt::Value::date(f.w.today())}, {"LOTERIA", txt("BBB")}, {"TIPO", txt("2")},
           {"HORA", txt("09:00:00AM")}});
  f.start("BBB");
  f.snap();
  f.enter("123");
  f.enter("1");
  const bool returned = f.run();
  if (manager) {
    EXPECT_TRUE(returned);
    EXPECT_EQ(f.fields, Texts{"_NUM"});
    EXPECT_EQ(f.w.st.bets(), 6);
  } else {
    // Refused without a message: the lottery field waits; "123" typed there is no lottery.
    EXPECT_FALSE(returned);
    EXPECT_EQ(f.fields, Texts{"_LOT"});
    EXPECT_EQ(f.snaps[0].find("Esta loter"), std::string::npos);
    EXPECT_EQ(f.w.st.bets(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Users, PermIssuedList, ::testing::Values("VENDEDOR", "GERENTE"));

// ---- the whole road through the sales screen ----------------------------------------------------

struct Line {
  std::string num, lot, tip, sign;
  int64_t cents;
};

std::vector<Line> storedLines(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  std::vector<Line> out;
  for (a.goTop(); !a.eof(); a.skip())
    out.push_back({a.field("NUMERO").asText(), a.field("LOTERIA").asText(), a.field("TIPO").asText(),
                   a.field("SIGNO").asText(), rt::toCents(a.field("BOLIVARES").asNumber())});
  return out;
}

std::map<std::string, int64_t> soldToday(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> out;
  for (a.goTop(); !a.eof(); a.skip())
    out[a.field("LOTERIA").asText() + rt::expr::NTOS(a.field("NUMERO").asNumber(), 3) + rt::padRight(a.field("SIGNO").asText(), 1)] =
        rt::toCents(a.field("BOLIVARES").asNumber());
  return out;
}

TEST(PermNumScreen, F7ThenTheAttentionWindowThenF2StoresTheBets) {
  salestest::Sale f;
  f.st.modes.permutations = betmodes::enterPermutations;
  f.w.maximum("AAA", "3", 213, " ", 0);  // blocked
  f.w.sold("AAA", "3", 132, " ", 99.5);  // 0.50 left
  f.press(key::F7);  // at the number field of the default lottery
  f.enter("123");
  f.enter("1");
  f.snap();  // back at the number field: the "ATENCION" list
  f.press(key::Enter);
  f.snap();
  f.press(key::F2);
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find("ATENCION"), std::string::npos);
  EXPECT_NE(f.snaps[0].find("No Hay -> 213"), std::string::npos);
  EXPECT_NE(f.snaps[0].find("Queda  -> 132x0.50"), std::string::npos);
  EXPECT_EQ(f.snaps[1].find("ATENCION"), std::string::npos);
  EXPECT_EQ(f.fields[1], "N");
  EXPECT_TRUE(f.st.unsold.empty());
  EXPECT_EQ(f.st.bets(), 0);  // stored and printed: a new ticket
  EXPECT_FALSE(f.w.harness().printed().empty());

  f.w.s.t.areas().closeAll();
  const std::vector<Line> lines = storedLines(f.w.s);
  std::map<std::string, int64_t> byNumber;
  for (const Line& l : lines) {
    EXPECT_EQ(l.lot, "AAA");
    EXPECT_EQ(l.tip, "3");
    EXPECT_TRUE(rt::trim(l.sign).empty());
    byNumber[l.num] = l.cents;
  }
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(byNumber, (std::map<std::string, int64_t>{{"123", 100}, {"321", 100}, {"132", 50}, {"312", 100},
                                                      {"231", 100}}));
  const auto sold = soldToday(f.w.s);
  EXPECT_EQ(sold.at("AAA123 "), 100);
  EXPECT_EQ(sold.at("AAA132 "), 10000);  // 99.50 before, 0.50 now: the limit reached
  EXPECT_EQ(sold.count("AAA213 "), 0u);
}

// Option 13 in a lottery with signs: twelve bets per number, one on each sign, stored so (none
// under "D", which no draw pays).
TEST(PermNumScreen, AllSignsStoresTwelveBetsPerNumber) {
  salestest::Sale f;
  f.st.modes.permutations = betmodes::enterPermutations;
  f.w.lottery("SIG");
  f.w.mode("SIG", "3", true);
  f.w.limits("SIG", "3", 100);
  f.w.names("SIG", "3", 121);
  const std::string signs = "123456789ABC";
  for (int n : {112, 121, 211})
    for (const char c : signs) f.w.maximum("SIG", "3", n, std::string(1, c), 50);
  f.press(key::Esc);
  f.enter("SIG");
  f.press(key::F7);
  f.enter("121");
  f.enter("2");
  f.press(key::End);  // option 13
  f.press(key::Enter);
  f.press(key::F2);
  f.run();
  EXPECT_EQ(f.st.bets(), 0);  // stored and printed: a new ticket
  f.w.s.t.areas().closeAll();
  const std::vector<Line> lines = storedLines(f.w.s);
  ASSERT_EQ(lines.size(), 36u);
  std::map<std::string, int64_t> sold;
  for (const Line& l : lines) {
    EXPECT_EQ(l.lot, "SIG");
    EXPECT_NE(l.sign, "D");
    EXPECT_EQ(l.cents, 200);
  }
  for (const char* n : {"112", "121", "211"})
    for (const char c : signs) sold[std::string("SIG") + n + c] = 200;
  EXPECT_EQ(soldToday(f.w.s), sold);
}

// A rest of 100.00 or more is one column wider than the list of "ATENCION": the window grows so
// that the amount is shown whole.
TEST(PermNumScreen, ARestOfAHundredOrMoreIsShownWhole) {
  salestest::Sale f;
  f.st.modes.permutations = betmodes::enterPermutations;
  f.w.sold("AAA", "3", 123, " ", 0.01);  // 99.99 left
  f.press(key::F7);
  f.enter("123");
  f.enter("500");  // every other order is cut to the whole limit
  f.snap();
  f.press(key::Enter);
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  const std::string& shown = f.snaps[0];
  EXPECT_EQ(rowOf(shown, 6).substr(36, 19), "Queda  -> 123x99.99") << shown;
  EXPECT_EQ(rowOf(shown, 7).substr(36, 20), "Queda  -> 213x100.00") << shown;
  EXPECT_EQ(f.st.bets(), 6);
  EXPECT_TRUE(f.st.unsold.empty());
}

TEST(PermNumScreen, EscInTheDialogueKeepsTheTicketAndTheLottery) {
  salestest::Sale f;
  f.st.modes.permutations = betmodes::enterPermutations;
  f.enter("555");
  f.enter("2");
  f.press(key::F7);
  f.press(key::Esc);  // number field of the dialogue
  f.press(key::Esc);  // lottery field: the dialogue ends
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), (Texts{salestest::Sale::bet("AAA", "3", "555", "2.00")}));
  EXPECT_EQ(f.st.lottery, "AAA");
  EXPECT_EQ(f.fields.back(), "N");
}

}  // namespace
}  // namespace permtest
