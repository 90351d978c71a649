// The sign codes of the sign menu and the number-names fields that hold their names.
#include <gtest/gtest.h>

#include "dictionary/codes.h"
#include "dictionary/tables.h"

namespace dictionary {
namespace {

TEST(Codes, SignOptionsCodesAndNameFields) {
  const struct { int option; const char* code; const char* field; } cases[] = {
      {1, "1", "NOMB01"}, {9, "9", "NOMB09"}, {10, "A", "NOMB10"}, {12, "C", "NOMB12"}, {13, "D", "NOMB13"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signCode(c.option), c.code);
    EXPECT_EQ(signNameField(c.option), c.field);
    EXPECT_EQ(signNameFieldOf(c.code), c.field);
  }
  for (int option : {0, 14, -1}) EXPECT_EQ(signCode(option), " ");
  for (const char* code : {" ", "", "E", "0", "12"}) EXPECT_EQ(signNameFieldOf(code), "") << code;
  EXPECT_EQ(kZodiacSignCodes, "123456789ABC");
  EXPECT_EQ(kAllSignsCode, "D");
}

// Every name field of a sign option is a field of the number-names table.
TEST(Codes, NameFieldsAreFieldsOfTheNumberNames) {
  const TableDef* names = findTable("DESC_NUM.DBF");
  ASSERT_NE(names, nullptr);
  for (int k = 1; k <= kSignOptions; ++k) {
    bool found = false;
    for (const auto& f : names->layout) found = found || f.name == signNameField(k);
    EXPECT_TRUE(found) << k;
  }
}

}  // namespace
}  // namespace dictionary
