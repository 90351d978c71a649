// The sales screen on a headless window: the sales tables opened as the screen opens them, the
// frame drawn, a ticket of bets put in, and runSalesScreen run until the scripted keys run out.
#pragma once
#include <string>

#include "limitfixture.h"
#include "runtime/term/headless.h"
#include "sales/betlist.h"
#include "sales/frame.h"
#include "sales/salestables.h"
#include "sales/salesscreen.h"

namespace salestest {

// The refusal of a lottery that closed for the day, as the sales screen says it.
inline constexpr const char* kClosedToday = "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy";

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SalesScreen : public Window {
 public:
  explicit SalesScreen(rt::testing::HarnessOptions o = {}) : Window(std::move(o)) {
    s.g.arch_tem = "CAJA_1";
    s.t.forms().setEdgesLeave(true);  // as start-up leaves it: Up and Down end a one-field form
  }

  // The screen ready for entries as runSalesScreen leaves it after opening (tables, frame, empty ticket).
  // Lottery AAA with triples is there.
  void openScreen() {
    lottery("AAA");
    mode("AAA", "3");
    ASSERT_TRUE(sales::openSalesTables(s, st));
    sales::drawSalesFrame(s, st, false);
    sales::startTicket(st);
  }

  // `count` bets put straight into the ticket (lottery AAA, triples 000 … with amount 1.00), the
  // cursor on the free position of the last page, the page painted.
  void fill(int count, const std::string& lottery = "AAA") {
    for (int k = 0; k < count; ++k) {
      std::string number = std::to_string(k % 1000);
      number = std::string(3 - number.size(), '0') + number;
      st.ticket.push_back({lottery, "3", number, rt::Money::ofCents(100), " "});
    }
    st.position = sales::pageToFreePosition(st);
    sales::repaintBets(s, st);
  }

  // Runs runSalesScreen on `st`; true when it was still waiting for a key when the script ran out, false
  // when the seller left the screen.
  bool runUntilKeysRunOut() {
    try {
      sales::runSalesScreen(s, st);
    } catch (const rt::term::KeysExhausted&) {
      s.t.forms().saveForm();  // the field whose read the script ended is dropped
      return true;
    }
    return false;
  }

  std::string row(int r) { return harness().rowText(r); }
  std::string at(int r, int c, int len) { return harness().text(r, c, len); }

  sales::SalesState st;
};

}  // namespace salestest
