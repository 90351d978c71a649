// Every settings screen is reachable from the main menu by its option code.
#include "settings/register.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsRegistry, EveryOptionCodeHasItsScreen) {
  shell::Registry reg;
  settings::registerSettings(reg);
  for (int code : {51, 52, 54, 55, 58, 59, 510, 513, 516, 518, 520}) EXPECT_EQ(reg.screens.count(code), 1u) << code;
  EXPECT_EQ(reg.screens.size(), 11u);
}

}  // namespace
