// A lottery code as the tables hold it: the width of every lottery field, and codes cut or padded to it.
#include "dictionary/lotterycode.h"

#include <gtest/gtest.h>

#include "dictionary/tables.h"

namespace dictionary {
namespace {

TEST(LotteryCode, CutOrPaddedToTheWidthOfEveryLotteryField) {
  const struct { const char* text; const char* code; } cases[] = {
      {"", "   "}, {"Z", "Z  "}, {"ZU", "ZU "}, {"ZUL", "ZUL"}, {"ZULIA", "ZUL"}, {" ZU", " ZU"}, {"\xa5" "AC", "\xa5" "AC"},
  };
  for (const auto& c : cases) EXPECT_EQ(lotteryCode(c.text), c.code) << c.text;

  int seen = 0;
  for (const TableDef& t : tables()) {
    for (const auto& f : t.layout) {
      const bool lotteryField = f.name == "LOTERIA" || (f.name == "COD_LOT" && t.file == "ENGLOBE.AT");
      if (!lotteryField) continue;
      ++seen;
      SCOPED_TRACE(t.file + " " + f.name);
      EXPECT_EQ(f.type, 'C');
      EXPECT_EQ(f.length, kLotteryCodeWidth);
    }
  }
  EXPECT_GT(seen, 10);
}

}  // namespace
}  // namespace dictionary
