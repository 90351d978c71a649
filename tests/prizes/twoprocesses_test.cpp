// Two real processes re-running the same draw at the same moment as managers: one computes, the
// other is told the draw is being processed (or re-runs it after), and no prize is recorded twice.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "fixture.h"
#include "tests/support/child.h"

namespace prizetest {
namespace {

constexpr int kTickets = 1500;

// Appends the day's tickets in one open of each table: every third ticket holds the winning 512.
void sellDay(Day& d) {
  rt::WorkAreas& areas = d.s.t.areas();
  areas.select(41);
  ASSERT_TRUE(shell::useIndexed(d.s, "SERIALES", {"SERIALES", "FECHA"}));
  areas.select(42);
  ASSERT_TRUE(shell::useIndexed(d.s, "DETASERI", {"DETASERI", "DETAVEND"}));
  rt::WorkArea& ser = areas.area(41);
  rt::WorkArea& det = areas.area(42);
  for (int k = 1; k <= kTickets; ++k) {
    ASSERT_TRUE(ser.append());
    ser.setField("SERIAL", num(k, 0));
    ser.setField("FECHA", rt::Value::date(d.today()));
    ser.setField("HORA", txt("10:00:00AM"));
    ser.unlock();
    for (const char* n : {k % 3 == 0 ? "512" : "111", "222"}) {
      ASSERT_TRUE(det.append());
      det.setField("FECHA", rt::Value::date(d.today()));
      det.setField("SERIAL", num(k, 0));
      det.setField("NO_LISTA", txt("2"));
      det.setField("NUMERO", txt(n));
      det.setField("LOTERIA", txt("AAA"));
      det.setField("TIPO", txt("3"));
      det.setField("BOLIVARES", num(1));
      det.setField("VENDEDOR", txt(k % 2 ? "1" : "2"));
      det.setField("SIGNO", txt(" "));
      det.unlock();
    }
  }
  areas.closeAll();
}

// One manager's terminal re-running today's AAA with 512 first, after the parent's go.
int terminal(const std::string& dir, const qbtest::Child::Link& go) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  Day d(o);
  if (go.heard() != 'g') return 2;
  d.enter("AAA", "512", "", "");
  // Re-run: a key for its message, one after the computation, Esc at the date. Refused because the
  // other terminal is processing the draw: a key for the message, then back out through the
  // numbers, the lottery and the date.
  d.harness().type("xy");
  d.harness().press({rt::key::Esc, rt::key::Esc, rt::key::Esc});
  try {
    d.run();
  } catch (...) {
    return 3;
  }
  return 0;
}

TEST(TwoProcesses, SameDrawIsComputedOnce) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  sellDay(d);
  // The draw is processed once with another first place; both terminals then re-run it at once,
  // each reset deleting what a computation still running would go on adding to.
  d.enter("AAA", "222", "", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  ASSERT_EQ(d.records("GANADORE").size(), static_cast<size_t>(kTickets));
  const std::string dir = d.harness().dataDir();
  for (const qbtest::Ending& e :
       qbtest::atOnce(2, [&](int, const qbtest::Child::Link& go) { return terminal(dir, go); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }
  const auto g = d.records("GANADORE");
  std::set<std::string> serials;
  for (const Record& r : g) EXPECT_TRUE(serials.insert(r.at("SERIAL")).second) << "twice: " << r.at("SERIAL");
  EXPECT_EQ(g.size(), static_cast<size_t>(kTickets / 3));
  EXPECT_EQ(d.records("NGANADOR").size(), 1u);
  const auto t = d.records("TOTALES");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].at("PREMIOS"), rt::trim(rt::numberText(500.0 * (kTickets / 3), 12, 2)));
  std::map<std::string, std::string> byTerminal;
  for (const Record& r : d.records("TOTALCAJ")) byTerminal[r.at("VENDEDOR")] = r.at("PREMIOS");
  EXPECT_EQ(byTerminal.size(), 2u);
  EXPECT_EQ(byTerminal["1"], rt::trim(rt::numberText(500.0 * (kTickets / 6), 12, 2)));
}

}  // namespace
}  // namespace prizetest
