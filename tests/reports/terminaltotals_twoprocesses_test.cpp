// Two real processes adding to the same TOTALCAJ keys at once, one booking prizes as the prize
// computation does, the
// other storing gross sales as the terminal's day totals do (each as its own step): every key ends
// with one record holding both figures.
#include <unistd.h>

#include <fstream>
#include <map>

#include "prizes/drawrecords.h"
#include "tests/install/process.h"
#include "tests/support/child.h"
#include "tests/reports/prizebooking.h"
#include "tests/reports/terminalreportsfixture.h"

namespace {

using namespace reportstest;

constexpr int kKeys = 150;
const char* const kLotteries[] = {"TRI", "NAC", "ZUL"};

rt::Date dayOf(int k) { return ymd(2026, 1, 1).plusDays(k / 3); }
std::string lotteryOf(int k) { return kLotteries[k % 3]; }

// The independent table reader (python3-dbfread): one record per date and lottery, each holding
// both writers' figures.
const char* const kTableCheck = R"PY(
import sys
from dbfread import DBF
rows = list(DBF(sys.argv[1] + '/TOTALCAJ.DBF', load=True))
keys = set((r['FECHA'], r['LOTERIA']) for r in rows)
bad = [r for r in rows if round(r['VENTA_BRUT'] * 100) != 4000 or round(r['PREMIOS'] * 100) != 125]
print('%d %d %d' % (len(rows), len(keys), len(bad)))
)PY";

// One terminal: after the parent's go, every key once, as a prize booking (`prizes`) or as the
// gross of the day totals.
int terminal(const std::string& dir, const qbtest::Child::Link& go, bool prizes) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  rt::testing::Harness h(o);
  shell::Session s{h.terminal(), {}};
  s.g.arch_tem = prizes ? "CAJA_1" : "CAJA_2";
  s.t.areas().select(1);
  if (!shell::useIndexed(s, "TOTALCAJ", {"TOTALCAJ"})) return 2;
  s.t.areas().select(2);
  if (!shell::useIndexed(s, "MTOTALES", {"MTOTALES"})) return 2;
  rt::WorkArea& totals = s.t.areas().area(1);
  if (go.heard() != 'g') return 3;
  for (int k = 0; k < kKeys; ++k) {
    if (prizes) {
      if (!bookTerminalTotal(s, totals, s.t.areas().area(2), dayOf(k), "7  ", lotteryOf(k), 125)) return 5;
    } else {
      const store::Step step(s, prizes::kTerminalTotalsStep);
      if (!step.ready() ||
          !prizes::storeTerminalGross(s, totals, dayOf(k), "7  ", {{lotteryOf(k), 4000}}, false, "CAJA_2.TOT"))
        return 4;
    }
  }
  s.t.areas().closeAll();
  return 0;
}

TEST(TerminalTotalsTwoProcesses, OneRecordPerKeyWhoeverAppendsFirst) {
  DayReports f;
  f.buildIndexFiles({"MTOTALES"});
  const std::string dir = f.h.dataDir();
  for (const qbtest::Ending& e :
       qbtest::atOnce(2, [&](int t, const qbtest::Child::Link& go) { return terminal(dir, go, t == 1); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }
  std::map<std::string, int> seen;
  const std::vector<Record> records = f.records("TOTALCAJ");
  for (const Record& r : records) {
    const std::string key = r.at("FECHA").asDate().dmy() + r.at("LOTERIA").asText();
    ++seen[key];
    EXPECT_EQ(r.at("VENTA_BRUT").asNumber(), 40) << key;
    EXPECT_EQ(r.at("PREMIOS").asNumber(), 1.25) << key;
    EXPECT_EQ(r.at("VENDEDOR").asText(), "7  ");
  }
  EXPECT_EQ(records.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kKeys));
  if (::access("/usr/bin/python3", X_OK) == 0) {
    const std::string script = dir + "/totalcaj_check.py";
    std::ofstream(script) << kTableCheck;
    const auto r = install::testsupport::runProgram({"/usr/bin/python3", script, dir}, dir);
    ::unlink(script.c_str());
    EXPECT_EQ(r.out, std::to_string(kKeys) + " " + std::to_string(kKeys) + " 0\n") << r.err;
  }
  // The index holds each record once as well.
  f.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(f.s, "TOTALCAJ", {"TOTALCAJ"}));
  for (int k = 0; k < kKeys; ++k)
    EXPECT_TRUE(f.s.t.areas().current().seek(rt::Value::text(prizes::terminalDayKey(dayOf(k), "7  ", lotteryOf(k)))))
        << k;
  f.s.t.areas().closeAll();
}

}  // namespace
