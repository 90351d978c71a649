// A headless sales window for the limit and entry tests: an installed data directory with every
// index file, records put into the lottery, limit, sold-amount and blocked-number tables, and the
// sales tables opened in their fixed work areas.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/salestate.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace salestest {

using qbtest::Fields;

inline rt::Value txt(std::string v) { return rt::Value::text(std::move(v)); }
inline rt::Value num(double v, int dec = 2) { return rt::Value::number(v, dec); }

// The sales window's session: terminal 1, a seller, every index file.
inline const qbtest::WindowSetup kSeller{.edgesLeave = true, .nven = "1", .user = "VENDEDOR", .allIndexes = true};

class Window : public qbtest::Window {
 public:
  explicit Window(rt::testing::HarnessOptions o = {}) : qbtest::Window(std::move(o), kSeller) {}
  // A second sales window on the same data directory.
  static std::unique_ptr<Window> sharing(Window& other) {
    return std::unique_ptr<Window>(new Window(rt::testing::Harness::sharing(other.h)));
  }

  void lottery(const std::string& code, bool layOff = false, const std::string& open = "06:00A",
               const std::string& close = "11:00P") {
    add("LOTERIAS", {"LOTERIAS", "HORA"},
        {{"LOTERIA", txt(code)}, {"NOMBRE", txt("LOTERIA " + code)}, {"HORA_APERT", txt(open)},
         {"HORA_CIERR", txt(close)}, {"LIMITA_CUP", rt::Value::logical(layOff)}, {"CERRADA", txt("N")}});
  }
  void mode(const std::string& code, const std::string& tipo, bool signs = false) {
    add("TIPOLOTE", {"TIPOLOTE"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NO_DIGITOS", num(tipo == "2" ? 2 : 3, 0)},
         {"DESC_X_NUM", rt::Value::logical(signs)}});
  }
  void limits(const std::string& code, const std::string& tipo, double normal, double layOff = 0) {
    add("TODO_POR", {"TODO_POR"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"SIGNO", txt(" ")}, {"BOLIVARES2", num(normal)},
         {"BOLIVARES1", num(layOff)}});
  }
  void maximum(const std::string& code, const std::string& tipo, int number, const std::string& sign, double amount) {
    add("BS_NUMER", {"BS_NUME2", "BS_NUMER"},
        {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NUMERO", num(number, 0)}, {"SIGNO", txt(sign)},
         {"BOLIVARES", num(amount)}});
  }
  // Adds `amount` to the day's sold amount of the number (its record is created when missing), as
  // storing a ticket does at any terminal.
  void sold(const std::string& code, const std::string& tipo, int number, const std::string& sign, double amount) {
    const int keep = s.t.areas().selected();
    s.t.areas().select(kScratch);
    ASSERT_TRUE(shell::useIndexed(s, "NUM_JUGA", {"NUM_JUGA"}));
    rt::WorkArea& a = s.t.areas().current();
    const std::string key = today().dmy() + "2" + rt::padRight(code, 3) + tipo +
                            (number < 10 ? "00" : number < 100 ? "0" : "") + std::to_string(number) + sign;
    if (a.seek(txt(key))) {
      a.waitLock();
      a.setField("BOLIVARES", num(a.field("BOLIVARES").asNumber() + amount));
    } else {
      ASSERT_TRUE(a.append());
      for (const auto& [name, value] :
           Fields{{"FECHA", rt::Value::date(today())}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt(code)},
                  {"TIPO", txt(tipo)}, {"NUMERO", num(number, 0)}, {"SIGNO", txt(sign)}, {"BOLIVARES", num(amount)}})
        a.setField(name, value);
    }
    a.commit();
    a.close();
    s.t.areas().select(keep);
  }
  void blocked(const std::string& code, int number, rt::Date date) {
    add("BLOQUEO", {}, {{"FECHA", rt::Value::date(date)}, {"LOTERIA", txt(code)}, {"NUMERO", num(number, 0)}});
  }
  // A names record whose thirteen sign options read "SIGNO 1" … "SIGNO 12", "TODOS".
  void names(const std::string& code, const std::string& tipo, int number) {
    Fields f{{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NUMERO", num(number, 0)}, {"NOMBRE", txt("NUM")}};
    for (int k = 1; k <= 13; ++k) {
      const std::string field = std::string("NOMB") + (k < 10 ? "0" : "") + std::to_string(k);
      f.push_back({field, txt(k == 13 ? "TODOS" : "SIGNO " + std::to_string(k))});
    }
    add("DESC_NUM", {"DESC_NUM"}, f);
  }

  // The sales tables in their fixed areas, as the sales screen opens them.
  void openSales() {
    using namespace sales;
    open(area::LOTERIAS, "LOTERIAS", {"LOTERIAS"});
    open(area::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"});
    open(area::TODO_POR, "TODO_POR", {"TODO_POR"});
    open(area::BS_NUMER, "BS_NUMER", {"BS_NUME2", "BS_NUMER"});
    open(area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"});
    open(area::DESC_NUM, "DESC_NUM", {"DESC_NUM"});
    open(area::BLOQUEO, "BLOQUEO", {});
    s.t.areas().select(area::LOTERIAS);
  }

 private:
  static constexpr int kScratch = 40;

  void open(int n, const std::string& table, std::initializer_list<std::string> indexes) {
    s.t.areas().select(n);
    ASSERT_TRUE(shell::useIndexed(s, table, indexes));
  }

  explicit Window(std::unique_ptr<rt::testing::Harness> shared) : qbtest::Window(std::move(shared), kSeller) {}
};

}  // namespace salestest
