// The ticket's total and counts: runs ten times, triples and terminals, and the lotteries a rule
// leaves out counting nowhere.
#include "sales/tickettotal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rt::literals;

namespace {

TEST(TicketTotal, RunsTriplesTerminalsAndLeftOutLotteries) {
  const std::vector<shell::Bet> ticket = {
      {"AAA", "3", "12*", 1.00_bs, " "},   // a run: ten times
      {"AAA", "3", "123", 1.00_bs, " "},   // a triple
      {"AAA", "2", "45 ", 0.50_bs, " "},   // a terminal
      {"AAA", "2", " 7 ", 0.25_bs, " "},   // one digit: a terminal
      {"\xa5XX", "3", "999", 7.00_bs, " "},
      {"-NX", "3", "99*", 7.00_bs, " "},
      {"NAC", "3", "998", 0.03_bs, " "},
  };
  struct Case {
    const char* rule;
    sales::LeftOutOfTotal leftOut;
    int64_t cents;
    int triples, terminals, runs;
  };
  const Case cases[] = {
      {"every total", shell::leftOutOfTotals, 1178, 2, 2, 1},
      {"nothing left out", [](const std::string&) { return false; }, 8878, 3, 2, 2},
      {"codes beginning with N", [](const std::string& l) { return !l.empty() && l[0] == 'N'; }, 8875, 2, 2, 2},
  };
  for (const Case& c : cases) {
    const sales::TicketTotal t = sales::ticketTotal(ticket, c.leftOut);
    EXPECT_EQ(t.amount.cents(), c.cents) << c.rule;
    EXPECT_EQ(t.triples, c.triples) << c.rule;
    EXPECT_EQ(t.terminals, c.terminals) << c.rule;
    EXPECT_EQ(t.runs, c.runs) << c.rule;
  }
  EXPECT_EQ(sales::ticketTotal({}).amount, rt::Money());
}

}  // namespace
