// Unblocking a draw: every issued-list record of the lottery for today deleted after the
// confirmation, other dates and lotteries kept, No and unknown codes asked again, the pick list
// of closed lotteries, and Esc.
#include "settings/unblockdraw.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/keys/keys.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;
using Rows = std::vector<std::vector<std::string>>;

rt::Value txt(const std::string& s) { return rt::Value::text(s); }

class Unblock : public ::testing::Test {
 protected:
  Unblock() {
    lottery("AAA", "S");
    lottery("AAB", "S");
    lottery("BBB", "N");
    issued(today(), "AAA", "3", "CIERRE LOT");
    issued(today(), "AAA", "2", "10:00:00AM");
    issued(today(), "AAB", "3", "CIERRE LOT");
    issued(yesterday(), "AAA", "3", "CIERRE LOT");
    issued(today(), "BBB", "3", "CIERRE LOT");
  }
  rt::Date today() { return f.s.t.clock().today(); }
  rt::Date yesterday() { return today().plusDays(-1); }
  void lottery(const std::string& code, const std::string& closed) {
    f.add("LOTERIAS", {"LOTERIAS", "HORA"},
          {{"LOTERIA", txt(code)}, {"NOMBRE", txt("LOTERIA " + code)}, {"HORA_CIERR", txt("07:00P")},
           {"CERRADA", txt(closed)}});
  }
  void issued(rt::Date d, const std::string& code, const std::string& mode, const std::string& hora) {
    f.add("ILISTAS", {"ILISTAS"},
          {{"FECHA", rt::Value::date(d)}, {"LOTERIA", txt(code)}, {"TIPO", txt(mode)}, {"HORA", txt(hora)}});
  }
  Rows left() { return f.records("ILISTAS", {"FECHA", "LOTERIA", "TIPO"}); }

  Fixture f{{}, true};
};

TEST_F(Unblock, YesDeletesEveryRecordOfTheLotteryForTodayOnly) {
  f.h.type("aaa");  // a full field ends the form
  ASSERT_FALSE(f.run(settings::unblockDraw, /*close=*/false));
  EXPECT_NE(f.h.shownRowText(8).find("Desbloquear Sorteo"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(10, 22, 20), "  Fecha : 02/01/2026");
  EXPECT_EQ(f.shown(11, 22, 9), "Loteria :");
  EXPECT_EQ(f.shown(11, 32, 3), "AAA");
  EXPECT_EQ(f.shown(13, 28, 13), "Es correcto ?");
  f.s.t.areas().closeAll();
  f.h.type("aaa");
  f.h.press(key::Enter);  // " Sí " is offered first
  ASSERT_TRUE(f.run(settings::unblockDraw));
  const std::string y = yesterday().dmy();
  EXPECT_EQ(left(), (Rows{{"02/01/2026", "AAB", "3"}, {y, "AAA", "3"}, {"02/01/2026", "BBB", "3"}}));
}

TEST_F(Unblock, NoAndUnknownCodesAskAgainAndEscLeaves) {
  f.h.type("aaa");
  f.h.press({key::Right, key::Enter});  // " No "
  f.h.type("zzz");                      // nothing for today
  f.h.type("aa");
  f.h.press(key::Enter);                             // "AA " is no lottery with records
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::unblockDraw));
  EXPECT_EQ(left().size(), 5u);
}

TEST_F(Unblock, PickListOffersTheClosedLotteriesAndTheMarkedCodeGoesIntoTheField) {
  f.h.type("v");
  f.h.press(key::Enter);
  ASSERT_FALSE(f.run(settings::unblockDraw));
  EXPECT_NE(f.h.shownRowText(4).find("VER LOTERIAS"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(6, 15, 3), "AAA");
  EXPECT_EQ(f.shown(7, 15, 3), "AAB");
  EXPECT_EQ(f.shown(8, 15, 3), "   ");  // BBB is open
  // Down to AAB, mark it, Enter: the field holds AAB; Enter again searches it.
  f.h.type("v");
  f.h.press({key::Enter, key::Down, key::Ins, key::Enter, key::Enter, key::Enter});
  ASSERT_TRUE(f.run(settings::unblockDraw));
  EXPECT_EQ(left().size(), 4u);
  for (const auto& r : left()) EXPECT_NE(r[1], "AAB");
}

TEST_F(Unblock, AVTypedAfterTheListIsSearchedLikeAnyCode) {
  f.add("ILISTAS", {"ILISTAS"},
        {{"FECHA", rt::Value::date(today())}, {"LOTERIA", txt("VVV")}, {"TIPO", txt("3")}, {"HORA", txt("X")}});
  f.h.type("v");
  f.h.press({key::Enter, key::Enter});  // the list, nothing marked
  f.h.type("vvv");
  f.h.press(key::Enter);  // searched at once, confirmed
  ASSERT_TRUE(f.run(settings::unblockDraw));
  EXPECT_EQ(left().size(), 5u);
  for (const auto& r : left()) EXPECT_NE(r[1], "VVV");
}

TEST(UnblockDraw, WithoutTheIssuedListTableNothingIsAsked) {
  Fixture f;
  std::remove(f.h.path("ILISTAS.DBF").c_str());
  ASSERT_TRUE(f.run(settings::unblockDraw));
}

}  // namespace
