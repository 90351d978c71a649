// F1, repeating one lottery's bets in other lotteries: targets typed, marked in the lottery list
// or all at once with "*", their amounts, the dialogue's refusals, the limit check of each copy,
// and a ticket with copies stored through the sales screen.
#include "betmodes/repeatbets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "entryfixture.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "runtime/screen/colour.h"
#include "screenfixture.h"

namespace repetirtest {
namespace {

namespace key = rt::key;
using salestest::num;
using salestest::txt;
using Bets = std::vector<std::string>;

std::string bet(const std::string& lot, const std::string& mode, const std::string& n, const std::string& amount) {
  return lot + "|" + mode + "|" + n + "|" + amount + "| ";
}

std::vector<std::string> rowsOf(const std::string& dump) {
  std::vector<std::string> rows;
  for (size_t p = 0, q; p <= dump.size(); p = q + 1) {
    q = dump.find('\n', p);
    if (q == std::string::npos) q = dump.size();
    rows.push_back(dump.substr(p, q - p));
  }
  return rows;
}

// The sales screen open on lotteries AAA (the source), BBB and CCC, each with triples and
// terminals limited to 100.00, and a ticket put in; repeatBetsInLotteries called as F1 calls it.
struct Dialog {
  Dialog() {
    w.mode("AAA", "2");
    w.limits("AAA", "3", 100);
    w.limits("AAA", "2", 100);
    for (const char* code : {"BBB", "CCC"}) standard(code);
    w.snapOnAltC();
    w.onSnap = [this] { row15.push_back(w.harness().rowAttrs(15)); };
  }

  void standard(const std::string& code, bool layOff = false, const std::string& close = "11:00P") {
    w.lottery(code, layOff, "06:00A", close);
    w.mode(code, "3");
    w.mode(code, "2");
    w.limits(code, "3", 100);
    w.limits(code, "2", 100);
  }
  // Opens the screen (tables, frame, sales keys bound) with the ticket's bets.
  void open(const std::vector<std::vector<std::string>>& ticket = {{"AAA", "3", "123", "1.00"},
                                                                  {"AAA", "2", "45 ", "2.00"}}) {
    w.openScreen();
    sales::bindSalesKeys(w.s);
    w.s.t.forms().setConfirm(true);  // as the sales screen runs: a full field waits for Enter
    for (const auto& b : ticket) {
      w.st.ticket.push_back({b[0], b[1], b[2], *rt::Money::parse(b[3]), b.size() > 4 ? b[4] : " "});
    }
    w.st.position = sales::pageToFreePosition(w.st);
    sales::repaintBets(w.s, w.st);
    w.st.lottery = "AAA";
    before = w.s.t.screen().saveAll();
  }
  void type(const std::string& text) { w.harness().type(text); }
  void press(int k) { w.harness().press(k); }
  void enter(const std::string& text = "") {
    type(text);
    press(key::Enter);
  }
  void snap() { press(key::AltC); }
  // A typed target with its two amounts ("" keeps the values last typed).
  void target(const std::string& code, const std::string& tri = "", const std::string& ter = "") {
    enter(code);
    enter(tri);
    enter(ter);
  }
  // Enter in the two amount fields, keeping the values shown.
  void amounts() {
    enter();
    enter();
  }
  // Runs the mode; the script must let it end.
  void run() {
    try {
      betmodes::repeatBetsInLotteries(w.s, w.st);
    } catch (const rt::term::KeysExhausted&) {
      ADD_FAILURE() << "the mode still waited for a key\n" << w.harness().dump();
    }
  }
  Bets bets() const {
    Bets out;
    const auto& t = w.st.ticket;
    for (const shell::Bet& b : t)
      out.push_back(b.lottery + "|" + b.mode + "|" + b.number + "|" + sales::amountText(b.amount) + "|" + b.sign);
    return out;
  }
  // Text of a snapshot at row, col.
  std::string snapAt(size_t k, int row, int col, int len) {
    return rowsOf(snaps.at(k)).at(static_cast<size_t>(row)).substr(static_cast<size_t>(col), static_cast<size_t>(len));
  }
  bool snapped(const std::string& text) const { return w.snapped(text); }
  void issued(const std::string& code) {
    w.add("ILISTAS", {"ILISTAS"},
          {{"FECHA", rt::Value::date(w.today())}, {"LOTERIA", txt(code)}, {"TIPO", txt("3")},
           {"HORA", txt("08:00:00AM")}});
  }

  salestest::SalesScreen w;
  std::string before;
  std::vector<std::string>& snaps = w.snaps;
  std::vector<std::string>& fields = w.editing;
  std::vector<std::vector<uint8_t>> row15;  // the attributes of row 15 at each snapshot
};

const Bets kTicket = {bet("AAA", "3", "123", "1.00"), bet("AAA", "2", "45 ", "2.00")};

Bets with(Bets extra) {
  Bets out = kTicket;
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

TEST(Repetir, OneTargetWithATriplesAmountAndTheTerminalsOwn) {
  Dialog f;
  f.open();
  f.target("BBB", "5");
  f.snap();  // the dialogue, with the target list
  f.enter();
  f.run();
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "5.00"), bet("BBB", "2", "45 ", "2.00")}));
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snapAt(0, 9, 25, 41).find("Repetir n\xa3meros"), std::string::npos);
  EXPECT_EQ(f.snapAt(0, 11, 27, 22), "Igual a el sorteo de :");
  EXPECT_EQ(f.snapAt(0, 12, 27, 27), "Loter\xa1" "a :      Triples    x");
  EXPECT_EQ(f.snapAt(0, 13, 27, 27), "               Terminales x");
  EXPECT_EQ(f.snapAt(0, 11, 50, 3), "AAA");
  EXPECT_EQ(f.snapAt(0, 14, 26, 39), "    Sorteo    \xb3 Triples x \xb3 Terminal x ");
  EXPECT_EQ(f.snapAt(0, 15, 26, 35), "LOTERIA BBB     " "   5.00     <Igual>");
  EXPECT_EQ(f.snapAt(0, 16, 26, 35), std::string(35, ' '));
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "   ");  // without the list, the target is empty again
  EXPECT_EQ(f.fields[0], "_LO");
  // The amount in colrvent, "<Igual>" in the window's colour.
  EXPECT_EQ(f.row15[0][42], rt::firstPairAttr(f.w.s.g.colrvent));
  EXPECT_EQ(f.row15[0][54], rt::firstPairAttr(f.w.s.g.colvent));
  EXPECT_EQ(f.w.st.position, 5);
  EXPECT_EQ(f.w.st.pageTop, 1);
  EXPECT_EQ(f.w.st.lottery, "BBB");
  // The repaint removed the window and shows the copies after the bets held.
  EXPECT_EQ(f.w.row(11).find("Igual a el sorteo"), std::string::npos);
  EXPECT_EQ(f.w.at(7, 2, 3), "BBB");
  EXPECT_EQ(f.w.at(8, 2, 3), "BBB");
}

// The last row says the keys of the field that waits: the target's, the amounts', and the target's
// again once the amounts are taken.
TEST(Repetir, TheLastRowSaysTheKeysOfTheFieldThatWaits) {
  Dialog f;
  f.open();
  f.snap();
  f.enter("BBB");
  f.snap();
  f.amounts();
  f.snap();
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 3u);
  const std::string target = " Destino: c\xa2" "digo, V lista, * todas  [Enter] Sigue (vac\xa1o: copia)  [Esc] Sale";
  EXPECT_EQ(rt::trimRight(rowsOf(f.snaps[0]).at(24)), target);
  EXPECT_EQ(rt::trimRight(rowsOf(f.snaps[1]).at(24)), " Montos (0: el de cada jugada)  [Enter] Sigue  [Esc] Vuelve al destino");
  EXPECT_EQ(rt::trimRight(rowsOf(f.snaps[2]).at(24)), target);
}

TEST(Repetir, TwoTargetsInQueueOrderEachInTheSourcesOrder) {
  Dialog f;
  f.open({{"AAA", "3", "123", "1.00"}, {"BBB", "3", "777", "3.00"}, {"AAA", "2", "45 ", "2.00"}});
  f.target("CCC", "0", "0");
  f.target("BBB", "4", "6");
  f.enter();
  f.run();
  EXPECT_EQ(f.bets(), (Bets{bet("AAA", "3", "123", "1.00"), bet("BBB", "3", "777", "3.00"),
                          bet("AAA", "2", "45 ", "2.00"), bet("CCC", "3", "123", "1.00"),
                          bet("CCC", "2", "45 ", "2.00"), bet("BBB", "3", "123", "4.00"),
                          bet("BBB", "2", "45 ", "6.00")}));
  EXPECT_EQ(f.w.st.lottery, "BBB");
  EXPECT_EQ(f.w.st.position, 8);
}

TEST(Repetir, ASignedSourceBetIsCopiedWithoutSignAndCheckedUnderTheBlankSign) {
  struct Case {
    const char* soldSign;
    bool copied;
  };
  for (const Case c : {Case{"3", true}, Case{" ", false}}) {
    Dialog f;
    f.w.sold("BBB", "3", 123, c.soldSign, 100);
    f.open({{"AAA", "3", "123", "1.00", "3"}});
    f.target("BBB");
    f.enter();
    f.run();
    const std::string source = "AAA|3|123|1.00|3";
    const Bets expected = c.copied ? Bets{source, bet("BBB", "3", "123", "1.00")} : Bets{source};
    EXPECT_EQ(f.bets(), expected) << c.soldSign;
    EXPECT_EQ(f.w.harness().dump().find("Monto m\xa0ximo vendido"), std::string::npos);
  }
}

// Into a lottery drawn with signs a copy keeps its bet's sign, and a bet without one is not copied
// (a draw of that lottery would never pay it), with a word to the seller; out of it, into a lottery
// drawn without signs, a copy carries none.
TEST(Repetir, ACopyTakesTheSignItsTargetsDrawPaysOrIsLeftOut) {
  Dialog f;
  for (const char* code : {"SG1", "SG2"}) {
    f.w.lottery(code);
    f.w.mode(code, "3", true);
    f.w.limits(code, "3", 100);
  }
  f.open({{"SG1", "3", "123", "1.00", "4"}, {"SG1", "3", "456", "1.00", " "}});
  f.target("SG2");
  f.target("BBB");
  f.enter();
  f.snap();  // the word on 456 into SG2
  f.run();
  EXPECT_EQ(f.bets(), (Bets{"SG1|3|123|1.00|4", "SG1|3|456|1.00| ", "SG2|3|123|1.00|4", bet("BBB", "3", "123", "1.00"),
                            bet("BBB", "3", "456", "1.00")}));
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(rowsOf(f.snaps[0])[13].find("SG2 se juega con signo"), std::string::npos) << f.snaps[0];
  EXPECT_EQ(f.snapAt(0, 14, 35, 4), "456 ");
}

// A run of the source becomes the same run in the target, with the amount the run check allows.
TEST(Repetir, RunsTakeTheAmountTheRunCheckAllows) {
  struct Case {
    const char* what;
    const char* target;
    bool layOff;
    double limit;      // the target's normal limit for triples
    double sold125;    // sold of 125 in the target
    const char* copy;  // the copy's amount, "" when none is added
    bool window;       // the run check's "queda por" window
  };
  const Case cases[] = {
      {"within its limits", "RRR", false, 100, 0, "1.00", false},
      {"every number cut alike", "RRR", false, 0.5, 0, "0.50", true},
      {"one number cut: refused silently", "RRR", false, 100, 99.5, "", false},
      {"lays off without a lay-off limit", "LLL", true, 0.5, 0.5, "1.00", false},
  };
  for (const Case& c : cases) {
    Dialog f;
    f.w.lottery(c.target, c.layOff);
    f.w.mode(c.target, "3");
    f.w.limits(c.target, "3", c.limit);
    if (c.sold125 > 0) f.w.sold(c.target, "3", 125, " ", c.sold125);
    f.open({{"AAA", "3", "12*", "1.00"}});
    f.target(c.target);
    f.enter();
    f.snap();  // during the run check's window, when there is one
    f.run();
    Bets expected{"AAA|3|12*|1.00| "};
    if (*c.copy) expected.push_back(bet(c.target, "3", "12*", c.copy));
    EXPECT_EQ(f.bets(), expected) << c.what;
    EXPECT_EQ(f.snapped("DEL 120 AL 129 queda por 0.50"), c.window) << c.what;
    EXPECT_FALSE(f.snapped("E r r o r") && !c.window) << c.what;
  }
}

// The run's lay-off is worked out for its leading digits ("12*" as 12): a maximum of its own for
// 12 leaves the target's lay-off flag set, so the run joins untested even though 125 is blocked.
TEST(Repetir, ARunIntoALayingOffTargetWithAMaximumForItsLeadingDigitsJoinsUntested) {
  Dialog f;
  f.w.lottery("LLL", true);
  f.w.mode("LLL", "3");
  f.w.limits("LLL", "3", 100);
  f.w.maximum("LLL", "3", 12, " ", 50);
  f.w.maximum("LLL", "3", 125, " ", 0);
  f.open({{"AAA", "3", "12*", "1.00"}});
  f.target("LLL");
  f.enter();
  f.run();
  EXPECT_EQ(f.bets(), (Bets{"AAA|3|12*|1.00| ", bet("LLL", "3", "12*", "1.00")}));
  EXPECT_TRUE(f.snaps.empty());
}

// The limit check of each copy in its target: the message, the number with the mode's digits,
// and whether the copy joins.
TEST(Repetir, EachCopyPassesTheLimitCheckOfItsTarget) {
  struct Case {
    const char* what;
    double maximum;  // BS_NUMER of BBB 123 (< 0: none)
    double sold;     // sold of BBB 123
    const char* message;
    int column;
    const char* copy;  // amount of BBB 123, "" when refused
  };
  const Case cases[] = {
      {"sold up to its limit", 10, 10, "Monto m\xa0ximo vendido", 29, ""},
      {"sold beyond its limit", 10, 12, "Monto m\xa0ximo vendido", 29, ""},
      {"cut to the rest", -1, 97, "Solo lo puedes vender por Bs. 3.00", 22, "3.00"},
      {"blocked number", 0, 0, "El n\xa3mero esta bloqueado", 28, ""},
  };
  for (const Case& c : cases) {
    Dialog f;
    if (c.maximum >= 0) f.w.maximum("BBB", "3", 123, " ", c.maximum);
    if (c.sold > 0) f.w.sold("BBB", "3", 123, " ", c.sold);
    f.open({{"AAA", "3", "123", "1.00"}, {"AAA", "2", "05 ", "2.00"}});
    f.target("BBB", "5");
    f.enter();
    f.snap();  // the message of BBB 123
    f.run();
    Bets expected{"AAA|3|123|1.00| ", "AAA|2|05 |2.00| "};
    if (*c.copy) expected.push_back(bet("BBB", "3", "123", c.copy));
    expected.push_back(bet("BBB", "2", "05 ", "2.00"));
    EXPECT_EQ(f.bets(), expected) << c.what;
    ASSERT_EQ(f.snaps.size(), 1u) << c.what;
    EXPECT_EQ(f.snapAt(0, 13, c.column, static_cast<int>(std::string(c.message).size())), c.message) << c.what;
    EXPECT_EQ(f.snapAt(0, 14, 35, 4), "123 ") << c.what;
    EXPECT_NE(rowsOf(f.snaps[0])[10].find("E r r o r"), std::string::npos) << c.what;
  }
}

TEST(Repetir, ATargetWithoutTerminalsGetsTheTriplesOnly) {
  Dialog f;
  f.w.lottery("GGG");
  f.w.mode("GGG", "3");
  f.w.limits("GGG", "3", 100);
  f.open();
  f.target("GGG");
  f.enter();
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), with({bet("GGG", "3", "123", "1.00")}));
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(f.snapAt(0, 13, 28, 24), "El n\xa3mero esta bloqueado");
  EXPECT_EQ(f.snapAt(0, 14, 35, 3), "45 ");  // no mode record: the digits alone
}

// A function key of the sales screen ends the field being read, keeping what was typed.
TEST(Repetir, FunctionKeysEndTheFormsKeepingWhatWasTyped) {
  Dialog f;
  f.open();
  f.type("BBB");
  f.press(key::F3);  // the target kept: on to the amounts
  f.type("5");
  f.press(key::F5);  // 5.00 kept, the target queued
  f.press(key::F8);  // the empty target ends the dialogue
  f.run();
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "5.00"), bet("BBB", "2", "45 ", "2.00")}));
}

TEST(Repetir, ATargetAcceptedTwiceKeepsItsPlaceWithTheLastAmounts) {
  Dialog f;
  f.open();
  f.target("BBB", "5", "6");
  f.target("CCC", "1", "1");
  f.target("BBB", "7", "8");
  f.snap();
  f.enter();
  f.run();
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "7.00"), bet("BBB", "2", "45 ", "8.00"),
                            bet("CCC", "3", "123", "1.00"), bet("CCC", "2", "45 ", "1.00")}));
  EXPECT_EQ(f.snapAt(0, 15, 26, 35), "LOTERIA BBB     " "   7.00        8.00");
  EXPECT_EQ(f.snapAt(0, 16, 26, 35), "LOTERIA CCC     " "   1.00        1.00");
  EXPECT_EQ(f.snapAt(0, 17, 26, 35), std::string(35, ' '));
  // The amounts typed last are shown again for the next target.
  EXPECT_EQ(f.snapAt(0, 12, 54, 6), "  7.00");
  EXPECT_EQ(f.snapAt(0, 13, 54, 6), "  8.00");
}

// "V" typed as the target, then the list of lotteries (AAA, BBB, ...) with the bar moved down
// once per element of `mark`, marking the lottery it reaches when the element is true; Enter.
void markInList(Dialog& f, const std::vector<bool>& mark) {
  f.enter("V");
  for (bool m : mark) {
    f.press(key::Down);
    if (m) f.press(key::Ins);
  }
  f.press(key::Enter);
}

TEST(Repetir, MarkedLotteriesAreOfferedOneAfterEachAcceptedTarget) {
  Dialog f;
  f.standard("DDD");
  f.open();
  markInList(f, {true, true, true});  // BBB, CCC, DDD
  f.snap();          // 0: the target field alone, with BBB
  f.enter();         // BBB confirmed
  f.amounts();
  f.snap();          // 1: CCC offered
  f.target("");      // CCC accepted
  f.target("");      // DDD accepted
  f.snap();          // 2: DDD still in the field
  f.target("");      // DDD accepted again: only its amounts replaced
  f.snap();          // 3: the field is empty
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 4u);
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "BBB");
  EXPECT_EQ(f.snapAt(1, 12, 37, 3), "CCC");
  EXPECT_EQ(f.snapAt(2, 12, 37, 3), "DDD");
  EXPECT_EQ(f.snapAt(3, 12, 37, 3), "   ");
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "1.00"), bet("BBB", "2", "45 ", "2.00"),
                            bet("CCC", "3", "123", "1.00"), bet("CCC", "2", "45 ", "2.00"),
                            bet("DDD", "3", "123", "1.00"), bet("DDD", "2", "45 ", "2.00")}));
  EXPECT_EQ(f.w.st.lottery, "DDD");
}

TEST(Repetir, EscAfterMarkingKeepsTheLastMarkedLotteryAndAddsNothing) {
  Dialog f;
  f.standard("DDD");
  f.open();
  markInList(f, {true, true});  // BBB, CCC
  f.enter();                    // the target field alone
  f.amounts();                  // BBB queued; CCC offered
  f.press(key::Esc);
  f.run();
  EXPECT_EQ(f.bets(), kTicket);
  EXPECT_EQ(f.w.st.lottery, "CCC");
  EXPECT_TRUE(f.w.s.t.screen().saveAll() == f.before);
}

TEST(Repetir, NothingMarkedKeepsTheVAndConfirmingItOpensTheListAgain) {
  Dialog f;
  f.open();
  markInList(f, {});  // nothing marked
  f.snap();           // 0: the target field alone keeps the "V"
  f.enter();          // confirmed: no such lottery, back to the form
  f.enter();          // the "V" confirmed again: the list
  f.snap();           // 1: the list is open
  f.press(key::Down);
  f.press(key::Ins);  // BBB
  f.press(key::Enter);
  f.enter();  // the field alone
  f.amounts();
  f.target("");  // BBB offered once more (one marked, one accepted): accepted again, then cleared
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "V  ");
  EXPECT_NE(f.snaps[1].find("VER LOTERIAS"), std::string::npos);
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "1.00"), bet("BBB", "2", "45 ", "2.00")}));
}

// A second use of the list fills the slots after those used before; XJ keeps counting.
TEST(Repetir, ASecondUseOfTheListGoesOnFillingTheSlots) {
  Dialog f;
  for (const char* code : {"DDD", "EEE"}) f.standard(code);
  f.open();
  markInList(f, {true, true});  // BBB (target), CCC (slot 1)
  f.enter();
  f.amounts();  // BBB accepted; CCC offered
  markInList(f, {false, false, true, true});  // "V" over CCC: DDD and EEE into slots 2 and 3
  f.enter();        // the field alone keeps "VCC"
  f.snap();         // 0: back in the form with it
  f.target("CCC", "", "");  // typed over the "V"; DDD offered
  f.snap();         // 1
  f.target("");     // DDD; EEE offered
  f.target("");     // EEE; 4 accepted, 4 marked: EEE stays
  f.snap();         // 2
  f.target("");     // EEE again: cleared
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 3u);
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "VCC");
  EXPECT_EQ(f.snapAt(1, 12, 37, 3), "DDD");
  EXPECT_EQ(f.snapAt(2, 12, 37, 3), "EEE");
  Bets extra;
  for (const char* code : {"BBB", "CCC", "DDD", "EEE"}) {
    extra.push_back(bet(code, "3", "123", "1.00"));
    extra.push_back(bet(code, "2", "45 ", "2.00"));
  }
  EXPECT_EQ(f.bets(), with(extra));
}

// Beyond sixteen marked lotteries the rest are left out, though XJ counts them.
TEST(Repetir, SeventeenAndMoreMarkedAreLeftOutButCounted) {
  Dialog f;
  std::vector<std::string> codes;
  for (int k = 1; k <= 16; ++k) {
    codes.push_back("L" + std::string(k < 10 ? "0" : "") + std::to_string(k));
    f.standard(codes.back());
  }
  f.open({{"AAA", "3", "123", "1.00"}});
  // The list: AAA, BBB, CCC, L01 .. L16; eighteen marked from BBB on.
  markInList(f, std::vector<bool>(18, true));
  f.enter();
  f.amounts();  // BBB
  for (int k = 0; k < 15; ++k) f.target("");  // CCC, L01 .. L14
  f.target("");  // L14 again (17 accepted)
  f.target("");  // L14 again (18 accepted)
  f.snap();      // 0: still L14
  f.target("");  // 19 accepted: cleared
  f.snap();      // 1
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "L14");
  EXPECT_EQ(f.snapAt(1, 12, 37, 3), "   ");
  Bets expected{"AAA|3|123|1.00| ", bet("BBB", "3", "123", "1.00"), bet("CCC", "3", "123", "1.00")};
  for (int k = 0; k < 14; ++k) expected.push_back(bet(codes[static_cast<size_t>(k)], "3", "123", "1.00"));
  EXPECT_EQ(f.bets(), expected);
  EXPECT_EQ(f.w.st.lottery, "L14");
}


// "*" queues every lottery still selling but the source, in code order: a closed one, one that
// does not sell for the list, and (for users other than the manager) one whose list was issued
// today are passed over.
TEST(Repetir, AllLotteriesStillSelling) {
  struct Case {
    const char* user;
    std::vector<std::string> queued;
  };
  const Case cases[] = {{"VENDEDOR", {"BBB", "CCC"}}, {"GERENTE", {"BBB", "CCC", "FFF"}}};
  for (const Case& c : cases) {
    Dialog f;
    f.standard("DDD", false, "08:00A");  // closed at 08:00 (the clock reads 09:00)
    f.standard("EEE", false, "      ");  // does not sell for the list
    f.standard("FFF");
    f.issued("FFF");
    f.w.s.g.tipo_user = c.user;
    f.open();
    f.target("*", "3", "4");
    f.snap();  // the field is empty again
    f.enter();
    f.run();
    Bets extra;
    for (const std::string& code : c.queued) {
      extra.push_back(bet(code, "3", "123", "3.00"));
      extra.push_back(bet(code, "2", "45 ", "4.00"));
    }
    EXPECT_EQ(f.bets(), with(extra)) << c.user;
    ASSERT_EQ(f.snaps.size(), 1u);
    EXPECT_EQ(f.snapAt(0, 12, 37, 3), "   ") << c.user;
    EXPECT_EQ(f.w.st.lottery, c.queued.back()) << c.user;
  }
}

TEST(Repetir, AllLotteriesAfterTypedTargetsGivesThemItsAmounts) {
  Dialog f;
  f.open();
  f.target("CCC", "5", "6");
  f.target("*", "7", "8");
  f.enter();
  f.run();
  EXPECT_EQ(f.bets(), with({bet("CCC", "3", "123", "7.00"), bet("CCC", "2", "45 ", "8.00"),
                            bet("BBB", "3", "123", "7.00"), bet("BBB", "2", "45 ", "8.00")}));
}

TEST(Repetir, EscInTheAmountsOfAllLotteriesQueuesNothingAndKeepsTheStar) {
  Dialog f;
  f.open();
  f.enter("*");
  f.press(key::Esc);
  f.snap();  // back at the target, which still holds the "*"
  f.target("BBB", "2", "3");
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "*  ");
  EXPECT_EQ(f.snapAt(0, 15, 26, 14), std::string(14, ' '));
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "2.00"), bet("BBB", "2", "45 ", "3.00")}));
}

TEST(Repetir, TheSourceAsTargetAddsItsBetsOnceMore) {
  Dialog f;
  f.w.sold("AAA", "3", 123, " ", 99.5);
  f.open();
  f.target("AAA");
  f.enter();
  f.run();
  // The copy of 123 goes through the limit check: cut to the rest.
  EXPECT_EQ(f.bets(), with({bet("AAA", "3", "123", "0.50"), bet("AAA", "2", "45 ", "2.00")}));
}

TEST(Repetir, OnlyTheSourceShownAtTheEndIsCopied) {
  Dialog f;
  f.open();
  f.target("BBB");
  f.press(key::Up);  // from the target to the source
  f.enter("CCC");    // a lottery the ticket does not hold
  f.enter();         // the empty target: the copying starts
  f.run();
  EXPECT_EQ(f.bets(), kTicket);
  EXPECT_EQ(f.w.st.lottery, "BBB");
  EXPECT_EQ(f.w.st.position, 3);
  EXPECT_EQ(f.w.row(11).find("Igual a el sorteo"), std::string::npos);  // repainted
}

TEST(Repetir, ASourceTheTicketDoesNotHoldLeadsBackToTheSourceField) {
  Dialog f;
  f.open();
  f.press(key::Up);
  f.enter("ZZZ");
  f.enter("BBB");  // not taken: back to the source
  f.snap();
  f.enter("AAA");
  f.enter();       // BBB, still in the target
  f.amounts();
  f.enter();
  f.run();
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "_LOC");
  EXPECT_EQ(f.snapAt(0, 15, 26, 14), std::string(14, ' '));
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "1.00"), bet("BBB", "2", "45 ", "2.00")}));
}

TEST(Repetir, EscAfterThreeTargetsAddsNothing) {
  Dialog f;
  f.standard("DDD");
  f.open();
  f.target("BBB");
  f.target("CCC");
  f.target("DDD");
  f.press(key::Esc);
  f.run();
  EXPECT_EQ(f.bets(), kTicket);
  EXPECT_TRUE(f.w.s.t.screen().saveAll() == f.before);
}

// A target that does not sell now ends the dialogue with its window; nothing at all is added.
// (Opening the sales screen issued the closing list of such a lottery, which keeps a seller from
// it silently; the manager reaches the window.)
TEST(Repetir, ATargetThatDoesNotSellNowDropsEverything) {
  struct Case {
    const char* close;
    int titleRow;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"08:00A", 10, "Hora de cierre = 08:00A", "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy"},
      {"      ", 10, "E R R O R", "Esta loter\xa1" "a no vende por LISTA DOS"},
  };
  for (const Case& c : cases) {
    Dialog f;
    f.standard("DDD", false, c.close);
    f.w.s.g.desc_list2 = "LISTA DOS           ";
    f.w.s.g.tipo_user = "GERENTE";
    f.open();
    f.target("BBB");
    f.target("CCC");
    f.enter("DDD");
    f.snap();
    f.press(key::Space);  // the window waits for a key
    f.run();
    EXPECT_EQ(f.bets(), kTicket) << c.close;
    EXPECT_TRUE(f.w.s.t.screen().saveAll() == f.before) << c.close;
    ASSERT_EQ(f.snaps.size(), 1u);
    const std::string title = rowsOf(f.snaps[0])[static_cast<size_t>(c.titleRow)];
    EXPECT_NE(title.find(c.title), std::string::npos) << title;
    EXPECT_EQ(f.snapAt(0, 13, 22, static_cast<int>(std::string(c.text).size())), c.text);
  }
}

// A target that is unknown, or (for users but the manager) whose list was issued today, is not
// taken, without a message.
TEST(Repetir, UnknownAndIssuedTargetsAreNotTaken) {
  struct Case {
    const char* user;
    const char* code;
    bool taken;
  };
  const Case cases[] = {{"VENDEDOR", "ZZZ", false}, {"VENDEDOR", "FFF", false}, {"GERENTE", "FFF", true}};
  for (const Case& c : cases) {
    Dialog f;
    f.standard("FFF");
    f.issued("FFF");
    f.w.s.g.tipo_user = c.user;
    f.open();
    f.enter(c.code);
    f.snap();  // taken: the amounts; not taken: the target again
    if (c.taken) f.amounts();
    f.press(key::Esc);  // the dialogue given up
    f.run();
    ASSERT_EQ(f.fields.size(), 1u);
    EXPECT_EQ(f.fields[0], c.taken ? "XMONTO3" : "_LO") << c.user << c.code;
    EXPECT_FALSE(f.snapped("E R R O R") || f.snapped("E r r o r")) << c.user << c.code;
    EXPECT_EQ(f.bets(), kTicket);
  }
}

TEST(Repetir, ANegativeAmountIsRefusedInItsField) {
  Dialog f;
  f.open();
  f.enter("BBB");
  f.enter("-5");
  f.snap();           // still in the triples amount
  f.press(key::Esc);  // the amounts given up: back to the form at its source field
  f.enter();          // source
  f.enter();          // BBB again
  f.amounts();
  f.enter();
  f.run();
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0], "XMONTO3");
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "1.00"), bet("BBB", "2", "45 ", "2.00")}));
}

// A queue longer than the window shows its last eight targets; the frame stays.
TEST(Repetir, ALongQueueShowsItsLastEightTargets) {
  Dialog f;
  for (int k = 1; k <= 10; ++k) f.standard("L" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  f.open({{"AAA", "3", "123", "1.00"}});
  f.target("*", "2", "0");
  f.snap();
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  // Queue: BBB, CCC, L01 .. L10; rows 15 to 22 hold L03 .. L10.
  EXPECT_EQ(f.snapAt(0, 15, 26, 14), "LOTERIA L03   ");
  EXPECT_EQ(f.snapAt(0, 22, 26, 14), "LOTERIA L10   ");
  EXPECT_EQ(rowsOf(f.snaps[0])[23].find("LOTERIA"), std::string::npos);  // the frame row stays
  EXPECT_EQ(f.bets().size(), 13u);
  EXPECT_EQ(f.w.st.lottery, "L10");
}

// Through the sales screen: bets typed, F1 at the number field, the copies stored by F2.
TEST(Repetir, CopiesAreStoredWithTheTicket) {
  salestest::Sale f;
  f.w.lottery("BBB");
  f.w.mode("BBB", "3");
  f.w.mode("BBB", "2");
  f.w.limits("BBB", "3", 100);
  f.w.limits("BBB", "2", 100);
  f.st.modes.repeatBets = betmodes::repeatBetsInLotteries;
  f.enter("123");
  f.enter("1");
  f.enter("45");
  f.enter("2");
  f.press(key::F1);  // at the number field
  f.enter("BBB");
  f.enter("5");
  f.enter("");
  f.enter("");       // the copying
  f.press(key::F2);  // the lottery field took BBB; F2 stores and prints
  f.run();
  EXPECT_EQ(f.st.bets(), 0);  // a new ticket
  f.w.s.t.areas().closeAll();
  rt::WorkArea lines(f.w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::multiset<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored.insert(lines.field("LOTERIA").asText() + lines.field("TIPO").asText() + lines.field("NUMERO").asText() +
                  lines.field("SIGNO").asText() + sales::amountText(lines.amount("BOLIVARES")));
  EXPECT_EQ(stored, (std::multiset<std::string>{"AAA3123 1.00", "AAA245  2.00", "BBB3123 5.00", "BBB245  2.00"}));
  rt::WorkArea sold(f.w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, std::string> amounts;
  for (sold.goTop(); !sold.eof(); sold.skip())
    amounts[sold.field("LOTERIA").asText() + sold.field("TIPO").asText() +
            std::to_string(static_cast<int>(sold.field("NUMERO").asNumber())) + sold.field("SIGNO").asText()] =
        sales::amountText(sold.amount("BOLIVARES"));
  EXPECT_EQ(amounts, (std::map<std::string, std::string>{
                         {"AAA3123 ", "1.00"}, {"AAA245 ", "2.00"}, {"BBB3123 ", "5.00"}, {"BBB245 ", "2.00"}}));
}


// With no open lottery to mark, the list leaves nothing on the screen and nothing is marked.
TEST(Repetir, AnEmptyPickListIsAsIfNothingWasMarked) {
  Dialog f;
  f.open();
  rt::WorkArea& lotteries = f.w.s.t.areas().area(sales::area::LOTERIAS);
  for (lotteries.goTop(); !lotteries.eof(); lotteries.skip()) {
    ASSERT_TRUE(lotteries.lock());
    lotteries.setField("CERRADA", txt("S"));
    lotteries.commit();
    lotteries.unlock();
  }
  f.enter("V");
  f.snap();           // the target field alone, the list gone
  f.press(key::Esc);  // leaves it as it was
  f.enter("BBB");     // back in the form: typed over the "V"
  f.amounts();
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(f.snaps[0].find("VER LOTERIAS"), std::string::npos);
  EXPECT_EQ(f.fields[0], "_LO");
  EXPECT_EQ(f.snapAt(0, 12, 37, 3), "V  ");
  EXPECT_EQ(f.bets(), with({bet("BBB", "3", "123", "1.00"), bet("BBB", "2", "45 ", "2.00")}));
}

// The copies run onto a new page: the page of the entry position is shown.
TEST(Repetir, ThePageOfTheEntryPositionIsShownAfterTheCopies) {
  Dialog f;
  std::vector<std::vector<std::string>> ticket;
  for (int k = 0; k < 59; ++k) {
    std::string n = std::to_string(100 + k);
    ticket.push_back({"AAA", "3", n, "1.00"});
  }
  f.open(ticket);
  f.target("BBB");
  f.enter();
  f.run();
  ASSERT_EQ(f.w.st.bets(), 118);
  EXPECT_EQ(f.w.st.pageTop, 61);
  EXPECT_EQ(f.w.st.position, 119);
  EXPECT_EQ(f.w.at(5, 2, 7), "BBB 101");  // bet 61: the second copy
}


// A code beginning with "V" opens the list when typed; it is marked there instead.
TEST(Repetir, ALotteryWhoseCodeBeginsWithVIsMarkedInTheList) {
  Dialog f;
  f.standard("VAL");
  f.open();
  f.enter("VAL");
  f.snap();  // the list is open
  for (int k = 0; k < 3; ++k) f.press(key::Down);
  f.press(key::Ins);  // VAL
  f.press(key::Enter);
  f.enter();  // the field alone
  f.amounts();
  // VAL stays offered (one marked, one accepted); confirming it opens the list again, and with
  // nothing marked there VAL is accepted once more, which clears the field.
  f.enter();
  f.snap();  // the list again
  f.enter();
  f.enter();  // the field alone
  f.amounts();
  f.enter();
  f.run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find("VER LOTERIAS"), std::string::npos);
  EXPECT_NE(f.snaps[1].find("VER LOTERIAS"), std::string::npos);
  EXPECT_EQ(f.bets(), with({bet("VAL", "3", "123", "1.00"), bet("VAL", "2", "45 ", "2.00")}));
}

}  // namespace
}  // namespace repetirtest
