// A cancellation, a prize computation or a change in the table browser stopped in the middle: the
// terminal's start-up finishes it and tells what became of it in a window over the main screen, which waits for a key (it is not
// drawn before the screen it stands on and gone again by then).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizes/register.h"
#include "sales/register.h"
#include "settings/tablebrowser.h"
#include "prizesfixture.h"
#include "store/journal.h"
#include "tests/shell/startupfixture.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"

namespace prizesnotice {
namespace {

struct Case {
  const char* what;
  std::function<std::string()> stopped;  // a data directory where terminal 1's step was killed
  const char* journal;
  const char* first;
  const char* second;
};

// Ticket 2 of terminal 1, its cancellation killed right after its journal.
std::string cancellationStopped() {
  static prizestest::Day* d = new prizestest::Day;
  d->standardDay();
  d->sell({{"AAA", "3", "418", 2.0}}, "2");
  const double ser = d->sell({{"AAA", "3", "418", 1.0}, {"BBB", "3", "418", 1.0}});
  d->w.s.t.areas().closeAll();
  EXPECT_EQ(qbtest::exitOfChild([&] {
              qbtest::killWhen([](const qbtest::FileChange& c) {
                return c.kind == qbtest::ChangeKind::Write && qbtest::changes(c, "CAJA_1.ELI");
              });
              prizes::cancel::openTables(d->w.s);
              prizes::cancel::cancelTicket(d->w.s, ser);
              return 0;
            }),
            qbtest::kKilledExit);
  return d->w.harness().dataDir();
}

// Terminal 1's day with one ticket of AAA 512 (the fixture lives on: the data directory is its).
prizetest::Day* dayOfAAA512() {
  static auto* kept = new std::vector<prizetest::Day*>;  // held to the end of the run, never torn down
  auto* d = kept->emplace_back(new prizetest::Day);
  d->lottery("AAA");
  d->mode("AAA", "3");
  d->ticket({{"512", 1.00}});
  d->s.t.areas().closeAll();
  d->s.g.arch_tem = "CAJA_1";
  return d;
}

// The draw of AAA entered and computed (512, 300, 047).
void computeAAA(prizetest::Day& d) {
  d.enter("AAA", "512", "300", "047");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
}

// The draw of AAA computed at terminal 1, killed right after its journal.
std::string computationStopped() {
  prizetest::Day* d = dayOfAAA512();
  EXPECT_EQ(qbtest::exitOfChild([&] {
              qbtest::killWhen([](const qbtest::FileChange& c) {
                return c.kind == qbtest::ChangeKind::Write && qbtest::changes(c, "CAJA_1.PRE");
              });
              computeAAA(*d);
              return 0;
            }),
            qbtest::kKilledExit);
  return d->harness().dataDir();
}

// The draw of AAA computed at terminal 1, then its first place changed to 999 in the table browser,
// killed at the change's first write to NGANADOR (its journal written and synced before it).
std::string browserChangeStopped() {
  prizetest::Day* d = dayOfAAA512();
  computeAAA(*d);
  d->s.t.areas().closeAll();
  EXPECT_EQ(qbtest::exitOfChild([&] {
              qbtest::killWhen([](const qbtest::FileChange& c) {
                return c.kind == qbtest::ChangeKind::Write && qbtest::changes(c, "NGANADOR.DBF");
              });
              d->harness().type("NGANADOR");
              d->harness().press({rt::key::Enter, rt::key::Enter, rt::key::End, rt::key::Enter});
              d->harness().type("999");  // the cell full: its edit ends and the change is written
              d->harness().press(rt::key::Esc);
              settings::browseTable(d->s);
              return 0;
            }),
            qbtest::kKilledExit);
  return d->harness().dataDir();
}

class StartupNotice : public ::testing::TestWithParam<Case> {};

TEST_P(StartupNotice, IsShownOverTheMainScreenUntilAKey) {
  const Case& c = GetParam();
  const std::string dir = c.stopped();
  ASSERT_TRUE(qbtest::journalHeld(dir + "/" + c.journal));
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  startuptest::StartupFixture f(o);
  prizes::registerPrizes(f.s.reg);
  sales::registerSales(f.s.reg);  // the start-up's recovery of the terminal's own stores and changes
  EXPECT_EQ(f.run({"1", "007", "VENDEDOR"}), -1);  // waits for a key, without a time-out
  EXPECT_NE(f.h.shownRowText(0).find("Quimbara"), std::string::npos) << f.h.dump();  // the main screen under it
  EXPECT_NE(f.h.shownRowText(9).find("A L E R T A"), std::string::npos) << f.h.dump();
  EXPECT_NE(f.h.shownRowText(11).find(c.first), std::string::npos) << f.h.dump();
  EXPECT_NE(f.h.shownRowText(12).find(c.second), std::string::npos) << f.h.dump();
  EXPECT_FALSE(qbtest::journalHeld(dir + "/" + c.journal));
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(
    Stopped, StartupNotice,
    ::testing::Values(Case{"cancellation", cancellationStopped, "CAJA_1.ELI",
                           "Se interrumpi\xa2 la eliminaci\xa2n del ticket N\xa7 2.",
                           "El ticket qued\xa2 eliminado completo."},
                      Case{"computation", computationStopped, "CAJA_1.PRE",
                           "Se interrumpi\xa2 el c\xa0lculo de premios de 02/01/2026 AAA.",
                           "Los premios y totales quedaron grabados completos."},
                      Case{"browserChange", browserChangeStopped, "CAJA_1.CAM",
                           "Se interrumpi\xa2 el cambio de NGANADOR, registro 1.",
                           "El cambio qued\xa2 grabado completo."}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace prizesnotice
