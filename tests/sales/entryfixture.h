// Selling through the sales screen with scripted keys: lottery "AAA" (triples and terminals,
// normal limit 100.00 each) typed in as the default lottery, the screen run until the script runs
// out, and snapshots of the screen taken where the script holds Alt-C (a message window that
// waits with a time-out is gone again by the time the script runs out).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "limitfixture.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "sales/limitcheck.h"
#include "sales/salestate.h"
#include "sales/salesscreen.h"

namespace salestest {

class Sale {
 public:
  explicit Sale(bool layOff = false) {
    w.lottery("AAA", layOff);
    w.mode("AAA", "3");
    w.mode("AAA", "2");
    w.limits("AAA", "3", 100);
    w.limits("AAA", "2", 100);
    w.snapOnAltC();
  }

  // Scripted input.
  void type(const std::string& text) { w.harness().type(text); }
  void press(int key) { w.harness().press(key); }
  void enter(const std::string& text) {
    type(text);
    press(rt::key::Enter);
  }
  void snap() { w.snap(); }

  // Runs the sales screen until the script runs out in a wait for ever.
  void run() {
    try {
      sales::runSalesScreen(w.s, st);
    } catch (const rt::term::KeysExhausted&) {
    }
  }

  // The bets of the ticket in progress as "LOT|mode|num|amount|sign".
  std::vector<std::string> bets() const {
    std::vector<std::string> out;
    const auto& t = st.ticket;
    for (const shell::Bet& b : t)
      out.push_back(b.lottery + "|" + b.mode + "|" + b.number + "|" + sales::amountText(b.amount) + "|" + b.sign);
    return out;
  }
  static std::string bet(const std::string& lot, const std::string& mode, const std::string& num, const std::string& amount,
                         const std::string& sign = " ") {
    return lot + "|" + mode + "|" + num + "|" + amount + "|" + sign;
  }
  // True when some snapshot holds `text`.
  bool snapped(const std::string& text) const { return w.snapped(text); }
  std::string row(int r) { return w.harness().rowText(r); }

  Window w;
  sales::SalesState st;
  std::vector<std::string>& snaps = w.snaps;  // the screen at each Alt-C
  std::vector<std::string>& fields = w.editing;  // the variable being edited at each Alt-C ("" when none)
  std::function<void()>& onSnap = w.onSnap;     // runs at each Alt-C after the snapshot
};

}  // namespace salestest
