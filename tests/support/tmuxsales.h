// Test support for end-to-end runs under tmux that sell on the demo agency: reaching the sales
// screen from the main menu, typing bets, storing a ticket with F2 and computing AUR's draw. Each
// waits for what the screen must show and fails the test otherwise: call them with
// ASSERT_NO_FATAL_FAILURE.
#pragma once
#include <string>
#include <vector>

#include "tests/support/tmux.h"

namespace qbtest {

// From the main menu to the sales screen. A seller's menu opens on the sales drop-down; the
// manager's on the lottery one, the sales drop-down being to its right, where `managerItem` (an
// item of it) is waited for. Ends with the first ticket's default lottery on the bet line.
inline void openSales(const Tmux& t, bool manager, const std::string& managerItem = "Vender Loter") {
  if (manager) {
    ASSERT_TRUE(t.waitFor("Definir parametros")) << dump(t.screen());
    t.keys({"Right"});
    ASSERT_TRUE(t.waitFor(managerItem)) << dump(t.screen());
  } else {
    ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  }
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor(" AUR ")) << dump(t.screen());
}

// Types `keys` on the sales screen and waits for `shown` (the bet's line or the total).
inline void typeBet(const Tmux& t, const std::vector<std::string>& keys, const std::string& shown) {
  t.keys(keys);
  ASSERT_TRUE(t.waitFor(shown)) << dump(t.screen());
}

// Stores the ticket on the screen with F2 (from the number field) and waits for the next ticket's
// serial `nextSerial` ("00000002").
inline void storeWithF2(const Tmux& t, const std::string& nextSerial) {
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Serial : " + nextSerial)) << dump(t.screen());
}

// "Calcular premios", chosen from the sales drop-down two items below the current one: today's
// AUR draw with `first` as first prize, confirmed; waits for the winners' window and each text of
// `shown` in it, then leaves it and the date field and waits for the menu's `menuText`.
inline void computeAurDraw(const Tmux& t, const std::string& first, const std::vector<std::string>& shown,
                           const std::string& menuText) {
  t.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Fecha de Sorteo :")) << dump(t.screen());
  t.keys({"Enter", "A", "U", "R"});
  ASSERT_TRUE(t.waitFor("TRIPLE AURORA")) << dump(t.screen());
  std::vector<std::string> keys;
  for (char c : first) keys.emplace_back(1, c);
  keys.insert(keys.end(), {"Enter", "Enter", "Enter", "S", "Enter", "Enter"});
  t.keys(keys);
  ASSERT_TRUE(t.waitFor("Tickets ganadores")) << dump(t.screen());
  for (const std::string& text : shown) ASSERT_TRUE(t.waitFor(text)) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone("Tickets ganadores")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor(menuText)) << dump(t.screen());
}

// "Pagar al ganador" (already chosen from the menu): pays ticket `serial`, whose prize line shows
// `line`, confirmed, then leaves the screen from the payment's outcome.
inline void payTicket(const Tmux& t, const std::string& serial, const std::string& line) {
  ASSERT_TRUE(t.waitFor("Pagar al Ganador")) << dump(t.screen());
  for (char c : serial) t.keys({std::string(1, c)});
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor(line)) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Es correcto ?")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Ticket Pagado")) << dump(t.screen());  // until a key; Esc leaves
  EXPECT_FALSE(t.showing(line)) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Pagar al Ganador")) << dump(t.screen());
}

}  // namespace qbtest
