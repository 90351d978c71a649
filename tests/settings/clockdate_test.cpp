// Setting the clock and the date: the window's field ignored, the new value asked and checked on
// rows 23 and 24, the machine's clock set (the test's clock standing for it), the activity-log
// record of each change, and no record when the system refuses or the user leaves.
#include "settings/clockdate.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;
using Rows = std::vector<std::vector<std::string>>;

// The ACCIONES fields read back for each log record, in the order the expected rows list them:
// description, time, date, seller number and user type.
const std::vector<std::string> kLog{"DESCRIPCIO", "HORA_PROC", "FECHA_PROC", "VENDEDOR", "TIPO_USUAR"};

// Each test gets a new Fixture, so every test starts from the same clock: 09:00:00 on 2 January
// 2026, as the dialogue and the log rows show.
class Clock : public ::testing::Test {
 protected:
  // Returns every live ACCIONES record as trimmed texts, with dates written dd/mm/yyyy.
  Rows log() { return f.records("ACCIONES", kLog); }
  // Adds one SERIALES record holding n. The log then names n + 1 as the next ticket, so 41 gives
  // 00000042.
  void serial(double n) { f.add("SERIALES", {"SERIALES"}, {{"SERIAL", rt::Value::number(n)}}); }
  // The machine's clock as the test's clock stands for it: what was asked of it, and a refusal.
  rt::VirtualClock& machine() { return f.h.clock(); }
  // Each entry pairs the date and the seconds of day that were passed to the machine's clock.
  // lastDate and lastSeconds read back(), so they hold only after at least one set.
  size_t sets() { return machine().machineSets.size(); }
  rt::Date lastDate() { return machine().machineSets.back().first; }
  int lastSeconds() { return machine().machineSets.back().second; }
  // The refusal text is what the time test expects to see after "la hora: " on row 23.
  void refuse() { machine().machineRefusal = "sin permiso para cambiar el reloj"; }
  // Default harness options, and `true` builds the index files.
  Fixture f{{}, true};
};

TEST(ClockParsing, TimesAndDates) {
  EXPECT_EQ(settings::parseTimeOfDay("14:30"), 14 * 3600 + 30 * 60);
  EXPECT_EQ(settings::parseTimeOfDay(" 7:05:09 "), 7 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(settings::parseTimeOfDay("0:0"), 0);
  // Each is refused: hour 24, minute or second 60, no colon, letters, four parts, an empty part, a
  // sign, or trailing text.
  for (const char* bad : {"24:00", "12:60", "12:00:60", "12", "ab:cd", "1:2:3:4", "12::30", "-1:00", "12:30; date"})
    EXPECT_FALSE(settings::parseTimeOfDay(bad).has_value()) << bad;
  EXPECT_EQ(settings::parseDayDate("15/03/26"), rt::Date::fromYmd(2026, 3, 15));
  EXPECT_EQ(settings::parseDayDate("1-2-2027"), rt::Date::fromYmd(2027, 2, 1));
  for (const char* bad : {"31/02/2026", "15/13/26", "15/03", "x/03/26", "15/03/1900", "15/03/26 && reboot"})
    EXPECT_FALSE(settings::parseDayDate(bad).has_value()) << bad;
}

// The script first passes the window's field, then answers the dialogue on row 24.
TEST_F(Clock, TimeSetAndRecordedWithTheNextSerial) {
  serial(41);
  f.h.type("111111");  // the window's own field: shown, edited, not used
  f.h.press(key::Enter);
  f.h.type("14:30");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::setClockTime));
  EXPECT_NE(f.h.shownRowText(8).find("Fijar hora actual"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(10, 29, 22), "Hora actual (hh:mm:ss)");
  // The current time is shown on row 23 before the new one is asked.
  EXPECT_EQ(f.text(23, 1, 23), "Hora actual  : 09:00:00");
  EXPECT_EQ(sets(), 1u);
  // 14:30 gives 14·3600 + 30·60 = 52200 seconds, sent together with today's unchanged date.
  EXPECT_EQ(lastSeconds(), 14 * 3600 + 30 * 60);
  EXPECT_EQ(lastDate(), rt::Date::fromYmd(2026, 1, 2));
  // Both times are written in 12-hour form (14:30 → 02:30:00PM), and the ticket is padded to eight
  // digits. The last two fields are the seller "1" and the user type.
  EXPECT_EQ(log(), (Rows{{"CAMBIO DE HORA 09:00:00AM POR 02:30:00PM PROXIMO TICKET : 00000042", "09:00:00AM",
                          "02/01/2026", "1", "GERENTE"}}));
}

// The second Enter accepts the time as shown. With no SERIALES record the next ticket is 1.
TEST_F(Clock, EmptySerialsGiveOneAndAKeptTimeIsStillRecorded) {
  f.h.press({key::Enter, key::Enter});
  ASSERT_TRUE(f.run(settings::setClockTime));
  // Keeping 09:00:00 sends nothing to the machine's clock, yet the log still gets its record.
  EXPECT_EQ(sets(), 0u);
  EXPECT_EQ(log(), (Rows{{"CAMBIO DE HORA 09:00:00AM POR 09:00:00AM PROXIMO TICKET : 00000001", "09:00:00AM",
                          "02/01/2026", "1", "GERENTE"}}));
}

TEST_F(Clock, InvalidTimeAskedAgain) {
  f.h.press(key::Enter);
  f.h.type("25:00");
  f.h.press(key::Enter);
  // false: after the message the screen waits for a key, so the rest of the script is left for the
  // next run.
  ASSERT_FALSE(f.run(settings::setClockTime));
  EXPECT_EQ(f.shown(23, 1, 14), "Hora no v\xa0lida");
  EXPECT_EQ(f.shown(24, 1, 15), "Nueva hora   : ");
  EXPECT_EQ(sets(), 0u);
  EXPECT_TRUE(log().empty());
  // A fresh run: 25:00 is refused again, then 10:15:30 (36930 seconds) is taken. Only that answer
  // is logged.
  f.h.press(key::Enter);
  f.h.type("25:00");
  f.h.press(key::Enter);
  f.h.type("10:15:30");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::setClockTime));
  EXPECT_EQ(lastSeconds(), 10 * 3600 + 15 * 60 + 30);
  ASSERT_EQ(log().size(), 1u);
}

TEST_F(Clock, RefusedTimeIsReportedAndNotRecorded) {
  refuse();
  f.h.press(key::Enter);
  f.h.type("14:30");
  f.h.press(key::Enter);
  // The set is still attempted (one entry), but the refusal text is shown and nothing is logged.
  ASSERT_TRUE(f.run(settings::setClockTime));
  EXPECT_EQ(sets(), 1u);
  EXPECT_EQ(f.text(23, 1, 55), "No se cambi\xa2 la hora: sin permiso para cambiar el reloj");
  EXPECT_EQ(f.s.t.clock().secondsOfDay(), 9 * 3600 + 5);  // only the message's wait went by
  EXPECT_TRUE(log().empty());
}

TEST_F(Clock, EscInTheWindowOrTheDialogueChangesAndRecordsNothing) {
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::setClockTime));
  // Esc in the window leaves before the dialogue, so row 23 stays blank.
  EXPECT_EQ(f.text(23, 1, 10), std::string(10, ' '));  // no dialogue
  f.h.press({key::Enter, key::Esc});
  ASSERT_TRUE(f.run(settings::setClockTime));
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::setClockDate));
  f.h.press({key::Enter, key::Esc});
  ASSERT_TRUE(f.run(settings::setClockDate));
  EXPECT_EQ(sets(), 0u);
  EXPECT_TRUE(log().empty());
}

TEST_F(Clock, DateSetAndRecorded) {
  f.h.press(key::Enter);
  f.h.type("15/03/26");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::setClockDate));
  EXPECT_NE(f.h.shownRowText(8).find("Fijar fecha actual"), std::string::npos);
  EXPECT_EQ(f.shown(10, 29, 23), "Fecha actual (dd/mm/aa)");
  EXPECT_EQ(f.text(23, 1, 25), "Fecha actual : 02/01/2026");
  EXPECT_EQ(lastDate(), rt::Date::fromYmd(2026, 3, 15));
  // A date change passes the current 09:00:00, which is 32400 seconds, together with the new date.
  EXPECT_EQ(lastSeconds(), 9 * 3600);
  EXPECT_EQ(log(), (Rows{{"CAMBIO DE FECHA 02/01/2026 POR 15/03/2026", "09:00:00AM", "02/01/2026", "1", "GERENTE"}}));
}

TEST_F(Clock, RefusedDateIsReportedAndNotRecorded) {
  refuse();
  f.h.press(key::Enter);
  f.h.type("15/03/26");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::setClockDate));
  EXPECT_EQ(f.text(23, 1, 23), "No se cambi\xa2 la fecha: ");
  // The session's date is untouched by the refused change.
  EXPECT_EQ(f.s.t.clock().today(), rt::Date::fromYmd(2026, 1, 2));
  EXPECT_TRUE(log().empty());
}

}  // namespace
