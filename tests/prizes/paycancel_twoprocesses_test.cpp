// Two real processes paying the same tickets, and two cancelling the same tickets, at the same time
// on one data directory: every prize is paid once and printed once, every ticket cancelled once
// and its amounts given back once.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/paymentreceipt.h"
#include "prizesfixture.h"
#include "sales/betlist.h"
#include "tests/support/child.h"
#include "tests/support/captureddevices.h"

using namespace rt::literals;

namespace prizestest {
namespace {

// Both processes walk all these serials, so every ticket is contested.
constexpr int kTickets = 120;

// Runs `work` in two child processes at once (terminals 1 and 2) and waits for both; each child's
// exit status must be 0.
void inTwoProcesses(const std::function<int(int)>& work) {
  for (const qbtest::Ending& e : qbtest::atOnce(2, work)) {
    // A child that fails to open its tables returns 2, and one meeting an unexpected cancellation
    // outcome returns 3; both fail here.
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }
}

// One line per ticket of a child's report file: "serial value".
std::map<int, std::string> report(const std::string& path) {
  std::map<int, std::string> out;
  std::ifstream in(path);
  // Reads whitespace-separated pairs: a serial, then its value into that serial's entry; reading
  // stops at the first token that is not a number.
  for (int ser; in >> ser;) in >> out[ser];
  return out;
}

TEST(TwoProcesses, PayTheSameTicketsAtOnceAndEachPrizeIsPaidAndPrintedOnce) {
  Day d;
  d.standardDay();
  {
    shell::Session& s = d.w.s;
    s.t.areas().select(41);
    ASSERT_TRUE(shell::useIndexed(s, "SERIALES", {"SERIALES"}));
    s.t.areas().select(42);
    // GANADORE is opened with its four index files, so the appended prizes are indexed for the
    // children.
    ASSERT_TRUE(shell::useIndexed(s, "GANADORE", {"GANADORE", "GANADOR2", "GANADOR3", "GANADOR4"}));
    rt::WorkArea& tickets = s.t.areas().area(41);
    rt::WorkArea& prizes = s.t.areas().area(42);
    for (int ser = 1; ser <= kTickets; ++ser) {
      ASSERT_TRUE(tickets.append());
      tickets.setField("SERIAL", num(ser, 0));
      tickets.setField("FECHA", rt::Value::date(Day::base()));
      // Each ticket gets three prizes, AAA at places 1 and 2 and BBB at place 3, paying ser, ser+1
      // and ser+2; for ticket 5 that totals 18.
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(prizes.append());
        prizes.setField("FECHA", rt::Value::date(Day::base()));
        prizes.setField("SERIAL", num(ser, 0));
        prizes.setField("LOTERIA", txt(k == 2 ? "BBB" : "AAA"));
        prizes.setField("TIPO", txt("3"));
        prizes.setField("LUGAR", num(k + 1, 0));
        prizes.setField("NUMERO", num(ser, 0));
        prizes.setField("MONTO_PAGA", num(ser + k));
      }
    }
    // The children open these files in their own processes, so the parent's areas are closed
    // first.
    s.t.areas().closeAll();
  }
  const std::string dir = d.w.harness().dataDir();
  inTwoProcesses([&](int terminal) {
    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    salestest::Window w(o);
    // The terminal number is what PAGADO_POR must show for the prizes this child paid.
    w.s.g.nven = std::to_string(terminal);
    qbtest::captureDevices(w.s.t.printer(), true);
    if (!prizes::pay::openTables(w.s)) return 2;
    std::ofstream out(dir + "/PAID" + std::to_string(terminal) + ".TXT");
    for (int ser = 1; ser <= kTickets; ++ser) {
      const prizes::pay::Marked m = prizes::pay::markTicketPaid(w.s, ser);
      // Zero records means the other terminal already paid every prize, so no receipt is printed
      // and no line is reported.
      if (m.records == 0) continue;
      prizes::pay::printReceipt(w.s, ser, rt::Money::ofCents(m.paidCents));
      out << ser << " " << m.paidCents << "\n";
    }
    // The captured printer bytes are saved for counting receipts after the child ends.
    std::ofstream(dir + "/PRINTED" + std::to_string(terminal) + ".TXT") << qbtest::captured(w.s.t.printer()).bytes;
    return 0;
  });

  // Every prize paid once, by one terminal; that terminal printed the ticket's one receipt.
  std::map<int, std::string> payer;
  std::map<int, int64_t> perTicket;
  // Fields come back joined by '|' in the requested order and are split in that order.
  for (const std::string& r : d.rows("GANADORE", {"SERIAL", "PAGADO", "FECHA_PAGO", "PAGADO_POR", "MONTO_PAGA"})) {
    std::stringstream fields(r);
    std::string ser, paid, date, by, amount;
    std::getline(fields, ser, '|');
    std::getline(fields, paid, '|');
    std::getline(fields, date, '|');
    std::getline(fields, by, '|');
    std::getline(fields, amount, '|');
    EXPECT_EQ(paid + "|" + date, "T|02/01/2026");
    const int n = std::stoi(ser);
    // Every prize of a ticket must name the same payer; a second terminal shows up as a mismatch.
    if (payer.count(n)) { EXPECT_EQ(payer[n], by) << "ticket " << n << " paid by two terminals"; }
    payer[n] = by;
    perTicket[n] += rt::toCents(std::stod(amount));
  }
  const std::map<int, std::string> one = report(dir + "/PAID1.TXT");
  const std::map<int, std::string> two = report(dir + "/PAID2.TXT");
  // A total of kTickets entries, with the per-ticket checks below, means each ticket was reported
  // by exactly one child.
  EXPECT_EQ(one.size() + two.size(), static_cast<size_t>(kTickets)) << one.size() << "+" << two.size();
  for (int ser = 1; ser <= kTickets; ++ser) {
    const auto& mine = payer[ser] == "1" ? one : two;
    const auto& theirs = payer[ser] == "1" ? two : one;
    ASSERT_TRUE(mine.count(ser)) << "ticket " << ser;
    // The payer's reported cents must equal the sum of that ticket's prize amounts in the table.
    EXPECT_EQ(mine.at(ser), std::to_string(perTicket[ser])) << "ticket " << ser;
    EXPECT_FALSE(theirs.count(ser)) << "ticket " << ser << " printed twice";
  }
  for (int terminal : {1, 2}) {
    std::ifstream in(dir + "/PRINTED" + std::to_string(terminal) + ".TXT", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t receipts = 0;
    // The search resumes at p + 1, so each occurrence is counted once; one receipt per reported
    // payment.
    for (size_t p = bytes.find("Ticket cancelado"); p != std::string::npos; p = bytes.find("Ticket cancelado", p + 1)) ++receipts;
    EXPECT_EQ(receipts, (terminal == 1 ? one : two).size());
  }
}

TEST(TwoProcesses, CancelTheSameTicketsAtOnceAndEachIsCancelledOnce) {
  Day d;
  d.standardDay();
  size_t lineCount = 0;
  {
    shell::Session& s = d.w.s;
    sales::SalesState st;
    s.g.arch_tem = "CAJA_1";
    ASSERT_TRUE(sales::openSalesTables(s, st));
    for (int k = 0; k < kTickets; ++k) {
      sales::startTicket(st);
      st.ticket.push_back({"AAA", "3", "123", 0.10_bs, " "});
      // Ticket k gets 123 for 0.10 and number k % 40 for 0.20 × (1 + k % 3); for k = 7 that is
      // number 7 for 0.40.
      st.ticket.push_back({"AAA", "3", rt::expr::NTOS(k % 40, 3), 0.20_bs * (1 + k % 3), " "});
      // Every fifth ticket (k = 0, 5, 10, …) gets a third line, 4*7.
      if (k % 5 == 0) st.ticket.push_back({"AAA", "3", "4*7", 0.50_bs, " "});
      lineCount += st.ticket.size();
      ASSERT_TRUE(sales::storeTicketUnprinted(s, st));
    }
    s.t.areas().closeAll();
    d.deleteAll("ILISTAS");
  }
  // Amounts exist before cancelling, so the empty check at the end shows they were given back.
  ASSERT_FALSE(d.sold().empty());
  const std::string dir = d.w.harness().dataDir();
  inTwoProcesses([&](int terminal) {
    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    salestest::Window w(o);
    w.s.g.nven = std::to_string(terminal);
    w.s.g.tipo_user = "GERENTE";
    if (!prizes::cancel::openTables(w.s)) return 2;
    std::ofstream out(dir + "/DONE" + std::to_string(terminal) + ".TXT");
    for (int ser = 1; ser <= kTickets; ++ser) {
      const prizes::cancel::Result r = prizes::cancel::cancelTicket(w.s, ser);
      if (r.outcome == prizes::cancel::Outcome::Done) out << ser << " done\n";
      else if (r.outcome != prizes::cancel::Outcome::AlreadyCancelled) return 3;
    }
    return 0;
  });

  const std::map<int, std::string> one = report(dir + "/DONE1.TXT");
  const std::map<int, std::string> two = report(dir + "/DONE2.TXT");
  EXPECT_EQ(one.size() + two.size(), static_cast<size_t>(kTickets)) << one.size() << "+" << two.size();
  std::set<std::string> serials;
  // A serial repeated in TICKELIM makes insert return false.
  for (const std::string& r : d.rows("TICKELIM", {"SERIAL"})) EXPECT_TRUE(serials.insert(r).second) << r << " twice";
  EXPECT_EQ(serials.size(), static_cast<size_t>(kTickets));
  // Each sold line is recorded exactly once among the cancelled numbers.
  EXPECT_EQ(d.rows("NUM_ELIM", {"SERIAL"}).size(), lineCount);
  EXPECT_TRUE(d.rows("DETASERI", {"SERIAL"}).empty());
  EXPECT_TRUE(d.sold().empty()) << "amounts left: " << d.sold().size();
}

}  // namespace
}  // namespace prizestest
