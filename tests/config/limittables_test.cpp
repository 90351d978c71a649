// The limit tables: key texts, the mode limits appended once and changed in place, the look-ups
// of a number's own maximum with and without a sign, and the index files kept in step.
#include "config/limittables.h"

#include <gtest/gtest.h>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "lotteriesfixture.h"

using namespace rt::literals;

namespace {

using lotteriestest::Fixture;
using lotteriestest::text;

// Each key is the lottery padded to three characters, then the mode, the number as three digits
// and the sign as given. So "A", "2", 7, "C" gives "A  " + "2" + "007" + "C"; an empty sign adds
// nothing, while a blank one keeps its space.
TEST(LimitKeys, AsTheIndexFilesBuildThem) {
  struct Case {
    const char* lottery;
    const char* mode;
    int number;
    const char* sign;
    const char* key;
  };
  const Case cases[] = {
      {"AUR", "3", 5, "", "AUR3005"},   {"AUR", "3", 123, "1", "AUR31231"},
      {"A", "2", 7, "C", "A  2007C"},   {"ZOD", "2", 99, " ", "ZOD2099 "},
      {"ZOD", "3", 0, "D", "ZOD3000D"},
  };
  for (const Case& c : cases) EXPECT_EQ(dictionary::numberLimitKey(c.lottery, c.mode, c.number, c.sign), c.key);
  // The mode key pads the lottery the same way and has no number or sign.
  EXPECT_EQ(dictionary::modeKey("A", "3"), "A  3");
  EXPECT_EQ(dictionary::kZodiacSignCodes.size(), 12u);
}

class LimitTables : public ::testing::Test {
 protected:
  LimitTables() { f.buildIndexes(); }
  // Selects the area and opens the number or the mode limits table in it; a failed open is
  // reported by the check, yet the current area is still returned.
  rt::WorkArea& open(int area, bool numbers) {
    f.s.t.areas().select(area);
    EXPECT_TRUE(numbers ? config::openNumberLimits(f.s) : config::openModeLimits(f.s));
    return f.s.t.areas().current();
  }
  // The limits of a lottery and mode set as the sales-limits screen sets them: into the record
  // found, locked, or into one appended; committed.
  void writeModeLimits(rt::WorkArea& a, const char* lottery, const char* mode, double normal, double layoff) {
    // The lock and the write that follow act on the current record, so a key that is found is
    // rewritten in place and only a missing one appends.
    if (config::readModeLimits(a, lottery, mode).found) {
      a.waitLock();
    } else {
      ASSERT_TRUE(a.append());
    }
    config::setModeLimits(a, lottery, mode, rt::Money::nearest(normal), rt::Money::nearest(layoff));
    a.commit();
    a.unlock();
  }
  Fixture f;
};

// Three writes over two keys leave two records: the third, for AUR 3 again, rewrites the first
// with 60.50 and a zero lay-off.
TEST_F(LimitTables, ModeLimitsAreAppendedOnceAndThenChangedInPlace) {
  rt::WorkArea& a = open(1, false);
  config::ModeLimits none = config::readModeLimits(a, "AUR", "3");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.normal, rt::Money());
  EXPECT_EQ(none.layoff, rt::Money());

  writeModeLimits(a, "AUR", "3", 50, 80);
  writeModeLimits(a, "AUR", "2", 100, 0);
  writeModeLimits(a, "AUR", "3", 60.5, 0);
  config::ModeLimits got = config::readModeLimits(a, "AUR", "3");
  EXPECT_TRUE(got.found);
  EXPECT_EQ(got.normal, 60.50_bs);
  EXPECT_EQ(got.layoff, rt::Money());
  f.s.t.areas().closeAll();

  auto recs = f.records("TODO_POR");
  ASSERT_EQ(recs.size(), 2u);
  // The mode record stores a blank sign, which also ends its index key, as "AUR3 " shows; the keys
  // sort AUR2 first although AUR3 was appended first.
  EXPECT_EQ(text(recs[0], "SIGNO"), " ");
  EXPECT_EQ(text(recs[1], "TIPO"), "2");
  std::vector<std::string> keys;
  for (const auto& [k, recno] : f.keys("TODO_POR.NTX")) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"AUR2 ", "AUR3 "}));
}

TEST_F(LimitTables, ANumbersBlankSignRowComesFirstAndASignFindsOnlyItsOwnRow) {
  rt::WorkArea& a = open(1, true);
  ASSERT_TRUE(config::appendNumberLimit(a, "ZOD", "3", 12, "2", 20_bs));
  ASSERT_TRUE(config::appendNumberLimit(a, "ZOD", "3", 12, " ", 0_bs));
  ASSERT_TRUE(config::appendNumberLimit(a, "ZOD", "3", 12, "1", 15_bs));
  ASSERT_TRUE(config::appendNumberLimit(a, "ZOD", "3", 7, "1", 9_bs));
  a.commit();
  a.unlock();

  // The blank-sign key "ZOD3012 " sorts before "ZOD30121" because a space sorts before the digits,
  // so without a sign number 12 finds the zero row that was appended second.
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "3", 12), 0.0_bs);      // the blank-sign row
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "3", 12, "1"), 15.0_bs);
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "3", 12, "2"), 20.0_bs);
  // A sign with no row of its own gives nothing; it does not fall back to the blank-sign row.
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "3", 12, "3"), std::nullopt);
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "3", 7), 9.0_bs);        // no blank row: the first sign row
  EXPECT_EQ(config::numberMaximum(a, "ZOD", "2", 12), std::nullopt);
  f.s.t.areas().closeAll();

  std::vector<std::string> byNumber;
  for (const auto& [k, recno] : f.keys("BS_NUME2.NTX")) byNumber.push_back(k);
  // BS_NUME2 keys hold the number as three digits, while BS_NUMER keys hold only lottery, mode and
  // sign, so numbers 7 and 12 with sign 1 share "ZOD31".
  EXPECT_EQ(byNumber, (std::vector<std::string>{"ZOD30071", "ZOD3012 ", "ZOD30121", "ZOD30122"}));
  std::vector<std::string> bySign;
  for (const auto& [k, recno] : f.keys("BS_NUMER.NTX")) bySign.push_back(k);
  EXPECT_EQ(bySign, (std::vector<std::string>{"ZOD3 ", "ZOD31", "ZOD31", "ZOD32"}));
}

// Appending the same key twice is accepted, and the look-up returns the row appended first: 10
// rather than 30.
TEST_F(LimitTables, ANumberTypedTwiceGivesTwoRowsAndTheLookUpTakesTheFirst) {
  rt::WorkArea& a = open(1, true);
  ASSERT_TRUE(config::appendNumberLimit(a, "AUR", "3", 123, " ", 10_bs));
  ASSERT_TRUE(config::appendNumberLimit(a, "AUR", "3", 123, " ", 30_bs));
  a.commit();
  a.unlock();
  EXPECT_EQ(config::numberMaximum(a, "AUR", "3", 123), 10.0_bs);
  f.s.t.areas().closeAll();
  EXPECT_EQ(f.keys("BS_NUME2.NTX").size(), 2u);
}

}  // namespace
