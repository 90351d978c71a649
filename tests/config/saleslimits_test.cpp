// "Jugada por número" driven by scripted keys: the passes (lottery, mode, limits), the limits
// record, the exception list with runs, moves, F6 and the save question, the permutation window,
// the zodiac seeding, "Eliminar Limites", and the rows and index files they leave.
#include "config/saleslimits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/saleslimits_rows.h"
#include "runtime/fs/filelock.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "saleslimitsfixture.h"

namespace {

using saleslimitstest::Fixture;
namespace key = rt::key;

// Lottery and zodiac answer (form 1), mode with "Eliminar Limites" left "N" (form 2), then the two
// limits (form 3): the keys of one pass up to the exception list.
void toList(Fixture& f, const std::string& lot, const std::string& mode, const std::string& normal = "10",
            const std::string& layoff = "5", const std::string& zodiac = "") {
  f.h.type(lot);
  if (zodiac.empty()) f.h.press(key::Enter); else f.h.type(zodiac);
  f.h.type(mode);
  f.h.press(key::Enter);
  f.h.type(normal);
  f.h.press(key::Enter);
  f.h.type(layoff);
  f.h.press(key::Enter);
}

void checkAllIndexes(Fixture& f) {
  f.checkIndexes("BS_NUMER", {"BS_NUMER", "BS_NUME2"});
  f.checkIndexes("TODO_POR", {"TODO_POR"});
}

std::vector<std::string> numbersFrom(int first, int last, const std::string& mode, const std::string& amount,
                                     const std::string& lot = "AAA") {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(lot + "|" + mode + "|" + std::to_string(n) + ".00| |" + amount);
  return out;
}

TEST(SalesLimits, ScreenAndEscAtTheLotteryLeaves) {
  Fixture f;
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run());
  EXPECT_NE(f.h.rowText(1).find("Jugada por n\xa3mero"), std::string::npos);
  EXPECT_EQ(f.at(4, 17, 26), "                 Loter\xa1" "a :");
  EXPECT_EQ(f.at(5, 17, 26), "         Es Sodiacal  S/N:");
  EXPECT_EQ(f.at(6, 17, 26), "           Tipo de Juego :");
  EXPECT_EQ(f.at(7, 17, 26), "        Eliminar Limites :");
  EXPECT_EQ(f.at(8, 17, 37), "   Limite de venta normal :       Bs.");
  EXPECT_EQ(f.at(9, 17, 37), " Limite de venta descarga :       Bs.");
  EXPECT_EQ(f.at(10, 17, 28), "        Menos los n\xa3meros \xc4\xbf");
  EXPECT_EQ(f.at(11, 44, 1), "\x1f");
  EXPECT_EQ(f.at(12, 41, 3), "N\xa3m");
  EXPECT_EQ(f.at(12, 47, 3), "Bs.");
  EXPECT_EQ(f.at(22, 17, 2), "F6");
  EXPECT_EQ(f.h.attr(22, 17), rt::parsePair("W+/B"));
  EXPECT_EQ(f.at(22, 20, 15), "Eliminar n\xa3mero");
  for (int area = 1; area <= 4; ++area) EXPECT_FALSE(f.s.t.areas().area(area).isOpen()) << area;
  EXPECT_FALSE(f.s.t.keyboard().hotKeys().bound(key::F6));
}

TEST(SalesLimits, NewLimitsRecordEvenWhenBothAreZero) {
  Fixture f;
  // First pass: the form starts at 0.00 and 0.00 and is confirmed as it is.
  toList(f, "AAA", "3", "", "");
  f.h.press(key::Esc);  // the empty list that was not loaded is left without a question
  // Second pass on another mode with its limits typed.
  toList(f, "AAA", "2", "12.5", "3");
  f.h.press({key::Esc, key::Esc});
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.rows("TODO_POR", {"LOTERIA", "TIPO", "SIGNO", "BOLIVARES2", "BOLIVARES1"}),
            (std::vector<std::string>{"AAA|3| |0.00|0.00", "AAA|2| |12.50|3.00"}));
  EXPECT_TRUE(f.limitRows().empty());
  checkAllIndexes(f);
}

TEST(SalesLimits, ExistingLimitsAreShownAndChangedInPlace) {
  {
    Fixture f;
    f.addLimits("AAA", "3", 20, 8);
    f.h.type("AAA");
    f.h.press(key::Enter);
    f.h.type("3");
    f.h.press(key::Enter);
    ASSERT_FALSE(f.run());  // waiting in the normal limit
    EXPECT_EQ(f.shown(8, 44, 6), " 20.00");
    EXPECT_EQ(f.shown(9, 44, 6), "  8.00");
  }
  Fixture f;
  f.addLimits("AAA", "3", 20, 8);
  toList(f, "AAA", "3", "30", "");
  f.h.press({key::Esc, key::Esc});
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.rows("TODO_POR", {"LOTERIA", "TIPO", "BOLIVARES2", "BOLIVARES1"}),
            (std::vector<std::string>{"AAA|3|30.00|8.00"}));
  checkAllIndexes(f);
}

// Esc at the number, " Sí " at "Es correcto ?", Esc at the lottery: the list saved, the screen left.
void saveAndLeave(Fixture& f) { f.h.press({key::Esc, key::Enter, key::Esc}); }

std::vector<std::string> numbers(Fixture& f) {
  std::vector<std::string> out;
  for (const std::string& r : f.rows("BS_NUMER", {"NUMERO"})) out.push_back(r.substr(0, r.size() - 3));
  return out;
}

TEST(SalesLimits, RunTwelveStarAddsTenLinesShownAndStored) {
  {
    Fixture f;
    toList(f, "AAA", "3");
    f.h.type("12*");  // three places: the number is taken at once
    f.h.type("2");
    f.h.press(key::Enter);
    ASSERT_FALSE(f.run());  // in the number of the free line after the run
    // 120 … 129 drawn from row 13 with the wide amount; the region scrolled twice.
    EXPECT_EQ(f.shown(13, 41, 3), "122");
    EXPECT_EQ(f.shown(20, 41, 3), "129");
    EXPECT_EQ(f.shown(20, 44, 9), "     2.00");
    EXPECT_EQ(f.shown(21, 41, 3), "   ");
    EXPECT_EQ(f.shown(21, 46, 6), "  2.00");  // the free line keeps the run's amount
    EXPECT_EQ(f.s.t.screen().cursorRow(), 21);
  }
  Fixture f;
  toList(f, "AAA", "3");
  f.h.type("12*");
  f.h.type("2");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), numbersFrom(120, 129, "3", "2.00"));
  checkAllIndexes(f);
}

struct StarCase {
  const char* name;
  const char* mode;
  const char* typed;  // with Enter after it when it does not fill the three places
  std::vector<std::string> first3;
  const char* last;
};

class Stars : public ::testing::TestWithParam<StarCase> {};

TEST_P(Stars, ExpandTheFirstStarIntoTenNumbers) {
  const StarCase& c = GetParam();
  Fixture f;
  toList(f, "AAA", c.mode);
  f.h.type(c.typed);
  if (std::string(c.typed).size() < 3) f.h.press(key::Enter);
  f.h.type("1");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  const std::vector<std::string> got = numbers(f);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), c.first3);
  EXPECT_EQ(got.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Stars,
    ::testing::Values(StarCase{"TripleLastPlace", "3", "12*", {"120", "121", "122"}, "129"},
                      StarCase{"TerminalFirstPlace", "2", "*5", {"5", "15", "25"}, "95"},
                      StarCase{"TripleMiddle", "3", "1*3", {"103", "113", "123"}, "193"},
                      StarCase{"TwoStarsAfterADigit", "3", "1**", {"10", "11", "12"}, "19"},
                      StarCase{"TwoStarsBeforeADigit", "3", "**5", {"0", "1", "2"}, "9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SalesLimits, LinesTypedOneByOneIncludingZeroAndRepeats) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.press({key::Enter, key::Down});  // a blank number is asked again
  f.h.type("007");
  f.h.type("0");  // 0 blocks the number
  f.h.press(key::Enter);
  f.h.type("123");
  f.h.type("5");
  f.h.press(key::Enter);
  f.h.type("123");  // the same number again
  f.h.type("6");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|7.00| |0.00", "AAA|3|123.00| |5.00", "AAA|3|123.00| |6.00"}));
  checkAllIndexes(f);
}

TEST(SalesLimits, StarLineLeftWithEscAtItsAmountIsStillExpanded) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.type("45*");
  f.h.press(key::Esc);  // at the amount (0.10): still expanded, the list stays open
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), numbersFrom(450, 459, "3", "0.10"));
}

TEST(SalesLimits, EscAtAnAmountLeavesWithoutSaving) {
  Fixture f;
  f.addRow("AAA", "3", 1, " ", 2);
  toList(f, "AAA", "3");
  f.h.type("555");      // line 1 changed to 555 …
  f.h.press(key::Esc);  // … but Esc at its amount discards the list
  f.h.press(key::Esc);    // form 1
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|1.00| |2.00"}));
}

TEST(SalesLimits, AnswerNoWritesNothingAndRestoresTheScreen) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.type("777");
  f.h.type("1");
  f.h.press(key::Enter);
  f.h.press({key::Esc, key::Right, key::Enter});
  ASSERT_FALSE(f.run());  // form 1 again
  EXPECT_TRUE(f.limitRows().empty());
  EXPECT_EQ(f.shown(13, 41, 3), "   ");  // the screen as it was before the list
  EXPECT_EQ(f.s.t.screen().cursorRow(), 4);
}

TEST(SalesLimits, EmptyListNotLoadedIsLeftWithoutAQuestionAndF6DoesNothing) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.press({key::F6, key::Esc});  // F6 on an empty list: the field stays in edit
  ASSERT_FALSE(f.run());          // form 1 again, no question asked
  EXPECT_EQ(f.s.t.screen().cursorRow(), 4);
  EXPECT_EQ(f.shown(22, 38, 13), std::string(13, ' '));
  EXPECT_TRUE(f.limitRows().empty());
}

TEST(SalesLimits, LoadedListShowsItsLinesAndMovesWithBeepsAtTheEdges) {
  Fixture f;
  for (int n : {1, 2, 3}) f.addRow("AAA", "3", n, " ", n);
  toList(f, "AAA", "3");
  f.h.press({key::Up, key::Down, key::Down, key::Down});  // Up on line 1, Down on the last line
  ASSERT_FALSE(f.run());
  // Loaded lines show their amounts from column 45; a line the cursor visited from column 46.
  EXPECT_EQ(f.shown(13, 41, 11), "001    1.00");
  EXPECT_EQ(f.shown(14, 41, 11), "002    2.00");
  EXPECT_EQ(f.shown(15, 41, 11), "003    3.00");
  EXPECT_EQ(f.s.t.screen().cursorRow(), 15);
  const std::vector<rt::SoundEvent> beeps{{700, 0}, {1200, 0}, {700, 0}, {1200, 0}};
  EXPECT_EQ(f.h.keys().sounds(), beeps);
}

TEST(SalesLimits, F6OnTheFreeLineDeletesTheLastLine) {
  Fixture f;
  for (int n : {1, 2, 3}) f.addRow("AAA", "3", n, " ", n);
  toList(f, "AAA", "3");
  for (int i = 0; i < 3; ++i) f.h.press({key::Enter, key::Enter});  // store the three lines: free line
  f.h.press(key::F6);
  ASSERT_FALSE(f.run());
  EXPECT_EQ(f.shown(13, 41, 3), "001");
  EXPECT_EQ(f.shown(14, 41, 3), "002");
  EXPECT_EQ(f.shown(15, 41, 11), std::string(11, ' '));
  EXPECT_EQ(f.s.t.screen().cursorRow(), 14);  // on the line that is now last, at its own row
}

TEST(SalesLimits, F6DeletesMiddleLinesAndTheAmountKeyStores) {
  Fixture f;
  for (int n : {1, 2, 3}) f.addRow("AAA", "3", n, " ", n);
  toList(f, "AAA", "3");
  f.h.press({key::Down, key::F6});  // deletes 002: 003 moves up into its place
  f.h.press(key::Enter);
  f.h.type("9");
  f.h.press(key::F6);  // F6 at the amount of a non-empty list stores the line as Enter does
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|1.00| |1.00", "AAA|3|3.00| |9.00"}));
  checkAllIndexes(f);
}

TEST(SalesLimits, LoadedListEmptiedWithF6AndSavedLeavesNoRow) {
  Fixture f;
  for (int n : {1, 2}) f.addRow("AAA", "3", n, " ", n);
  f.addRow("AAA", "2", 5, " ", 1);
  toList(f, "AAA", "3");
  f.h.press({key::F6, key::F6});
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|2|5.00| |1.00"}));
  checkAllIndexes(f);
}

TEST(SalesLimits, SignedRowsKeepTheirOwnSignWhenTheListIsSaved) {
  Fixture f;
  f.addRow("AAA", "2", 5, "1", 4);
  f.addRow("AAA", "2", 5, "2", 4);
  f.addRow("AAA", "2", 7, " ", 3);
  {
    Fixture g;
    g.addRow("AAA", "2", 5, "1", 4);
    g.addRow("AAA", "2", 7, " ", 3);
    toList(g, "AAA", "2");
    ASSERT_FALSE(g.run());
    // The blank sign first, then the sign rows, each a line of its own without its sign.
    EXPECT_EQ(g.shown(13, 41, 11), "07     3.00");  // the cursor's line, amount from column 46
    EXPECT_EQ(g.shown(14, 41, 11), "05    4.00 ");
  }
  toList(f, "AAA", "2");
  f.h.press(key::Enter);
  f.h.type("9");
  f.h.press(key::Enter);  // line 1 (07) changed to 9.00
  f.h.press(key::Enter);
  f.h.type("6");
  f.h.press(key::Enter);  // line 2 (05, sign 1) changed to 6.00
  f.h.type("44");
  f.h.press(key::Enter);
  f.h.type("1");
  f.h.press(key::Enter);  // line 3 (05, sign 2) becomes 44 and keeps its sign
  f.h.type("88");
  f.h.press(key::Enter);
  f.h.type("2");
  f.h.press(key::Enter);  // a new line: blank sign
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|2|7.00| |9.00", "AAA|2|5.00|1|6.00", "AAA|2|44.00|2|1.00",
                                                     "AAA|2|88.00| |2.00"}));
  checkAllIndexes(f);
}

TEST(SalesLimits, UnknownLotteryBeepsAndAsksAgain) {
  Fixture f;
  f.h.type("ZZZ");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run());
  const std::vector<rt::SoundEvent> beep{{700, 0}, {1200, 0}};
  EXPECT_EQ(f.h.keys().sounds(), beep);
  EXPECT_EQ(f.s.t.screen().cursorRow(), 4);
  EXPECT_EQ(f.shown(4, 44, 3), "ZZZ");
}

TEST(SalesLimits, UnknownModeBeepsAndReturnsToTheZodiacAnswer) {
  Fixture f;
  f.h.type("AAA");
  f.h.press(key::Enter);
  f.h.type("7");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run());
  const std::vector<rt::SoundEvent> beep{{700, 0}, {1200, 0}};
  EXPECT_EQ(f.h.keys().sounds(), beep);
  EXPECT_EQ(f.s.t.screen().cursorRow(), 5);  // the lottery kept as confirmed
  EXPECT_EQ(f.s.t.screen().cursorCol(), 44);
  EXPECT_TRUE(f.rows("TODO_POR", {"LOTERIA"}).empty());
}

TEST(SalesLimits, EscAtTheLimitsWritesAndDeletesNothing) {
  Fixture f;
  f.addRow("AAA", "3", 1, " ", 2);
  // Esc at the mode: back to the lottery, nothing deleted.
  f.h.type("AAA");
  f.h.press(key::Enter);
  f.h.press(key::Esc);
  // Esc at the normal limit: nothing written; the lottery is kept as confirmed and the cursor
  // waits at the zodiac answer, where Esc leaves.
  f.h.press(key::Enter);
  f.h.type("3");
  f.h.press(key::Enter);
  f.h.type("50");
  f.h.press({key::Esc, key::Esc});
  ASSERT_TRUE(f.run());
  EXPECT_TRUE(f.rows("TODO_POR", {"LOTERIA"}).empty());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|1.00| |2.00"}));
}

TEST(SalesLimits, EliminarLimitesDeletesEveryRowOfTheLotteryAndEnds) {
  Fixture f;
  f.addLimits("AAA", "3", 10, 5);
  f.addRow("AAA", "3", 1, " ", 2);
  f.addRow("AAA", "2", 9, "A", 2);
  f.addRow("BBB", "3", 1, " ", 2);
  f.h.type("AAA");
  f.h.press(key::Enter);
  f.h.type("9S");  // a mode that does not exist, and "S"
  ASSERT_TRUE(f.run());
  EXPECT_TRUE(f.s.t.areas().area(4).isOpen());  // left for the main menu to close
  f.s.t.areas().closeAll();
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"BBB|3|1.00| |2.00"}));
  EXPECT_EQ(f.rows("TODO_POR", {"LOTERIA", "BOLIVARES2"}), (std::vector<std::string>{"AAA|10.00"}));
  checkAllIndexes(f);
}

// --- the permutation window (F7, triples only) ---------------------------------------------

TEST(SalesLimitsPermuta, WindowOverTheList) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.press(key::F7);  // the list's lottery is taken at once
  ASSERT_FALSE(f.run());
  EXPECT_NE(f.h.shownRowText(8).find("Permuta"), std::string::npos);
  EXPECT_EQ(f.shown(10, 21, 21), " Lot \xb3   N\xa3m   \xb3 Bs  ");
  EXPECT_EQ(f.shown(11, 22, 3), "AAA");
  EXPECT_EQ(f.s.t.screen().cursorRow(), 11);
  EXPECT_EQ(f.s.t.screen().cursorCol(), 27);
}

TEST(SalesLimitsPermuta, FourDigitsWithMorochosAppendsSixtyTriplesInOrder) {
  {
    Fixture f;
    toList(f, "AAA", "3");
    f.h.press(key::F7);
    f.h.type("1234");
    f.h.press(key::Enter);
    ASSERT_FALSE(f.run());  // the morochos question
    EXPECT_NE(f.h.shownRowText(10).find("Desea combinaciones de numeros morochos (S/N)?"), std::string::npos);
    EXPECT_EQ(f.s.t.screen().cursorCol(), 64);
  }
  Fixture f;
  toList(f, "AAA", "3");
  f.h.press(key::F7);
  f.h.type("1234");
  f.h.press(key::Enter);
  f.h.type("s");  // lower case is refused
  f.h.press(key::Backspace);
  f.h.type("S");
  f.h.type("2");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  const std::vector<std::string> got = numbers(f);
  ASSERT_EQ(got.size(), 60u);
  const std::vector<std::string> head{"123", "213", "321", "132", "312", "231", "124"};
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 7), head);
  const std::vector<std::string> morochos{"112", "121", "211", "113"};
  EXPECT_EQ(std::vector<std::string>(got.begin() + 24, got.begin() + 28), morochos);
  EXPECT_EQ(got.back(), "344");
  for (const std::string& r : f.rows("BS_NUMER", {"BOLIVARES", "SIGNO"})) EXPECT_EQ(r, "2.00| ");
  checkAllIndexes(f);
}

TEST(SalesLimitsPermuta, AddedLinesAreDrawnAndTheNextNumberGoesAfterThem) {
  {
    Fixture f;
    toList(f, "AAA", "3");
    f.h.press(key::F7);
    f.h.type("121");  // a repeated digit: three orders
    f.h.press(key::Enter);
    f.h.type("1");
    f.h.press(key::Enter);
    ASSERT_FALSE(f.run());
    EXPECT_EQ(f.shown(13, 41, 11), "112    1.00");
    EXPECT_EQ(f.shown(14, 41, 3), "121");
    EXPECT_EQ(f.shown(15, 41, 3), "211");
    EXPECT_EQ(f.s.t.screen().cursorRow(), 16);  // the free line after them
  }
  Fixture f;
  toList(f, "AAA", "3");
  f.h.type("999");
  f.h.press(key::F7);  // at the amount of a typed line: that line is not stored
  f.h.type("123");
  f.h.press(key::Enter);
  f.h.type("0");  // 0.00 is accepted
  f.h.press(key::Enter);
  f.h.type("555");
  f.h.type("3");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  EXPECT_EQ(numbers(f), (std::vector<std::string>{"123", "213", "321", "132", "312", "231", "555"}));
  EXPECT_EQ(f.rows("BS_NUMER", {"BOLIVARES"}).front(), "0.00");
}

TEST(SalesLimitsPermuta, EscAtTheLotteryAddsNothing) {
  Fixture f;
  f.addRow("AAA", "3", 5, " ", 1);
  toList(f, "AAA", "3");
  f.h.press(key::F7);
  f.h.press(key::Esc);  // at the number: back to the lottery
  f.h.press(key::Esc);  // at the lottery: nothing added, Esc ends the list's number field
  f.h.press({key::Enter, key::Esc});  // the save question: " Sí ", then Esc at the lottery
  ASSERT_TRUE(f.run());
  EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|5.00| |1.00"}));
}

TEST(SalesLimitsPermuta, AnotherLotteryInTheWindowBecomesTheListsLottery) {
  Fixture f;
  toList(f, "AAA", "3");
  f.h.press(key::F7);
  f.h.press(key::Esc);  // back to the lottery
  f.h.type("ZZZ");      // not found: asked again
  f.h.type("BBB");
  f.h.type("321");
  f.h.press(key::Enter);
  f.h.press(key::Esc);  // Esc at the amount: back to the number, emptied, lottery kept
  f.h.type("456");
  f.h.press(key::Enter);
  f.h.type("1");
  f.h.press(key::Enter);
  saveAndLeave(f);
  ASSERT_TRUE(f.run());
  const std::vector<std::string> rows = f.rows("BS_NUMER", {"LOTERIA", "NUMERO"});
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.front(), "BBB|456.00");
  EXPECT_EQ(rows.back(), "BBB|564.00");
}

// --- the zodiac seeding -----------------------------------------------------------------------

TEST(SalesLimitsZodiac, TerminalsSeedTwelveHundredRowsEachTime) {
  Fixture f;
  toList(f, "AAA", "2", "7", "", "S");
  toList(f, "AAA", "2", "", "", "S");  // the form keeps 7.00 from the record
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run());
  const std::vector<std::string> rows = f.limitRows();
  ASSERT_EQ(rows.size(), 2400u);
  EXPECT_EQ(rows[0], "AAA|2|0.00|1|7.00");
  EXPECT_EQ(rows[99], "AAA|2|99.00|1|7.00");
  EXPECT_EQ(rows[100], "AAA|2|0.00|2|7.00");
  EXPECT_EQ(rows[1199], "AAA|2|99.00|C|7.00");
  EXPECT_EQ(rows[1200], "AAA|2|0.00|1|7.00");
  checkAllIndexes(f);
}

TEST(SalesLimitsZodiac, TriplesSeedOnlyWithoutRowsAndTheAnswerIsKept) {
  {
    Fixture f;
    f.addRow("AAA", "3", 5, " ", 1);
    toList(f, "AAA", "3", "9", "4", "S");
    ASSERT_FALSE(f.run());  // form 1 again, the answer still "S"
    EXPECT_EQ(f.shown(5, 44, 1), "S");
    EXPECT_EQ(f.limitRows(), (std::vector<std::string>{"AAA|3|5.00| |1.00"}));
    EXPECT_EQ(f.rows("TODO_POR", {"LOTERIA", "TIPO", "BOLIVARES2", "BOLIVARES1"}),
              (std::vector<std::string>{"AAA|3|9.00|4.00"}));
  }
  Fixture f;
  toList(f, "BBB", "3", "3", "", "S");
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run());
  const std::vector<std::string> rows = f.limitRows();
  ASSERT_EQ(rows.size(), 12000u);
  EXPECT_EQ(rows[0], "BBB|3|0.00|1|3.00");
  EXPECT_EQ(rows[11999], "BBB|3|999.00|C|3.00");
  checkAllIndexes(f);
}

// While another terminal holds the lock of the record an append would take, every append is
// refused: nothing is written and nothing is counted as seeded.
TEST(SalesLimitsZodiac, RefusedAppendsAreNotCounted) {
  Fixture f;
  f.s.t.areas().select(config::limits::kRowsArea);
  ASSERT_TRUE(shell::useIndexed(f.s, "BS_NUMER", {"BS_NUMER", "BS_NUME2"}));
  const int other = ::open(f.h.path("BS_NUMER.DBF").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(rt::fs::tryLock(other, rt::fs::kRecordLockBase + 1, 1, rt::fs::LockKind::Write));
  config::LimitsVars v;
  v.lot = rt::Value::text("AAA");
  v.modo = rt::Value::text("2");
  v.jug_max2 = rt::Value::number(7, 2);
  EXPECT_EQ(config::limits::seedZodiac(f.s, v, false), 0);
  ::close(other);
  EXPECT_TRUE(f.limitRows().empty());
}

TEST(SalesLimitsZodiac, SeededListShowsEverySignRowAsALine) {
  Fixture f;
  toList(f, "AAA", "2", "7", "", "S");
  f.h.type("AAA");
  f.h.type("N");  // the list this time
  f.h.type("2");
  f.h.press({key::Enter, key::Enter, key::Enter});
  ASSERT_FALSE(f.run());
  // Sign "1" first, its numbers in the order they were appended.
  for (int row = 13; row <= 21; ++row) EXPECT_EQ(f.shown(row, 41, 2), "0" + std::to_string(row - 13)) << row;
}

// --- the lottery pick list ----------------------------------------------------------------------

TEST(SalesLimits, VOpensTheListOfOpenLotteries) {
  Fixture f;
  f.addLottery("CCC", "CERRADA", "S");
  f.h.type("V");
  f.h.press({key::Enter, key::Enter});           // the lottery, then the zodiac answer
  f.h.press({key::Down, key::Ins, key::Enter});  // marks BBB
  f.h.press({key::Enter, key::Enter});           // form 1 again, with BBB
  f.h.type("3");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run());  // in the limits of BBB
  EXPECT_EQ(f.shown(4, 44, 3), "BBB");
  EXPECT_EQ(f.s.t.screen().cursorRow(), 8);
}

}  // namespace
