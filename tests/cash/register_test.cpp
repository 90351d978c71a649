// The cash screens are reached from the main menu by their option codes.
#include "cash/register.h"

#include <gtest/gtest.h>

namespace {

TEST(CashRegister, BothScreensAreRegisteredByTheirCodes) {
  shell::Registry reg;
  cash::registerCash(reg);
  EXPECT_EQ(reg.screens.count(210), 1u);
  EXPECT_EQ(reg.screens.count(211), 1u);
  EXPECT_EQ(reg.screens.size(), 2u);
}

}  // namespace
