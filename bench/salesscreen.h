// The sales screen as the F2 benchmarks drive it: opened as runSalesScreen opens it (the closing
// flags, the default lottery and the ticket texts, the tables, the frame, an empty ticket), a
// ticket of ten bets of 1.00 on the given lotteries put on it, its F2 pressed, and what the screen
// does before it reads the next key.
#pragma once
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/salesfixture.h"
#include "runtime/keys/keys.h"
#include "sales/betlist.h"
#include "sales/defaultlottery.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "shell/session.h"

namespace qbbench {

inline void openSalesScreen(shell::Session& s, sales::SalesState& st) {
  if (!sales::markClosedLotteries(s)) throw std::runtime_error("LOTERIAS");
  sales::chooseDefaultLottery(s, st);
  if (!sales::openSalesTables(s, st)) throw std::runtime_error("open");
  sales::drawSalesFrame(s, st, false);
  sales::startTicket(st);
}

// A new ticket of ten bets of 1.00, each a free triple of one of `lots` at random.
inline void putTicket(shell::Session& s, sales::SalesState& st, const std::vector<std::string>& lots, std::mt19937& rng) {
  s.t.keyboard().clearTypeAhead();
  sales::startTicket(st);
  for (int j = 0; j < 10; ++j)
    st.ticket.push_back({lots[rng() % lots.size()], "3", freeTriple(rng), rt::Money::ofCents(100), " "});
  sales::showFreePosition(s, st);
}

// F2 on the ticket; false unless it was stored (the screen ready for the next ticket, a new serial).
inline bool pressF2(shell::Session& s, sales::SalesState& st) {
  const double serial = st.serial;
  const sales::KeyAction action = sales::dispatchKey(s, st, rt::key::F2, sales::FieldEnded::Lottery);
  return action == sales::KeyAction::Restart && st.bets() == 0 && st.serial > serial;
}

// What the sales screen does with its screen ready, before it reads the next key: the last
// ticket's journal ended if F2 left it so, and its tables made durable.
inline void beforeTheNextKey(shell::Session& s, sales::SalesState& st) { sales::settleLastTicket(s, st); }

}  // namespace qbbench
