// The alert of a ticket whose store was killed: the start-up finishes the ticket and tells the
// seller its serial over the main screen, until a key; the terminal id typed ahead is left for the
// main menu.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "sales/ticketsave.h"
#include "store/journal.h"
#include "store/storerecovery.h"
#include "tests/sales/storecheck.h"
#include "tests/shell/startupfixture.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"

namespace salestest {
namespace {

// A data directory where terminal 1's store of a ticket (serial 1) was killed at its first line.
std::string killedStore(SalesScreen& w) {
  const std::string dir = sellingDirectory(w);
  const qbtest::Ending end = qbtest::Child([&] {
                               auto t = terminalOn(dir, 1);
                               if (!t) return 2;
                               bet(t->st, "AAA", "3", "123", 1.00);
                               bet(t->st, "AAA", "3", "456", 0.50);
                               qbtest::killWhen([](const qbtest::FileChange& c) { return qbtest::changes(c, "DETASERI.DBF"); });
                               sales::storeAndPrintTicket(t->s, t->st);
                               return 3;
                             }).wait();
  EXPECT_TRUE(end.exitedWith(qbtest::kKilledExit));
  EXPECT_TRUE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
  return dir;
}

struct StartAfterKill {
  SalesScreen w;
  std::string dir = killedStore(w);
  startuptest::StartupFixture f{[this] {
    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    return o;
  }()};
  StartAfterKill() {
    f.s.reg.procedures["RECUPERA_TICKET"] = [](shell::Session& s) { store::recoverInterruptedStore(s); };
  }
  bool alertShown() const {
    for (int r = 9; r <= 16; ++r)
      if (f.h.shownRowText(r).find("A L E R T A") != std::string::npos) return true;
    return false;
  }
};

TEST(StartupAlert, TheSerialOfAKilledStoreIsShownOverTheMainScreenUntilAKey) {
  StartAfterKill k;
  EXPECT_EQ(k.f.run({"1", "007", "VENDEDOR"}), -1);  // waits for a key, without a time-out
  EXPECT_TRUE(k.alertShown()) << k.f.h.dump();
  EXPECT_NE(k.f.h.shownRowText(11).find("Se interrumpi\xa2 la grabaci\xa2n del ticket N\xa7 1."), std::string::npos)
      << k.f.h.dump();
  EXPECT_NE(k.f.h.shownRowText(12).find("El ticket qued\xa2 grabado completo, sin imprimir."), std::string::npos);
  EXPECT_NE(k.f.h.shownRowText(0).find("Quimbara"), std::string::npos);  // the main screen is up under it
  EXPECT_EQ(k.f.s.t.keyboard().pending(), 1u);  // the terminal id, still typed ahead for the menu
  EXPECT_FALSE(qbtest::journalHeld(k.dir + "/CAJA_1.JRN"));
  const std::vector<std::string> log = k.f.descriptions();
  EXPECT_NE(std::find(log.begin(), log.end(), "SE APAGO LA COMPUTADORA GRABANDO"), log.end());
}

TEST(StartupAlert, AKeyClosesTheAlertAndTheMenuGetsTheTerminalId) {
  StartAfterKill k;
  k.f.h.press(' ');
  EXPECT_EQ(k.f.runAndExit({"1", "007", "VENDEDOR"}), 0) << k.f.h.dump();  // the menu took the rest
  EXPECT_EQ(k.f.s.t.keyboard().pending(), 0u);
  EXPECT_TRUE(k.f.s.notices.empty());
}

TEST(StartupAlert, NoticesAreShownInTheirOrderEachUntilAKey) {
  rt::testing::HarnessOptions o;
  startuptest::StartupFixture f(o);
  f.s.reg.procedures["RECUPERA_TICKET"] = [](shell::Session& s) {
    shell::queueStartupNotice(s, {"A L E R T A", {"primero"}});
    shell::queueStartupNotice(s, {"E r r o r", {"segundo", "con dos l\xa1neas"}});
  };
  f.h.press(' ');
  EXPECT_EQ(f.run({"1", "007", "VENDEDOR"}), -1);  // the second notice waits
  EXPECT_NE(f.h.shownRowText(11).find("segundo"), std::string::npos) << f.h.dump();
  EXPECT_NE(f.h.shownRowText(12).find("con dos l\xa1neas"), std::string::npos);
  EXPECT_EQ(f.h.shownRowText(11).find("primero"), std::string::npos);
}

}  // namespace
}  // namespace salestest
