// The number names step of the game parameters: "Limite:", the per-sign limits and number records
// seeded for the whole lottery, the deletion by a limit of 0 (only once confirmed), Esc at the
// limit, the lottery "A  ", and the names browser.
#include <gtest/gtest.h>

#include "config/gameparams.h"
#include "config/gameparamseed.h"
#include "gameparamsfixture.h"
#include "runtime/keys/keys.h"

namespace {

using gameparamstest::Fixture;
namespace key = rt::key;

// Lottery, mode and the form passed through to "Descripción por número" = "S"; the limit comes next.
void toTheLimit(Fixture& f, const std::string& lot, const std::string& mode) {
  f.h.type(lot);
  f.h.type(mode);
  for (int i = 0; i < 17; ++i) f.h.press(key::Enter);
  f.h.type("S");
  f.h.press(key::Enter);
}

void openIn1(Fixture& f, const std::string& table, std::initializer_list<std::string> indexes) {
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, table, indexes));
}

size_t modesStored(Fixture& f) { return f.rows("TIPOLOTE", {"LOTERIA"}).size(); }

TEST(GameParamNames, SeedsEverySignForBothModesWhateverTheModeEdited) {
  Fixture f;
  f.addLottery("ZOD", "ZODIACAL");
  toTheLimit(f, "ZOD", "2");
  f.h.type("5.00");       // fills the field: taken at once
  f.h.press(key::Esc);    // leaves the names browser
  f.h.press(key::Enter);  // " Sí "
  f.h.press(key::Esc);
  config::editGameModes(f.s);

  const auto limits = f.rows("BS_NUMER", {"LOTERIA", "TIPO", "NUMERO", "SIGNO", "BOLIVARES"});
  ASSERT_EQ(limits.size(), 14300u);
  // Runs in the order mode 3 sign 1, mode 2 sign 1, mode 3 sign 2 ... mode 2 sign D.
  struct Row { size_t index; const char* text; };
  for (const Row& r : {Row{0, "ZOD|3|0.00|1|5.00"}, Row{999, "ZOD|3|999.00|1|5.00"}, Row{1000, "ZOD|2|0.00|1|5.00"},
                       Row{1099, "ZOD|2|99.00|1|5.00"}, Row{1100, "ZOD|3|0.00|2|5.00"},
                       Row{9 * 1100, "ZOD|3|0.00|A|5.00"}, Row{14299, "ZOD|2|99.00|D|5.00"}})
    EXPECT_EQ(limits[r.index], r.text) << r.index;

  const auto names = f.rows("DESC_NUM", {"LOTERIA", "TIPO", "NUMERO", "NOMBRE", "NOMB01", "NOMB04", "NOMB10",
                                         "NOMB12", "NOMB13"});
  ASSERT_EQ(names.size(), 1100u);
  EXPECT_EQ(names[0], "ZOD|3|0.00||ARIES|CANCEL|CAPRICORNI|PICIS|TODOS");
  EXPECT_EQ(names[1000], "ZOD|2|0.00||ARIES|CANCEL|CAPRICORNI|PICIS|TODOS");
  EXPECT_EQ(names[1099], "ZOD|2|99.00||ARIES|CANCEL|CAPRICORNI|PICIS|TODOS");

  // The index files were kept in step with every append.
  EXPECT_EQ(f.seek("BS_NUMER", {"BS_NUME2", "BS_NUMER"}, "ZOD3007A", {"NUMERO", "SIGNO"}), "7.00|A");
  EXPECT_EQ(f.seek("BS_NUMER", {"BS_NUMER", "BS_NUME2"}, "ZOD2C", {"TIPO", "NUMERO", "SIGNO"}), "2|0.00|C");
  EXPECT_EQ(f.seek("DESC_NUM", {"DESC_NUM"}, "ZOD2 99", {"NUMERO", "NOMB02"}), "99.00|TAURO");
  EXPECT_EQ(f.rows("TIPOLOTE", {"LOTERIA", "TIPO", "DESC_X_NUM"}), std::vector<std::string>{"ZOD|2|T"});
}

TEST(GameParamNames, ExistingLimitsStayAndTheDefaultIsTheFirstRow) {
  auto withRows = [](Fixture& f) {
    f.addLottery("ZOD", "ZODIACAL");
    f.addLimitRow("ZOD", "3", 5, " ", 7.5);
    f.addLimitRow("ZOD", "2", 9, "1", 3);  // first in mode, number, sign order
    toTheLimit(f, "ZOD", "3");
  };
  {
    Fixture f;
    withRows(f);
    ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
    EXPECT_EQ(f.shown(22, 10, 14), "Limite:   3.00");
  }
  Fixture f;
  withRows(f);
  f.h.type("8.00");
  f.h.press({key::Esc, key::Enter, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.rows("BS_NUMER", {"TIPO", "NUMERO", "SIGNO", "BOLIVARES"}),
            (std::vector<std::string>{"3|5.00||7.50", "2|9.00|1|3.00"}));
  EXPECT_EQ(f.countOf("DESC_NUM", "ZOD"), 1100u);  // the names are still seeded
}

TEST(GameParamNames, LimitZeroDeletesOnlyOnceConfirmed) {
  Fixture f;
  f.addLottery("ZOD", "ZODIACAL");
  f.addLottery("OTR", "OTRA");
  openIn1(f, "BS_NUMER", {"BS_NUME2", "BS_NUMER"});
  ASSERT_EQ(config::seedNumberLimits(f.s, 1, "ZOD", rt::Money::ofCents(200)), 14300);
  f.s.t.areas().closeAll();
  f.addLimitRow("OTR", "3", 1, " ", 1);

  // No at the confirmation: nothing deleted, the mode not written.
  toTheLimit(f, "ZOD", "3");
  f.h.type("0");
  f.h.press({key::Enter, key::Right, key::Enter, key::Esc, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.countOf("BS_NUMER", "ZOD"), 14300u);
  EXPECT_EQ(modesStored(f), 0u);

  // Yes: every row of the lottery goes, of every mode and sign; other lotteries keep theirs.
  toTheLimit(f, "ZOD", "3");
  f.h.type("0");
  f.h.press({key::Enter, key::Enter, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.countOf("BS_NUMER", "ZOD"), 0u);
  EXPECT_EQ(f.countOf("BS_NUMER", "OTR"), 1u);
  EXPECT_EQ(f.seek("BS_NUMER", {"BS_NUME2", "BS_NUMER"}, "ZOD", {"LOTERIA"}), "");
  EXPECT_EQ(modesStored(f), 1u);
}

TEST(GameParamNames, EscAtTheLimitChangesNothing) {
  Fixture f;
  f.addLottery("ZOD", "ZODIACAL");
  f.addLimitRow("ZOD", "3", 1, "1", 4);
  toTheLimit(f, "ZOD", "3");
  f.h.type("0");
  f.h.press(key::Esc);  // abandons the step: back to the mode
  f.h.press(key::Esc);  // mode -> lottery
  f.h.press(key::Esc);  // leaves
  config::editGameModes(f.s);
  EXPECT_EQ(f.countOf("BS_NUMER", "ZOD"), 1u);
  EXPECT_EQ(f.countOf("DESC_NUM", "ZOD"), 0u);
  EXPECT_EQ(modesStored(f), 0u);
}

TEST(GameParamNames, NoAfterTheSeedingKeepsTheSeededRows) {
  Fixture f;
  f.addLottery("ZOD", "ZODIACAL");
  toTheLimit(f, "ZOD", "3");
  f.h.type("1.00");
  f.h.press({key::Esc, key::Right, key::Enter});  // browser left, " No "
  f.h.press({key::Esc, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.countOf("BS_NUMER", "ZOD"), 14300u);
  EXPECT_EQ(f.countOf("DESC_NUM", "ZOD"), 1100u);
  EXPECT_EQ(modesStored(f), 0u);
}

TEST(GameParamNames, LotteryAHasNoLimitAndBrowsesAtOnce) {
  Fixture f;
  f.addLottery("A", "LOTERIA A");
  toTheLimit(f, "A  ", "3");
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.shown(22, 10, 7), "       ");
  EXPECT_EQ(f.countOf("BS_NUMER", "A  "), 0u);
  EXPECT_EQ(f.countOf("DESC_NUM", "A  "), 0u);
}

TEST(GameParamNames, BrowserShowsOnlyTheLotteryAndMode) {
  Fixture f;
  f.addLottery("ZOD", "ZODIACAL");
  f.addLottery("OTR", "OTRA");
  openIn1(f, "DESC_NUM", {"DESC_NUM"});
  ASSERT_EQ(config::seedNumberNames(f.s, 1, "OTR"), 1100);
  f.s.t.areas().closeAll();
  toTheLimit(f, "ZOD", "2");
  f.h.type("1.00");
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  const std::string page = f.h.dump();
  EXPECT_EQ(page.find("OTR"), std::string::npos) << page;
  EXPECT_NE(f.h.shownRowText(10).find("ZOD"), std::string::npos) << page;
}

}  // namespace
