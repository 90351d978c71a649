// The reports reach the menu by their option codes and the seller extract by its name.
#include "reports/register.h"

#include <gtest/gtest.h>

TEST(ReportsRegistry, CodesAndProceduresByName) {
  shell::Registry reg;
  reports::registerReports(reg);
  for (int code : {32, 35, 37, 311, 312, 315, 517}) EXPECT_EQ(reg.screens.count(code), 1u) << code;
  EXPECT_EQ(reg.procedures.count("EXTRAERT"), 1u);
  EXPECT_EQ(reg.procedures.count("TICK_GAN"), 1u);
}
