// Helpers of the store tests: a terminal's sales screen on a shared data directory, bets put
// straight into its ticket, and what the sales tables hold read back by this program's reader.
#pragma once
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "sales/limitcheck.h"
#include "screenfixture.h"
#include "shell/bettexts.h"
#include "store/storerecovery.h"
#include "tests/support/journalfile.h"

namespace salestest {

// The file an open descriptor names, without its directory.
inline std::string fileOf(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return "?";
  const std::string path(target, static_cast<size_t>(n));
  return path.substr(path.rfind('/') + 1);
}

inline void bet(sales::SalesState& st, const std::string& lot, const std::string& tip, const std::string& num,
         double amount) {
  st.ticket.push_back({lot, tip, num, rt::Money::nearest(amount), " "});
}

// Lottery AAA with triples and a limit of 900 in `w`'s data directory, every table closed; the
// directory returned.
inline std::string sellingDirectory(SalesScreen& w) {
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 900);
  w.s.t.areas().closeAll();
  return w.harness().dataDir();
}

// Terminal 1's start-up on `dir`: it finishes or voids the interrupted store and ends its journal.
inline void restart(const std::string& dir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  SalesScreen again(o);
  again.s.g.arch_tem = "CAJA_1";
  again.s.g.nven = "1";
  store::recoverInterruptedStore(again.s);
  EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
}

// The sales screen of terminal `terminal` on `dataDir`, opened at `secondsOfDay` of the harness's
// day, tables open, empty ticket.
inline std::unique_ptr<SalesScreen> terminalOn(const std::string& dataDir, int terminal,
                                               int secondsOfDay = rt::testing::HarnessOptions{}.secondsOfDay) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  o.secondsOfDay = secondsOfDay;
  auto w = std::make_unique<SalesScreen>(o);
  w->s.g.arch_tem = "CAJA_" + std::to_string(terminal);
  w->s.g.nven = std::to_string(terminal);
  if (!sales::openSalesTables(w->s, w->st)) return nullptr;
  sales::drawSalesFrame(w->s, w->st, false);
  sales::startTicket(w->st);
  return w;
}

// What the tables hold, read by this program's own reader: per serial its line count, per
// number what the lines add up to, and the NUM_JUGA amounts.
struct Stored {
  std::multiset<double> serials;
  std::map<double, int> linesOf;
  std::map<std::string, int64_t> lineSums;  // lottery + mode + number (3 digits)
  std::map<std::string, int64_t> sold;
};

inline Stored readStored(const rt::fs::Names& names) {
  Stored out;
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip()) out.serials.insert(a.field("SERIAL").asNumber());
  EXPECT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip()) {
    out.linesOf[a.field("SERIAL").asNumber()] += 1;
    const std::string text = a.field("NUMERO").asText();
    const std::string head = a.field("LOTERIA").asText() + a.field("TIPO").asText();
    const size_t star = text.find('*');
    for (char d = '0'; d <= (star == std::string::npos ? '0' : '9'); ++d) {
      std::string n = text;
      if (star != std::string::npos) n[star] = d;
      out.lineSums[head + rt::expr::NTOS(shell::numberValue(n), 3)] += rt::toCents(a.field("BOLIVARES").asNumber());
    }
  }
  EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip()) {
    const std::string key = a.field("LOTERIA").asText() + a.field("TIPO").asText() +
                            rt::expr::NTOS(a.field("NUMERO").asNumber(), 3);
    EXPECT_EQ(out.sold.count(key), 0u) << "two records for " << key;
    out.sold[key] = rt::toCents(a.field("BOLIVARES").asNumber());
  }
  return out;
}

}  // namespace salestest
