// A sales window with lottery AAA ("LOTO ORIENTE"; terminals and triples without signs, expiry
// 3 days), the sales tables open, the printer at row 0 and settings of the known ticket.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "limitfixture.h"
#include "runtime/value/text.h"
#include "sales/salestate.h"
#include "sales/ticketprint.h"

namespace tickettest {


using salestest::num;
using salestest::txt;

inline const std::string NEG = "\x1b" "E";
inline const std::string NOR = "\x1b" "F";
inline const std::string GRA = "\x1b" "W1";

class TicketPrint : public ::testing::Test {
 protected:
  TicketPrint() {
    lottery("AAA", "LOTO ORIENTE");
    mode("AAA", "2", 2, 3);
    mode("AAA", "3", 3, 3);
    w.openSales();
    auto& g = w.s.g;
    g.init_mar = 0;
    g.init_sal = 2;
    g.tiptic = 2;
    g.cod_barras = false;
    g.nven = "3";
    g.nom1 = "AGENCIA UNO";
    g.init_neg = "CHR(27)+'E'";
    g.init_nor = "CHR(27)+'F'";
    g.init_gra = "CHR(27)+'W1'";
    st.texts.men1 = "SUERTE";
    w.s.t.printer().setPosition(0, 0);
    w.harness().clearPrinted();
  }

  void lottery(const std::string& code, const std::string& name) {
    w.add("LOTERIAS", {"LOTERIAS", "HORA"}, {{"LOTERIA", txt(code)}, {"NOMBRE", txt(name)}});
  }
  void mode(const std::string& code, const std::string& tipo, int digits, int expiry, bool signs = false) {
    w.add("TIPOLOTE", {"TIPOLOTE"},
          {{"LOTERIA", txt(code)}, {"TIPO", txt(tipo)}, {"NO_DIGITOS", num(digits, 0)},
           {"DESC_X_NUM", rt::Value::logical(signs)}, {"CADUCA_DIA", num(expiry, 0)}});
  }
  void bet(const std::string& lot, const std::string& tip, const std::string& n, double amount,
           const std::string& sign = " ") {
    st.ticket.push_back({lot, tip, n, rt::Money::nearest(amount), sign});
  }
  void example() {
    bet("AAA", "2", "45 ", 1.50);
    bet("AAA", "3", "12*", 1.00);
    bet("AAA", "3", "123", 2.00);
    bet("AAA", "3", "555", 1.00);
    bet("AAA", "3", "777", 1.00);
  }
  bool print(bool forty, double ser = 1234, const std::string& hor = "09:00:00AM") {
    w.s.g.init_tic = forty;
    return sales::printTicket(w.s, st, {ser, hor});
  }
  const std::string& printed() { return w.harness().printed(); }

  // The printed rows as a printer puts them on paper: CR returns over the row, where a blank
  // keeps what is under it. Trailing blanks are removed.
  std::vector<std::string> rows() {
    std::vector<std::string> out(1);
    size_t col = 0;
    const std::string& p = printed();
    for (size_t k = 0; k < p.size(); ++k) {
      const char c = p[k];
      if (c == '\r' && k + 1 < p.size() && p[k + 1] == '\n') {
        out.emplace_back();
        col = 0;
        ++k;
      } else if (c == '\r') {
        col = 0;
      } else {
        std::string& r = out.back();
        if (r.size() <= col) r.resize(col + 1, ' ');
        if (c != ' ') r[col] = c;
        ++col;
      }
    }
    for (auto& r : out) r = rt::trimRight(r);
    return out;
  }
  // The first printed row holding `text` ("" when none).
  std::string rowWith(const std::string& text) {
    for (const auto& r : rows())
      if (r.find(text) != std::string::npos) return r;
    return "";
  }
  double pausedSeconds(const std::function<void()>& act) {
    const double before = w.s.t.clock().monotonic();
    act();
    return w.s.t.clock().monotonic() - before;
  }

  salestest::Window w;
  sales::SalesState st;
};

inline std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace tickettest
