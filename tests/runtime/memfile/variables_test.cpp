// The registry of named variables.
#include <gtest/gtest.h>

#include "runtime/memfile/variables.h"

namespace rt {
namespace {

// An unassigned name reads as logical false, and reading it does not add it.
TEST(Variables, FalseUntilAssigned) {
  Variables vars;
  EXPECT_FALSE(vars.has("tiptic"));
  Value v = vars.get("tiptic");
  EXPECT_TRUE(v.isLogical());
  EXPECT_FALSE(v.asLogical());
  EXPECT_EQ(vars.size(), 0u);  // reading does not create
}

// Names are kept in upper case; setting under another case replaces the same variable, type
// included.
TEST(Variables, NamesAreCaseInsensitive) {
  Variables vars;
  vars.set("clave_ger", Value::text("ABC"));
  EXPECT_TRUE(vars.has("CLAVE_GER"));
  EXPECT_EQ(vars.get("Clave_Ger").asText(), "ABC");
  vars.set("CLAVE_GER", Value::number(3));  // same variable, new type
  EXPECT_EQ(vars.size(), 1u);
  EXPECT_TRUE(vars.get("clave_ger").isNumber());
  EXPECT_EQ(vars.begin()->first, "CLAVE_GER");
}

// Erasing ignores case and a missing name is a no-op; iteration runs in order of the upper-case
// names.
TEST(Variables, EraseAndIterateInNameOrder) {
  Variables vars;
  vars.set("mensupi", Value::text("I"));
  vars.set("abierta1", Value::logical(true));
  vars.set("fec1", Value::date(Date::fromYmd(2026, 3, 1)));
  vars.erase("MENSUPI");
  vars.erase("nada");
  EXPECT_FALSE(vars.has("mensupi"));
  std::vector<std::string> names;
  for (const auto& [name, value] : vars) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"ABIERTA1", "FEC1"}));
}

}  // namespace
}  // namespace rt
