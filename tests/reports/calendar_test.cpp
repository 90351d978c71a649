// The winning numbers calendar: the month's cells with the first and second prize numbers.
#include "reports/calendar.h"

#include "tests/reports/reportsfixture.h"

namespace {

using namespace reportstest;

class WinningCalendar : public ::testing::Test {
 protected:
  void SetUp() override {
    f.lottery("TRI", "TRIPLE ZULIA");
    f.lottery("ABC", "ANIMALITOS");
    // May 2026 begins on a Friday and has 31 days: six week rows.
    f.winner(ymd(2026, 5, 1), "TRI", 1, 7);
    f.winner(ymd(2026, 5, 1), "TRI", 2, 345);
    f.winner(ymd(2026, 5, 1), "TRI", 3, 999);  // a third place is not shown
    f.winner(ymd(2026, 5, 31), "TRI", 1, 123);
    f.winner(ymd(2026, 5, 13), "ABC", 1, 555);  // another lottery
    f.winner(ymd(2025, 5, 13), "TRI", 1, 444);  // the same day of another year
  }
  Fixture f;
};

TEST_F(WinningCalendar, AMonthOfSixWeeksShowsEachDaysFirstAndSecondNumbers) {
  f.h.type("05\rTRI");  // the third letter fills the field and ends the form
  ASSERT_TRUE(f.runUntilWait([&] { reports::showWinningNumbersCalendar(f.s); })) << f.h.dump();
  EXPECT_EQ(f.at(2, 2, 44), "Numeros ganadores de la loteria TRIPLE ZULIA");
  EXPECT_EQ(f.at(3, 2, 13), "Mayo  de 2026");
  EXPECT_EQ(f.at(4, 1, 12), " Domingo  \xb3 ");
  // Friday the 1st: day, first and second number; Saturday the 2nd without numbers.
  EXPECT_EQ(f.at(5, 56, 20), "01 1. 007 \xb3" "02 1.    ");
  EXPECT_EQ(f.at(6, 56, 20), "   2. 345 \xb3" "   2.    ");
  // Wednesday the 13th shows neither the other lottery's number nor last year's.
  EXPECT_EQ(f.at(11, 34, 10), "13 1.     ");
  // Sunday the 31st on the sixth week row.
  EXPECT_EQ(f.at(20, 2, 9), "31 1. 123");
  EXPECT_EQ(f.at(21, 2, 9), "   2.    ");
  EXPECT_EQ(f.at(20, 12, 5), "     ");
  EXPECT_EQ(f.at(7, 10, 3), "\xc4\xc5\xc4");
  EXPECT_EQ(f.at(22, 0, 1), "\xc8");
}

TEST_F(WinningCalendar, AFebruaryOfFourWeeksLeavesTheLastRowsEmpty) {
  f.h.type("022026\r");  // the year typed over the current one
  f.h.type("TRI");
  ASSERT_TRUE(f.runUntilWait([&] { reports::showWinningNumbersCalendar(f.s); })) << f.h.dump();
  EXPECT_EQ(f.at(3, 2, 15), "Febrero de 2026");
  EXPECT_EQ(f.at(5, 2, 5), "01 1.");     // a Sunday
  EXPECT_EQ(f.at(14, 67, 5), "28 1.");   // the fourth row's Saturday
  EXPECT_EQ(f.at(17, 2, 9), "         ");
}

TEST_F(WinningCalendar, MonthOutOfRangeAndUnknownLotteryAreAskedAgain) {
  f.h.type("13\r");              // refused by the month rule
  f.h.press(rt::key::Home);
  f.h.type("05\r");              // corrected
  f.h.type("XYZ");               // not in LOTERIAS: double beep
  f.h.press(rt::key::Esc);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showWinningNumbersCalendar(f.s); })) << f.h.dump();
  int tones = 0;
  for (const rt::SoundEvent& e : f.h.keys().sounds()) tones += e.hertz == 700 || e.hertz == 1200;
  EXPECT_EQ(tones, 2);
  EXPECT_NE(f.h.dump().find("Loteria : XYZ"), std::string::npos);
}

// Each field says its keys on the last row, and each refusal why; the calendar says that a key
// goes back to the menu.
TEST_F(WinningCalendar, EachStepSaysItsKeysAndEachRefusalWhy) {
  f.snap();
  f.h.type("13\r");  // refused by the month rule
  f.snap();
  f.h.press(rt::key::Home);
  f.h.type("05\r");
  f.snap();
  f.h.press(rt::key::Enter);  // no code
  f.snap();
  f.h.type("XYZ");  // not in LOTERIAS
  f.snap();
  f.h.type("TRI");
  ASSERT_TRUE(f.runUntilWait([&] { reports::showWinningNumbersCalendar(f.s); })) << f.h.dump();
  ASSERT_EQ(f.snaps.size(), 5u);
  const std::vector<std::string> said{
      " Mes y a\xa4o (mm/aaaa; completo pasa solo)  [Enter] Sigue  [Esc] Sale",
      " El mes va de 01 a 12, con sus dos cifras",
      " C\xa2" "digo de la loter\xa1" "a (completo, muestra sus n\xa3meros)  [Esc] Sale",
      " Escriba el c\xa2" "digo de una loter\xa1" "a",
      " No existe la loter\xa1" "a XYZ: escriba otro c\xa2" "digo",
  };
  for (size_t k = 0; k < said.size(); ++k) EXPECT_EQ(rt::trimRight(f.snapRow(k, 24)), said[k]) << k;
  EXPECT_EQ(rt::trimRight(f.at(24, 0, 80)), " Pulse una tecla para volver al men\xa3");
}

}  // namespace
