// Two real processes storing tickets on one data directory at the same time: every ticket gets
// its own serial, and the day's sold amounts and the game-mode counters equal the stored lines.
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "sales/limitcheck.h"
#include "sales/ticketsave.h"
#include "shell/bettexts.h"
#include "tests/support/child.h"
#include "tests/sales/screenfixture.h"

namespace salestest {
namespace {

constexpr int kTicketsEach = 120;

void bet(sales::SalesState& st, const std::string& lot, const std::string& tip, const std::string& num,
         double amount) {
  st.ticket.push_back({lot, tip, num, rt::Money::nearest(amount), " "});
}

// The work of one terminal in its own process: `kTicketsEach` tickets stored the F8 way, mixing
// triples shared with the other terminal, terminals and a run. The exit status tells how it went.
int storeTickets(const std::string& dataDir, int terminal) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  SalesScreen w(o);
  w.s.g.arch_tem = "CAJA_" + std::to_string(terminal);
  w.s.g.nven = std::to_string(terminal);
  if (!sales::openSalesTables(w.s, w.st)) return 2;
  sales::drawSalesFrame(w.s, w.st, false);
  for (int k = 0; k < kTicketsEach; ++k) {
    sales::startTicket(w.st);
    bet(w.st, "AAA", "3", rt::expr::NTOS((k * 7 + terminal) % 25, 3), 0.10 * (1 + k % 3));
    if (k % 5 == 0) bet(w.st, "AAA", "3", "4*7", 0.20);
    else bet(w.st, "AAA", "2", rt::padRight(rt::expr::NTOS(k % 11, 2), 3), 0.50);
    if (!sales::storeTicketUnprinted(w.s, w.st)) return 3;
  }
  w.s.t.areas().closeAll();
  return 0;
}

TEST(TwoProcesses, StoreTicketsWithDistinctSerialsAndMatchingAmounts) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.mode("AAA", "2");
  w.limits("AAA", "3", 999);  // above what the two terminals sell: every ticket passes
  w.limits("AAA", "2", 999);
  w.s.t.areas().closeAll();
  const std::string dir = w.harness().dataDir();

  for (const qbtest::Ending& e : qbtest::atOnce(2, [&](int t) { return storeTickets(dir, t); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }

  rt::WorkArea serials(w.s.t.names());
  ASSERT_TRUE(serials.open("SERIALES", rt::OpenMode::Shared));
  std::set<double> distinct;
  size_t records = 0;
  for (serials.goTop(); !serials.eof(); serials.skip(), ++records) distinct.insert(serials.field("SERIAL").asNumber());
  EXPECT_EQ(records, 2u * kTicketsEach);
  EXPECT_EQ(distinct.size(), 2u * kTicketsEach);
  EXPECT_EQ(*distinct.begin(), 1);
  EXPECT_EQ(*distinct.rbegin(), 2 * kTicketsEach);

  // What the lines add up to: per number (a run for each of its ten), and per lottery and mode.
  std::map<std::string, int64_t> perNumber;
  std::map<std::string, std::pair<int, int64_t>> perMode;
  std::set<double> lineSerials;
  rt::WorkArea lines(w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  size_t lineCount = 0;
  for (lines.goTop(); !lines.eof(); lines.skip(), ++lineCount) {
    const std::string head = lines.field("LOTERIA").asText() + lines.field("TIPO").asText();
    const std::string text = lines.field("NUMERO").asText();
    const int64_t cents = rt::toCents(lines.field("BOLIVARES").asNumber());
    lineSerials.insert(lines.field("SERIAL").asNumber());
    perMode[head].first += 1;
    perMode[head].second += cents;
    const size_t star = text.find('*');
    for (char d = '0'; d <= (star == std::string::npos ? '0' : '9'); ++d) {
      std::string number = text;
      if (star != std::string::npos) number[star] = d;
      perNumber[head + rt::expr::NTOS(shell::numberValue(number), 3)] += cents;
    }
  }
  EXPECT_EQ(lineCount, 2u * 2u * kTicketsEach);
  EXPECT_EQ(lineSerials, distinct);

  std::map<std::string, int64_t> sold;
  rt::WorkArea amounts(w.s.t.names());
  ASSERT_TRUE(amounts.open("NUM_JUGA", rt::OpenMode::Shared));
  for (amounts.goTop(); !amounts.eof(); amounts.skip()) {
    const std::string key = amounts.field("LOTERIA").asText() + amounts.field("TIPO").asText() +
                            rt::expr::NTOS(amounts.field("NUMERO").asNumber(), 3);
    EXPECT_EQ(sold.count(key), 0u) << "two records for " << key;
    sold[key] = rt::toCents(amounts.field("BOLIVARES").asNumber());
  }
  EXPECT_EQ(sold, perNumber);

  rt::WorkArea modes(w.s.t.names());
  ASSERT_TRUE(modes.open("TIPOLOTE", rt::OpenMode::Shared));
  std::map<std::string, std::pair<int, int64_t>> counters;
  for (modes.goTop(); !modes.eof(); modes.skip())
    counters[modes.field("LOTERIA").asText() + modes.field("TIPO").asText()] = {
        static_cast<int>(modes.field("ACUM_JUEGO").asNumber()), rt::toCents(modes.field("ACUM_MONTO").asNumber())};
  EXPECT_EQ(counters, perMode);
}

}  // namespace
}  // namespace salestest
