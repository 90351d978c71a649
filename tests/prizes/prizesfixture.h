// A fixture day for the payment and cancellation screens: lotteries AAA (triples and terminals,
// prizes payable 3 days), BBB (triples, payable the day of the sale only) and ZOD (triples with
// signs), tickets sold through the sales tables as the sales screen stores them, prize records
// written as the prize computation writes them, the screens run on scripted keys with snapshots
// taken at Alt-C, and the tables read back as text.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prizes/cancel.h"
#include "prizes/payment.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/frame.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "store/hotjournals.h"
#include "store/ticketstore.h"
#include "tests/sales/limitfixture.h"
#include "tests/support/records.h"
#include "tests/support/captureddevices.h"

namespace prizestest {

using salestest::Fields;
using salestest::num;
using salestest::txt;

struct Bet {
  std::string lot, tip, num;
  double amount;
  std::string sign = " ";
};

struct Prize {
  std::string lot = "AAA", tip = "3";
  int place = 1;
  int number = 123;
  double amount = 700;
  bool paid = false;
  std::string sign = " ";
};

class Day {
 public:
  explicit Day(rt::testing::HarnessOptions o = {}) : w(std::move(o)) {
    w.snapOnAltC();
    qbtest::captureDevices(w.s.t.printer(), true);
  }

  // The lotteries of the day, their game modes (expiry days) and a names record for ZOD 123.
  void standardDay() {
    w.lottery("AAA");
    w.lottery("BBB");
    w.lottery("ZOD");
    mode("AAA", "3", 3);
    mode("AAA", "2", 3);
    mode("BBB", "3", 0);
    mode("ZOD", "3", 3, true);
    w.names("ZOD", "3", 123);
  }
  void mode(const std::string& lot, const std::string& tip, int expiry, bool signs = false) {
    w.add("TIPOLOTE", {"TIPOLOTE"},
          {{"LOTERIA", txt(lot)}, {"TIPO", txt(tip)}, {"NO_DIGITOS", num(tip == "2" ? 2 : 3, 0)},
           {"CADUCA_DIA", num(expiry, 0)}, {"DESC_X_NUM", rt::Value::logical(signs)}});
    w.limits(lot, tip, 999);  // room enough that storing never cuts a bet of these tests
  }

  // A ticket sold by terminal `terminal` on `day` (today when empty) and stored the F8 way; its
  // serial.
  double sell(const std::vector<Bet>& bets, const std::string& terminal = "1", rt::Date day = {}) {
    const rt::Date today = w.today();
    if (!day.empty()) w.harness().clock().set(day, 9 * 3600);
    const std::string keep = w.s.g.nven;
    const std::string keepType = w.s.g.tipo_user;
    w.s.g.nven = terminal;
    w.s.g.arch_tem = "CAJA_1";
    // Sold as the manager, who may still sell into a lottery whose list a test issued already.
    w.s.g.tipo_user = "GERENTE";
    sales::SalesState st;
    EXPECT_TRUE(sales::openSalesTables(w.s, st));
    for (const Bet& b : bets) {
      st.ticket.push_back({b.lot, b.tip, b.num, rt::Money::nearest(b.amount), b.sign});
    }
    EXPECT_TRUE(sales::storeTicketUnprinted(w.s, st));
    // F8 leaves the sales screen, which makes the ticket's tables durable as it goes
    store::settleWritten(w.s, store::ticketJournal(w.s));
    w.s.t.areas().closeAll();
    w.s.g.nven = keep;
    w.s.g.tipo_user = keepType;
    if (!day.empty()) w.harness().clock().set(today, 9 * 3600);
    // Closing at the opening of the sales tables is not part of these tests.
    deleteAll("ILISTAS");
    return st.serial;
  }

  // A prize record of ticket `ser` as the prize computation writes it (draw date: the sale date).
  void prize(double ser, const Prize& p, rt::Date drawDate = {}) {
    if (drawDate.empty()) drawDate = w.today();
    w.add("GANADORE", {"GANADORE", "GANADOR2", "GANADOR3", "GANADOR4"},
          {{"FECHA", rt::Value::date(drawDate)}, {"FECHA_PROC", rt::Value::date(drawDate)},
           {"NO_LISTA", txt("2")}, {"SERIAL", num(ser, 0)}, {"LOTERIA", txt(p.lot)}, {"TIPO", txt(p.tip)},
           {"LUGAR", num(p.place, 0)}, {"NUMERO", num(p.number, 0)}, {"SIGNO", txt(p.sign)},
           {"PAGADO", rt::Value::logical(p.paid)}, {"JUGADO_POR", num(1)}, {"MONTO_PAGA", num(p.amount)},
           {"VENDIDO", txt("1")}});
  }

  // Marks every record of `table` deleted.
  void deleteAll(const std::string& table) {
    rt::WorkArea a(w.s.t.names());
    if (!std::filesystem::exists(w.harness().path(table + ".DBF"))) return;
    if (!a.open(table, rt::OpenMode::Shared)) return;
    for (a.goTop(); !a.eof(); a.skip()) {
      a.waitLock();
      a.markDeleted();
      a.unlock();
    }
    a.close();
  }

  // Moves the clock `days` on from the fixture day.
  void dayAfter(int days) { w.harness().clock().set(base().plusDays(days), 9 * 3600); }
  static rt::Date base() { return rt::Date::fromYmd(2026, 1, 2); }

  // Runs a screen until the script runs out (a wait for ever) or the screen ends.
  bool run(const std::function<void(shell::Session&)>& screen) {
    try {
      screen(w.s);
    } catch (const rt::term::KeysExhausted&) {
      w.s.t.forms().saveForm();
      w.s.t.areas().closeAll();
      return true;
    }
    return false;
  }
  bool pay() { return run(prizes::payPrizes); }
  bool cancel() { return run(prizes::cancelTicketOnScreen); }

  // Scripted input.
  void type(const std::string& text) { w.harness().type(text); }
  void press(int key) { w.harness().press(key); }
  void enter(const std::string& text) {
    type(text);
    press(rt::key::Enter);
  }
  void snap() { w.snap(); }

  // Every record of `table` (deleted ones left out) as "FIELD=value|..." over `fields`, in record
  // order.
  std::vector<std::string> rows(const std::string& table, const std::vector<std::string>& fields) {
    return qbtest::tableRows<std::string>(w.s.t.names(), table, false, [&](rt::WorkArea& a) {
      std::string row;
      for (const std::string& f : fields) {
        const rt::Value v = a.field(f);
        std::string text;
        if (v.isText()) text = rt::trimRight(v.asText());
        else if (v.type() == rt::Type::Date) text = v.asDate().empty() ? "-" : v.asDate().dmy();
        else if (v.type() == rt::Type::Logical) text = v.asLogical() ? "T" : "F";
        else text = rt::trim(rt::numberText(v.asNumber(), 12, a.fieldDef(a.fieldIndex(f)).decimals));
        row += (row.empty() ? "" : "|") + text;
      }
      return row;
    });
  }
  // The day's sold amounts as "LOT TIPO NNN S=amount".
  std::map<std::string, std::string> sold() {
    std::map<std::string, std::string> out;
    for (const std::string& r : rows("NUM_JUGA", {"LOTERIA", "TIPO", "NUMERO", "SIGNO", "BOLIVARES"})) {
      const size_t last = r.rfind('|');
      out[r.substr(0, last)] = r.substr(last + 1);
    }
    return out;
  }

  std::string printed() { return qbtest::captured(w.s.t.printer()).bytes; }
  std::vector<rt::SoundEvent> sounds() { return w.harness().keys().sounds(); }
  std::string at(int r, int c, int len) { return w.at(r, c, len); }
  // A row of snapshot `n`.
  std::string snapRow(size_t n, int row) { return w.snapRow(n, row); }

  salestest::Window w;
  std::vector<std::string>& snaps = w.snaps;
  std::function<void()>& onSnap = w.onSnap;
};

}  // namespace prizestest
