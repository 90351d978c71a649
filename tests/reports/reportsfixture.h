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
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"
#include "tests/support/window.h"

namespace reportstest {

using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n, int decimals = 2) { return rt::Value::number(n, decimals); }
inline rt::Value D(rt::Date d) { return rt::Value::date(d); }
inline rt::Date ymd(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

// The printer's codes: double width for the line (SO), condensed (SI), condensed off (DC2).
inline const std::string SO = "\x0e", SI = "\x0f", DC2 = "\x12";

// CR LF n times.
inline std::string down(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

class Fixture : public qbtest::Window {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "GERENTE"}) {
    snapOnAltC();
    // The index files the reports open, as start-up builds them.
    buildIndexFiles({"LOTERIAS", "NGANADO2", "TOTALES", "DETAVEND", "SERIALES"});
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
};

}  // namespace reportstest
