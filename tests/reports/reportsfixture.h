// A headless sales window for the reports: lotteries, winning numbers, day totals, ticket lines
// and tickets put in through their index files, and the screen where a script of keys ran out.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/harness.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"

namespace reportstest {

using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n, int decimals = 2) { return rt::Value::number(n, decimals); }
inline rt::Value D(rt::Date d) { return rt::Value::date(d); }
inline rt::Date ymd(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

// The index files the reports open, as start-up builds them.
inline void buildReportIndexes(shell::Session& s) {
  shell::buildIndexFile(s, "LOTERIAS", "LOTERIAS", "LOTERIA");
  shell::buildIndexFile(s, "NGANADOR", "NGANADO2", "DTOC(FECHA)+LOTERIA+STR(LUGAR,1)");
  shell::buildIndexFile(s, "TOTALES", "TOTALES", "DTON(FECHA)+LOTERIA+TIPO+SIGNO");
  shell::buildIndexFile(s, "DETASERI", "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA");
  shell::buildIndexFile(s, "SERIALES", "SERIALES", "SERIAL");
}

class Fixture {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {}) : h(std::move(options)), s{h.terminal(), {}} {
    s.g.nven = "1";
    s.g.tipo_user = "GERENTE";
    s.t.forms().setEdgesLeave(true);
    rt::Keyboard& kb = s.t.keyboard();
    kb.setAbortEnabled(true);
    kb.setAbortHandler([this] {
      snaps.push_back(h.dump());
      if (onSnap) onSnap();
    });
    buildReportIndexes(s);
  }

  // Appends one record through the table's index files.
  void add(const std::string& table, std::initializer_list<std::string> indexes, const Record& r) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, table, indexes));
    rt::WorkArea& a = s.t.areas().current();
    ASSERT_TRUE(a.append());
    for (const auto& [name, value] : r) a.setField(name, value);
    a.commit();
    s.t.areas().closeAll();
  }
  void lottery(const std::string& code, const std::string& name) {
    add("LOTERIAS", {"LOTERIAS"}, {{"LOTERIA", T(code)}, {"NOMBRE", T(rt::padRight(name, 14) + "\xb3" + "SORTEO")}});
  }
  void winner(rt::Date date, const std::string& lottery, int place, int number) {
    add("NGANADOR", {"NGANADO2"},
        {{"FECHA", D(date)}, {"NO_LISTA", T("2")}, {"LOTERIA", T(lottery)}, {"LUGAR", N(place, 0)}, {"NUMERO", N(number, 0)}});
  }
  void total(rt::Date date, const std::string& lottery, const std::string& mode, double gross, double net, double prizes) {
    add("TOTALES", {"TOTALES"},
        {{"FECHA", D(date)}, {"LOTERIA", T(lottery)}, {"TIPO", T(mode)}, {"SIGNO", T(" ")}, {"VENTA_BRUT", N(gross)},
         {"VENTA_NETA", N(net)}, {"PREMIOS", N(prizes)}, {"TOTAL_VENT", N(net - prizes)}});
  }
  void line(rt::Date date, double serial, const std::string& seller, const std::string& lottery,
            const std::string& number, double amount) {
    add("DETASERI", {"DETAVEND"},
        {{"FECHA", D(date)}, {"SERIAL", N(serial, 0)}, {"NO_LISTA", T("2")}, {"NUMERO", T(number)},
         {"LOTERIA", T(lottery)}, {"TIPO", T("3")}, {"BOLIVARES", N(amount)}, {"VENDEDOR", T(seller)}});
  }
  void ticket(double serial, rt::Date date, const std::string& time) {
    add("SERIALES", {"SERIALES"}, {{"SERIAL", N(serial, 0)}, {"FECHA", D(date)}, {"HORA", T(time)}});
  }

  std::vector<Record> records(const std::string& path) {
    return qbtest::tableRecords(s, path, false);
  }

  // Runs `what` over the scripted keys; true when the script ran out in a key wait.
  bool runUntilWait(const std::function<void()>& what) {
    return qbtest::runUntilKeysRunOut(s, what);
  }

  std::string row(int r) const { return h.rowText(r); }
  std::string at(int row, int col, int len) const { return h.text(row, col, len); }
  void snap() { h.press(rt::key::AltC); }

  rt::testing::Harness h;
  shell::Session s;
  std::vector<std::string> snaps;
  std::function<void()> onSnap;
};

}  // namespace reportstest
