// The game parameters screen driven by scripted keys: lottery and mode entry, the form of eighteen
// values, the stored TIPOLOTE record, the number names step with its seeded rows, and the index
// files kept in step.
#include "config/gameparams.h"

#include <gtest/gtest.h>

#include "gameparamsfixture.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"

namespace {

using gameparamstest::Fixture;
namespace key = rt::key;

const char* kModeFields[] = {"LOTERIA",   "TIPO",      "NOMBRE",     "NO_DIGITOS", "CADUCA_DIA", "NO_LUGARES",
                             "POR_CADA1", "PAGAN_BS1", "PAGAN_APR1", "POR_CADA2",  "PAGAN_BS2",  "PAGAN_APR2",
                             "POR_CADA3", "PAGAN_BS3", "PAGAN_APR3", "MAYOR_1",    "MENOR_1",    "RANGO_MIN",
                             "RANGO_MAX", "DESC_X_NUM"};

std::vector<std::string> modeFields() { return {std::begin(kModeFields), std::end(kModeFields)}; }

// Enter through the eighteen fields without changing them.
void passForm(Fixture& f, int fields = 18) {
  for (int i = 0; i < fields; ++i) f.h.press(key::Enter);
}

TEST(GameParams, WindowLabelsAndTheEscapeAtTheLottery) {
  Fixture f;
  f.h.press(key::Esc);
  config::editGameModes(f.s);
  EXPECT_NE(f.h.shownRowText(3).find("Definir parametros de operaci\xa2n"), std::string::npos);
  EXPECT_EQ(f.shown(5, 7, 26), "                 Loter\xa1" "a :");
  const std::string digits = "           N\xa7 de digitos :     Caduca a :    d\xa1" "as";
  EXPECT_EQ(f.shown(10, 7, static_cast<int>(digits.size())), digits);
  EXPECT_EQ(f.shown(12, 7, 26), " 1er Premio \xda\xc4> por cada :");
  EXPECT_EQ(f.shown(17, 7, 41), "            \xc0\xc4> Se paga  :        Aprox.:");
  EXPECT_EQ(f.shown(21, 7, 26), "  Descripci\xa2n por n\xa3mero :");
  EXPECT_EQ(f.s.t.areas().area(1).isOpen(), false);  // every table closed
}

TEST(GameParams, NewModeIsStoredWithTheFormValues) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("TAC");  // fills the field: accepted
  f.h.type("3");
  f.h.type("TRIPLES DEL TACHIRA");
  f.h.press(key::Enter);
  f.h.type("3");  // filled: the same field again, Enter moves on
  f.h.press(key::Enter);
  f.h.type("7");
  f.h.press(key::Enter);  // CADUCA_DIA "99": one digit and Enter
  f.h.type("5");          // five places are accepted
  f.h.press(key::Enter);
  f.h.type("1.00");
  f.h.press(key::Enter);  // POR_CADA1
  f.h.type("600.00");
  f.h.press(key::Enter);  // PAGAN_BS1
  f.h.type("50");
  f.h.press(key::Enter);  // PAGAN_APR1
  passForm(f, 6);         // places 2 and 3
  f.h.type("S");
  f.h.press(key::Enter);  // MAYOR_1
  f.h.type("X");
  f.h.press(key::Enter);  // MENOR_1: anything but "S" is false
  f.h.press(key::Enter);  // RANGO_MIN 0
  f.h.type("999");        // RANGO_MAX filled: again
  f.h.press(key::Enter);
  f.h.type("N");
  f.h.press(key::Enter);  // DESC_X_NUM
  f.h.press(key::Enter);  // " Sí "
  f.h.press(key::Esc);    // the lottery again: leave
  config::editGameModes(f.s);
  EXPECT_EQ(f.rows("TIPOLOTE", modeFields()),
            std::vector<std::string>{"TAC|3|TRIPLES DEL TACHIRA|3.00|7.00|5.00|1.00|600.00|50.00|0.00|0.00|0.00|0.00|"
                                     "0.00|0.00|T|F|0.00|999.00|F"});
  EXPECT_EQ(f.seek("TIPOLOTE", {"TIPOLOTE"}, "TAC3", {"NOMBRE"}), "TRIPLES DEL TACHIRA");
  EXPECT_EQ(f.countOf("BS_NUMER", "TAC"), 0u);
}

TEST(GameParams, UnknownLotteryShowsTheMessageAndBeeps) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("ZZZ");
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.shown(5, 38, 28), "... No existe esta loter\xa1" "a  ");
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{700, 0}, {1200, 0}}));
  EXPECT_EQ(f.s.t.screen().cursorRow(), 5);  // the code is asked again
}

TEST(GameParams, FoundLotteryClearsTheMessageUpBeepsOnce) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("ZZZ");
  f.h.press(key::Up);  // Up at the code: one beep, the code again
  f.h.type("TAC");
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.shown(5, 38, 26), std::string(26, ' '));
  EXPECT_EQ(f.shown(6, 34, 14), "TRIPLE TACHIRA");
  EXPECT_EQ(f.h.shownAttr(5, 34), rt::parsePair("W+/B"));  // both in colrvent
  EXPECT_EQ(f.h.shownAttr(6, 34), rt::parsePair("W+/B"));
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{700, 0}, {1200, 0}, {700, 0}}));
}

TEST(GameParams, ExistingModeIsShownAndChangedInPlace) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("TAC3");
  f.h.type("TRIPLES");
  f.h.press(key::Enter);
  passForm(f, 17);
  f.h.press(key::Enter);  // " Sí "
  // Second round: the same mode is found; its values come back, the name is changed.
  f.h.press(key::Enter);  // the lottery field keeps TAC
  f.h.type("3");
  f.h.type("TRIPLEX");
  f.h.press(key::Enter);
  passForm(f, 17);
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.shown(8, 36, 27), "... Modificar Modo de Juego");
  EXPECT_EQ(f.shown(9, 34, 8), "TRIPLEX ");
  EXPECT_EQ(f.shown(22, 28, 13), "Es correcto ?");
  // The same change run to its end: the record is changed in place, not appended.
  f.h.type("TAC3TRIPLEX");
  f.h.press(key::Enter);
  passForm(f, 17);
  f.h.press({key::Enter, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.rows("TIPOLOTE", {"LOTERIA", "TIPO", "NOMBRE"}), std::vector<std::string>{"TAC|3|TRIPLEX"});
}

TEST(GameParams, NewModeAfterAnExistingOneStartsWithItsValues) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("TAC3TRIPLES");
  f.h.press(key::Enter);
  f.h.press(key::Enter);
  f.h.type("7");
  f.h.press(key::Enter);
  passForm(f, 15);
  f.h.press(key::Enter);  // " Sí "
  f.h.press(key::Enter);  // the lottery kept
  f.h.type("3");          // existing: its values come back
  f.h.press(key::Esc);    // Esc at the first field: back to the mode
  f.h.type(" ");          // a blank mode is asked again
  f.h.type("4");          // any character is a mode
  passForm(f);
  f.h.press({key::Enter, key::Esc});
  config::editGameModes(f.s);
  EXPECT_EQ(f.rows("TIPOLOTE", {"LOTERIA", "TIPO", "NOMBRE", "CADUCA_DIA"}),
            (std::vector<std::string>{"TAC|3|TRIPLES|7.00", "TAC|4|TRIPLES|7.00"}));
}

TEST(GameParams, FieldsMoveOnOnlyWithEnterOrDownAndGoBackWithUpOrEsc) {
  struct Case { std::vector<int> keys; int row; int col; };
  const std::vector<Case> cases = {
      {{key::Enter, key::Enter, key::Down, key::Enter}, 12, 34},           // the fifth field
      {{key::Enter, key::Enter, key::Down, key::Enter, key::Esc}, 11, 34}, // Esc: the fourth
      {{key::Enter, key::Up}, 9, 34},                                       // Up: the one before
      {{key::Up}, 8, 34},                                                   // before the first: the mode
      {{key::Enter, '5'}, 10, 34},                                          // filled: the same field
      {{key::Enter, key::PgDn}, 10, 34},                                    // PgDn: the same field
  };
  for (const Case& c : cases) {
    Fixture f;
    f.addLottery("TAC", "TRIPLE TACHIRA");
    f.h.type("TAC3");
    for (int k : c.keys) f.h.press(k);
    ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
    EXPECT_EQ(f.s.t.screen().cursorRow(), c.row) << c.keys.size();
    EXPECT_EQ(f.s.t.screen().cursorCol(), c.col) << c.keys.size();
  }
}

TEST(GameParams, ModeEscGoesBackToTheLotteryWithTheScreenKept) {
  Fixture f;
  f.addLottery("TAC", "TRIPLE TACHIRA");
  f.h.type("TAC");
  f.h.press(key::Esc);
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.s.t.screen().cursorRow(), 5);
  EXPECT_EQ(f.shown(6, 34, 14), "TRIPLE TACHIRA");
}

TEST(GameParams, PickListGivesTheLastMarkedLottery) {
  Fixture f;
  f.addLottery("AAA", "PRIMERA");
  f.addLottery("BBB", "SEGUNDA");
  f.addLottery("VEN", "VENEZUELA");  // a code beginning with "V" still opens the list
  f.h.type("VEN");
  f.h.press({key::Down, key::Ins, key::Enter});  // BBB marked
  f.h.press(key::Enter);                         // the code entered once more
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_EQ(f.shown(5, 34, 3), "BBB");
  EXPECT_EQ(f.shown(6, 34, 7), "SEGUNDA");
  EXPECT_EQ(f.s.t.screen().cursorRow(), 8);
}

}  // namespace
