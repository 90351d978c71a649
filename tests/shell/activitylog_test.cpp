// The activity log: records as the writers build them, and the day's records found through the
// index on FECHA_PROC that every append keeps in step.
#include <gtest/gtest.h>

#include "shell/activitylog.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "startupfixture.h"

namespace {

using startuptest::StartupFixture;

TEST(ActivityLog, RecordOfNowCarriesTimeDateTerminalAndType) {
  StartupFixture f;
  f.h.clock().set(rt::Date::fromYmd(2026, 3, 4), 0 * 3600 + 5 * 60 + 9);
  f.s.g.nven = "2";
  f.s.g.tipo_user = "SUPERVISOR";
  const shell::ActivityRecord r = shell::activityNow(f.s, "2 ALGO");
  EXPECT_EQ(r.descripcio, "2 ALGO");
  EXPECT_EQ(r.hora, "12:05:09AM");  // the hour after midnight is 12 with "AM"
  EXPECT_EQ(r.fecha, rt::Date::fromYmd(2026, 3, 4));
  EXPECT_EQ(r.vendedor, "2");
  EXPECT_EQ(r.tipo, "SUPERVISOR");
  EXPECT_EQ(r.serial, 0);
}

TEST(ActivityLog, DaysRecordsAreFoundBySeekingTheirDate) {
  StartupFixture f;
  shell::buildIndexFile(f.s, "ACCIONES", "ACCIONES", "FECHA_PROC");
  f.s.g.nven = "1";
  f.s.g.tipo_user = "VENDEDOR";
  const rt::Date days[] = {rt::Date::fromYmd(2026, 1, 3), rt::Date::fromYmd(2026, 1, 2),
                           rt::Date::fromYmd(2026, 1, 3), rt::Date::fromYmd(2025, 12, 31)};
  for (rt::Date d : days) {
    f.h.clock().set(d, 10 * 3600);
    shell::logActivity(f.s, shell::activityNow(f.s, "EVENTO " + d.dmy()));
  }
  EXPECT_FALSE(f.s.t.areas().current().isOpen());  // the writer closes every table
  ASSERT_TRUE(shell::useIndexed(f.s, "ACCIONES", {"ACCIONES"}));
  rt::WorkArea& a = f.s.t.areas().current();
  ASSERT_TRUE(a.seek(rt::Value::date(rt::Date::fromYmd(2026, 1, 3))));
  int found = 0;
  for (; !a.eof() && a.field("FECHA_PROC").asDate() == rt::Date::fromYmd(2026, 1, 3); a.skip()) {
    EXPECT_EQ(rt::trimRight(a.field("DESCRIPCIO").asText()), "EVENTO 03/01/2026");
    ++found;
  }
  EXPECT_EQ(found, 2);
  EXPECT_FALSE(a.seek(rt::Value::date(rt::Date::fromYmd(2026, 1, 1))));
  f.s.t.areas().closeAll();
}

}  // namespace
