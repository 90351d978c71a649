// The bet-entry modes handed to the sales screen: all five are there, and F3 reaches the
// terminals of the triples through them.
#include "betmodes/register.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "sales/functionkeys.h"
#include "screenfixture.h"

using namespace rt::literals;

namespace {

TEST(BetModesRegister, GivesAllFiveModes) {
  const sales::BetModes m = betmodes::modes();
  EXPECT_TRUE(static_cast<bool>(m.repeatBets));
  EXPECT_TRUE(static_cast<bool>(m.tripleTerminals));
  EXPECT_TRUE(static_cast<bool>(m.repeatTicket));
  EXPECT_TRUE(static_cast<bool>(m.moveBets));
  EXPECT_TRUE(static_cast<bool>(m.permutations));
}

// F3 on the sales screen with the registered modes.
TEST(BetModesRegister, F3RunsTheTerminalsOfTheTriples) {
  salestest::SalesScreen w;
  w.mode("AAA", "2");
  w.limits("AAA", "2", 100);
  w.openScreen();
  w.fill(1);  // AAA triple "000" with 1.00
  w.st.modes = betmodes::modes();
  w.harness().type("2");
  w.harness().press(rt::key::Enter);
  sales::dispatchKey(w.s, w.st, rt::key::F3, sales::FieldEnded::Lottery);
  ASSERT_EQ(w.st.bets(), 2);
  EXPECT_EQ(w.st.ticket[1].number, "00 ");
  EXPECT_EQ(w.st.ticket[1].mode, "2");
  EXPECT_EQ(w.st.ticket[1].amount, 2_bs);
}

}  // namespace
