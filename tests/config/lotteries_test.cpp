// "Añadir/Modificar Loterias" driven by scripted keys: adding and changing lotteries, the moves of
// Up and Esc between the fields, the flag checks, the day menu, the record lock, and the stored
// records with both index files (code, and closing time then code).
#include "config/lotteries.h"
#include "config/register.h"

#include <gtest/gtest.h>

#include "lotteriesfixture.h"
#include "runtime/keys/keys.h"

namespace {

using lotteriestest::Fixture;
using lotteriestest::L;
using lotteriestest::N;
using lotteriestest::T;
using lotteriestest::text;
namespace key = rt::key;

// The 30-character name as the field stores it: two lines around the fixed separator.
std::string twoLines(const std::string& first, const std::string& second = "") {
  // Padding gives 14 + 1 + 15 = 30 characters, so a name that only fills the first line still
  // compares equal to the stored field.
  return rt::padRight(first, 14) + "\xb3" + rt::padRight(second, 15);
}

class Lotteries : public ::testing::Test {
 protected:
  Lotteries() { f.buildIndexes(); }

  // Keys that fill every field of a lottery, from its code to "Es correcto ?" (answered yes);
  // the times are typed as four digits and the letter, the flags as one letter.
  void keysForLottery(const std::string& code, const std::string& name, const std::string& block,
                      const std::string& porc, const std::string& opens, const std::string& closes,
                      const std::string& layoff, const std::string& porcLayoff = "") {
    f.h.type(code);
    f.h.type(name);
    f.h.press(key::Enter);
    f.h.type(block);
    f.h.type(porc);
    // A three-digit commission fills its field and moves on by itself; a shorter one needs Enter,
    // so "15" gets one and "999" none.
    if (porc.size() < 3) f.h.press(key::Enter);  // three digits fill the field
    f.h.type(opens);
    f.h.type(closes);
    f.h.type(layoff);
    // The lay-off commission is typed only when the caller gives one; the calls that pass "N" as
    // the lay-off flag pass none.
    if (!porcLayoff.empty()) {
      f.h.type(porcLayoff);
      if (porcLayoff.size() < 3) f.h.press(key::Enter);
    }
    f.h.press({key::Esc, key::Enter});  // leave the day menu, then " Sí "
  }

  // The closing Esc is the answer at the code field that ends the screen, so editLotteries returns
  // once the queued keys are used.
  void run() {
    f.h.press(key::Esc);
    config::editLotteries(f.s);
  }

  Fixture f;
};

// The keys trace the whole form: "abc" for the code, stored upper-cased; the name and Enter; "S"
// for the block flag and 12 with Enter; then "0800a" and "0130p" as the times, "s" as the lay-off
// flag and 5 with Enter as its commission.
TEST_F(Lotteries, AddsALotteryWithEveryFieldAndKeepsBothIndexFilesInStep) {
  f.h.type("abc");
  f.h.type("PRIMERA");
  f.h.press(key::Enter);
  f.h.type("S12");
  f.h.press(key::Enter);
  f.h.type("0800a0130ps5");
  f.h.press(key::Enter);
  // End reaches Dom, the last day, and Enter switches it off, as the stored "SSSSSSN" shows; the
  // other days stay on.
  f.h.press({key::End, key::Enter, key::Esc, key::Enter});  // Dom turned off, then " Sí "
  run();

  auto recs = f.records("LOTERIAS");
  ASSERT_EQ(recs.size(), 1u);
  const auto& r = recs[0];
  EXPECT_EQ(text(r, "LOTERIA"), "ABC");
  EXPECT_EQ(text(r, "NOMBRE"), twoLines("PRIMERA"));
  EXPECT_EQ(r.at("PORC_VENTA").asNumber(), 12);
  EXPECT_EQ(r.at("PORC_DESCA").asNumber(), 5);
  EXPECT_EQ(text(r, "HORA_APERT"), "08:00A");
  EXPECT_EQ(text(r, "HORA_CIERR"), "01:30P");
  // The second closing time and the closed flag are not on the form, so a new record keeps them
  // blank.
  EXPECT_EQ(text(r, "HORA_CIER1"), "      ");
  EXPECT_EQ(text(r, "CERRADA"), " ");
  EXPECT_TRUE(r.at("BLOQUEADO").asLogical());
  EXPECT_TRUE(r.at("LIMITA_CUP").asLogical());
  std::string days;
  for (const char* d : {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"}) days += text(r, d);
  EXPECT_EQ(days, "SSSSSSN");

  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(f.keys("LOTERIAS.NTX"), (Keys{{"ABC", 1}}));
  // The hour key puts the A or P letter before the time and appends the code: "01:30P" and "ABC"
  // give "P01:30ABC".
  EXPECT_EQ(f.keys("HORA.NTX"), (Keys{{"P01:30ABC", 1}}));
}

// Because the letter leads, every morning time sorts before any afternoon one, and a blank time,
// whose key starts with spaces, sorts before both; 12:15A still follows 11:30A as text.
TEST_F(Lotteries, TheClosingTimesOrderTheHourIndexMorningFirstAndBlankBeforeAll) {
  f.addLottery("NOC", twoLines("SIN CIERRE"), "      ", "      ");
  keysForLottery("TAR", "TARDE", "N", "10", "0100P", "0100P", "N");
  keysForLottery("MAN", "MANANA", "N", "10", "0700A", "1130A", "N");
  keysForLottery("MED", "MEDIODIA", "N", "10", "0700A", "1215A", "N");
  run();
  std::vector<std::string> order;
  for (const auto& [k, recno] : f.keys("HORA.NTX")) order.push_back(k);
  EXPECT_EQ(order, (std::vector<std::string>{"      NOC", "A11:30MAN", "A12:15MED", "P01:00TAR"}));
  std::vector<std::string> codes;
  for (const auto& [k, recno] : f.keys("LOTERIAS.NTX")) codes.push_back(k);
  EXPECT_EQ(codes, (std::vector<std::string>{"MAN", "MED", "NOC", "TAR"}));
}

// Neither time nor commission is range-checked: 25:99X and 00:00Q are kept with their odd letters,
// and 999 fills the commission.
TEST_F(Lotteries, TimesAndPercentagesAreStoredAsTyped) {
  keysForLottery("ODD", "RARA", "N", "999", "2599X", "0000Q", "N");
  run();
  auto recs = f.records("LOTERIAS");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(text(recs[0], "HORA_APERT"), "25:99X");
  EXPECT_EQ(text(recs[0], "HORA_CIERR"), "00:00Q");
  EXPECT_EQ(recs[0].at("PORC_VENTA").asNumber(), 999);
}

// The second lottery starts from the first one's values, so five Enters keep the name, block flag,
// commission and both times. The lay-off commission 7 and the days come over too, although the
// flag is now N.
TEST_F(Lotteries, ANewLotteryStartsFromTheLastValuesAndKeepsAnUnaskedLayOffCommission) {
  keysForLottery("AAA", "PRIMERA", "S", "15", "0800A", "0700P", "S", "7");
  // The second one takes every value over with Enter and only turns the lay-off flag off.
  f.h.type("BBB");
  f.h.press({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter});
  f.h.type("N");
  f.h.press({key::Esc, key::Enter});
  run();
  auto recs = f.records("LOTERIAS");
  ASSERT_EQ(recs.size(), 2u);
  const auto& b = recs[1];
  EXPECT_EQ(text(b, "LOTERIA"), "BBB");
  EXPECT_EQ(text(b, "NOMBRE"), twoLines("PRIMERA"));
  EXPECT_TRUE(b.at("BLOQUEADO").asLogical());
  EXPECT_EQ(b.at("PORC_VENTA").asNumber(), 15);
  EXPECT_EQ(text(b, "HORA_CIERR"), "07:00P");
  EXPECT_FALSE(b.at("LIMITA_CUP").asLogical());
  EXPECT_EQ(b.at("PORC_DESCA").asNumber(), 7);
  EXPECT_EQ(text(b, "DOMINGO"), "S");
}

TEST_F(Lotteries, AddingRefusesABlockFlagOtherThanSOrNAndEscThereGoesOnToTheCommission) {
  f.h.type("NEW");
  f.h.type("NUEVA");
  f.h.press(key::Enter);
  f.h.type("X");        // refused: the field is asked again
  f.h.press(key::Esc);  // drops it, keeps "N" and goes on to the commission
  f.h.type("20");
  f.h.press(key::Enter);
  // One string covers the opening and closing times and the lay-off flag "N", each filling its
  // field.
  f.h.type("0800A0800PN");
  f.h.press({key::Esc, key::Enter});
  run();
  auto recs = f.records("LOTERIAS");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_FALSE(recs[0].at("BLOQUEADO").asLogical());
  EXPECT_EQ(recs[0].at("PORC_VENTA").asNumber(), 20);
}

// While changing, the code is the key that was found and is not retyped. CERRADA and HORA_CIER1
// are not on the form and keep their stored values, while the new closing time rewrites the hour
// key to "P09:00XYZ".
TEST_F(Lotteries, ChangesALotteryUnderItsLockAndKeepsCodeClosedFlagAndListOneTime) {
  f.addLottery("XYZ", twoLines("VIEJA", "LINEA DOS"), "08:00A", "08:00P",
               {{"BLOQUEADO", L(true)}, {"CERRADA", T("S")}, {"HORA_CIER1", T("06:00P")}, {"PORC_VENTA", N(10)}});
  f.h.type("xyz");
  f.h.press(key::Enter);    // name kept
  f.h.type("x");            // any letter while changing: stored false
  f.h.press({key::Enter, key::Enter});  // commission, opening time kept
  f.h.type("0900p");
  f.h.press(key::Enter);    // lay-off flag "N" kept
  f.h.press({key::Esc, key::Enter});
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.shown(10, 31, 1), " ");  // the form was put back: labels only
  EXPECT_EQ(f.shown(8, 31, 3), "XYZ");

  auto recs = f.records("LOTERIAS");
  ASSERT_EQ(recs.size(), 1u);
  const auto& r = recs[0];
  EXPECT_EQ(text(r, "LOTERIA"), "XYZ");
  EXPECT_EQ(text(r, "NOMBRE"), twoLines("VIEJA", "LINEA DOS"));
  EXPECT_FALSE(r.at("BLOQUEADO").asLogical());
  EXPECT_EQ(r.at("PORC_VENTA").asNumber(), 10);
  EXPECT_EQ(text(r, "HORA_CIERR"), "09:00P");
  EXPECT_EQ(text(r, "CERRADA"), "S");
  EXPECT_EQ(text(r, "HORA_CIER1"), "06:00P");
  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(f.keys("HORA.NTX"), (Keys{{"P09:00XYZ", 1}}));
  EXPECT_EQ(f.keys("LOTERIAS.NTX"), (Keys{{"XYZ", 1}}));
}

// The status text differs by case: "Modificar" for a found code, and "Nueva" padded to the same 21
// columns for a new one. The flag field echoes the letter typed while changing but shows "Si" for
// S when adding.
TEST_F(Lotteries, StatusTextsAndTheXShownWhileChanging) {
  f.addLottery("XYZ", twoLines("VIEJA"), "08:00A", "08:00P");
  f.h.type("XYZ");
  f.h.press(key::Enter);
  f.h.type("x");
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.shown(8, 36, 21), "... Modificar Loter\xa1" "a");
  EXPECT_EQ(f.shown(10, 31, 2), "X ");
  EXPECT_EQ(f.shown(9, 31, 30), twoLines("VIEJA"));

  Fixture g;
  g.buildIndexes();
  g.h.type("NEW");
  g.h.press(key::Enter);
  g.h.type("S");
  ASSERT_TRUE(g.runUntilWait([&] { config::editLotteries(g.s); }));
  EXPECT_EQ(g.shown(8, 36, 21), "... Nueva Loter\xa1" "a    ");
  EXPECT_EQ(g.shown(10, 31, 2), "Si");
  EXPECT_NE(g.h.shownRowText(5).find("A\xa4" "adir/Modificar Loterias"), std::string::npos);
  EXPECT_EQ(g.shown(13, 12, 18), "Hora de cierre   :");
  EXPECT_EQ(g.shown(16, 31, 27), "Lun\xb3Mar\xb3Mie\xb3Jue\xb3Vie\xb3Sab\xb3" "Dom");
}

// Up from the commission returns to the name and puts back the stored name, dropping the "OTRO
// NOMBRE" typed just before.
TEST_F(Lotteries, UpAtTheCommissionOfAChangeDropsTheNameTypedAndAsksTheNameAgain) {
  f.addLottery("XYZ", twoLines("GUARDADA"), "08:00A", "08:00P");
  f.h.type("XYZ");
  f.h.type("OTRO NOMBRE");
  f.h.press({key::Enter, key::Enter, key::Up});
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.h.keys().cursorRow(), 9);
  EXPECT_EQ(f.shown(9, 31, 30), twoLines("GUARDADA"));
}

// Row 10 is the block flag's row, where the cursor lands after Up at the closing time of a new
// lottery.
TEST_F(Lotteries, UpAtATimeOfANewLotteryGoesBackToTheBlockFlag) {
  f.h.type("NEW");
  f.h.type("NUEVA");
  f.h.press(key::Enter);
  f.h.type("S");
  f.h.press({key::Enter, key::Enter, key::Up});  // commission, opening time, Up at the closing time
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.h.keys().cursorRow(), 10);
}

// Answering No leaves the file empty; the code field still shows NEW, while the name field is
// cleared.
TEST_F(Lotteries, NoAtTheQuestionWritesNothingAndTheCodeStaysInItsField) {
  f.h.type("NEW");
  f.h.type("NUEVA");
  f.h.press(key::Enter);
  f.h.type("N");
  f.h.press(key::Enter);
  f.h.type("0800A0800PN");
  f.h.press({key::Esc, key::Right, key::Enter});  // " No "
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_TRUE(f.records("LOTERIAS").empty());
  EXPECT_EQ(f.shown(8, 31, 3), "NEW");
  EXPECT_EQ(f.shown(9, 31, 5), "     ");
}

// Esc at the commission of a found lottery returns to the code row and clears the status text.
TEST_F(Lotteries, EscAtALaterFieldGoesBackToTheCodeAndReleasesTheRecord) {
  f.addLottery("XYZ", twoLines("GUARDADA"), "08:00A", "08:00P");
  f.h.type("XYZ");
  f.h.press({key::Enter, key::Enter, key::Esc});  // Esc at the commission
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.h.keys().cursorRow(), 8);
  EXPECT_EQ(f.shown(8, 36, 21), std::string(21, ' '));
}

// A second terminal sharing the harness opens LOTERIAS and locks its one record, so this session
// finds XYZ but cannot take it.
TEST_F(Lotteries, ALotteryLockedAtAnotherTerminalIsNotChanged) {
  f.addLottery("XYZ", twoLines("GUARDADA"), "08:00A", "08:00P");
  auto other = rt::testing::Harness::sharing(f.h);
  shell::Session os{other->terminal(), {}};
  os.t.areas().select(1);
  ASSERT_TRUE(os.t.use("LOTERIAS", rt::OpenMode::Shared));
  os.t.areas().current().goTop();
  ASSERT_TRUE(os.t.areas().current().lock());

  f.h.type("XYZ");
  // The clock is read before the run so that the message's two seconds can be measured on the
  // harness clock.
  const int before = f.h.clock().secondsOfDay();
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.h.clock().secondsOfDay() - before, 2);  // the message stood 2 seconds
  EXPECT_EQ(f.h.keys().cursorRow(), 8);                // and the code is asked again
  EXPECT_EQ(f.shown(9, 31, 8), "        ");           // nothing loaded
  EXPECT_EQ(text(f.records("LOTERIAS")[0], "NOMBRE"), twoLines("GUARDADA"));
}

// A blank code is not accepted, so Enter only asks again; Esc then leaves with area 1 closed and
// nothing stored.
TEST_F(Lotteries, ABlankCodeIsAskedAgainAndEscLeavesWithEveryTableClosed) {
  f.h.press(key::Enter);
  f.h.press(key::Esc);
  config::editLotteries(f.s);
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
  EXPECT_TRUE(f.records("LOTERIAS").empty());
}

// Six Enters pass the name, flag, commission, both times and the lay-off flag, leaving the cursor
// in the day menu, where the blank LUNES reads No.
TEST_F(Lotteries, ADayStoredBlankShowsNoAndBecomesSWhenChosen) {
  f.addLottery("XYZ", twoLines("GUARDADA"), "08:00A", "08:00P", {{"LUNES", T(" ")}});
  f.h.type("XYZ");
  f.h.press({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter});
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.shown(17, 31, 6), "No  Si");

  Fixture g;
  g.buildIndexes();
  g.addLottery("XYZ", twoLines("GUARDADA"), "08:00A", "08:00P", {{"LUNES", T(" ")}, {"MARTES", T("S")}});
  g.h.type("XYZ");
  g.h.press({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter});
  // Enter turns Lun on, Right moves to Mar and Enter turns it off; Esc leaves the menu, Enter
  // answers yes and Esc leaves the screen.
  g.h.press({key::Enter, key::Right, key::Enter, key::Esc, key::Enter, key::Esc});  // Lun on, Mar off
  config::editLotteries(g.s);
  auto r = g.records("LOTERIAS")[0];
  EXPECT_EQ(text(r, "LUNES"), "S");
  EXPECT_EQ(text(r, "MARTES"), "N");
}

// Each option code 11, 12, 14, 15, 17 and 110 must map to exactly one screen in the registry.
TEST_F(Lotteries, ConfigurationRegistersEveryScreenByOptionCode) {
  shell::Registry reg;
  config::registerConfig(reg);
  for (int code : {11, 12, 14, 15, 17, 110}) EXPECT_EQ(reg.screens.count(code), 1u) << code;
}

}  // namespace
