// The permutation tables and the expansion of a number: table sizes and orders, the doubled-digit
// three orders, and the triples of the worked numbers (Normal and Morochos) as tables of cases.
#include "config/permutations.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using config::PermutationKind;

// Splits on runs of whitespace, so a trailing blank or an all-blank string adds no word; an empty
// expected string becomes an empty vector, matching an expansion that yields nothing.
std::vector<std::string> split(const std::string& words) {
  std::istringstream in(words);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Each word goes through std::stoi, so the tables are compared as ints and any leading zero in a
// word would be dropped.
std::vector<int> ints(const std::string& words) {
  std::vector<int> out;
  for (const std::string& w : split(words)) out.push_back(std::stoi(w));
  return out;
}

TEST(PermutationTables, SizesForEveryDigitCount) {
  struct Case { int digits; size_t normal; size_t morochos; bool offered; };
  // Digit counts outside 3 to 9 (2, 10, -1) give empty tables. The normal sizes are the
  // three-place choices, e.g. 5 digits gives 5·4·3/6 = 10. Morochos sizes are n·(n−1) for 4 to 8
  // digits, e.g. 4·3 = 12, but 9 digits gives none and is not offered.
  const Case cases[] = {{2, 0, 0, false}, {3, 1, 0, false},  {4, 4, 12, true},  {5, 10, 20, true}, {6, 20, 30, true},
                        {7, 35, 42, true}, {8, 56, 56, true}, {9, 84, 0, false}, {10, 0, 0, false}, {-1, 0, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(config::normalTable(c.digits).size(), c.normal) << c.digits;
    EXPECT_EQ(config::morochosTable(c.digits).size(), c.morochos) << c.digits;
    EXPECT_EQ(config::offersMorochos(c.digits), c.offered) << c.digits;
  }
}

// Entries read as 1-based digit places, as the "0123" expansion below shows: 123 takes the digits
// 0, 1 and 2.
TEST(PermutationTables, EntriesInTheirOrder) {
  EXPECT_EQ(config::normalTable(3), ints("123"));
  EXPECT_EQ(config::normalTable(4), ints("123 124 134 234"));
  EXPECT_EQ(config::morochosTable(4), ints("112 113 114 221 223 224 331 332 334 441 442 443"));
  EXPECT_EQ(config::normalTable(5), ints("123 124 125 134 135 145 234 235 245 345"));
  EXPECT_EQ(config::morochosTable(5),
            ints("112 113 114 115 221 223 224 225 331 332 334 335 441 442 443 445 551 552 553 554"));
  EXPECT_EQ(config::normalTable(9).back(), 789);
  EXPECT_EQ(config::morochosTable(8).back(), 887);
}

TEST(PermutationTables, TypedNumberKeepsLeadingZerosAndIgnoresOuterBlanks) {
  struct Case { const char* entry; int digits; const char* text; };
  // Outer blanks are trimmed but leading zeros stay in the text; an all-blank entry gives 0 digits
  // and empty text.
  const Case cases[] = {{"123      ", 3, "123"},  {"   1234  ", 4, "1234"}, {"0123", 4, "0123"},
                        {"000", 3, "000"},       {"987654321", 9, "987654321"}, {"12", 2, "12"},
                        {"         ", 0, ""}};
  for (const Case& c : cases) {
    const config::TypedNumber t = config::typedNumber(c.entry);
    EXPECT_EQ(t.digits, c.digits) << c.entry;
    EXPECT_EQ(t.text, c.text) << c.entry;
  }
}

// The pair holds the 1-based places of the repeated digit: "121" gives 1 and 3. "111" reports its
// first two places, and "123" gives 0, 0, which skips threeOrders.
TEST(PermutationTables, DoubledDigitAndItsThreeOrders) {
  struct Case { const char* text; int p1; int p2; const char* orders; };
  const Case cases[] = {{"121", 1, 3, "112 121 211"}, {"211", 2, 3, "112 121 211"}, {"112", 1, 2, "112 121 211"},
                        {"111", 1, 2, "111 111 111"}, {"123", 0, 0, ""}};
  for (const Case& c : cases) {
    const auto [p1, p2] = config::doubledDigit(c.text);
    EXPECT_EQ(p1, c.p1) << c.text;
    EXPECT_EQ(p2, c.p2) << c.text;
    if (p1 == 0) continue;
    const auto o = config::threeOrders(c.text, p1, p2);
    EXPECT_EQ(std::vector<std::string>(o.begin(), o.end()), split(c.orders)) << c.text;
  }
}

struct Expansion {
  const char* text;
  PermutationKind kind;
  const char* triples;
};

TEST(PermutationTables, ExpansionsInOrder) {
  const std::string n1234 =
      "123 213 321 132 312 231 124 214 421 142 412 241 134 314 431 143 413 341 234 324 432 243 423 342 ";
  const std::string m1234 =
      "112 121 211 113 131 311 114 141 411 221 212 122 223 232 322 224 242 422 "
      "331 313 133 332 323 233 334 343 433 441 414 144 442 424 244 443 434 344";
  // A place triple expands in the fixed order 123 213 321 132 312 231. A morochos entry gives
  // three orders, e.g. 112 on "1234" gives 112 121 211. Both is normal followed by morochos. A
  // repeated digit under Normal gives three orders for a single triple, but "1123" keeps all six
  // orders per triple, duplicates included.
  const std::vector<std::pair<Expansion, std::string>> cases = {
      {{"123", PermutationKind::Normal, ""}, "123 213 321 132 312 231"},
      {{"121", PermutationKind::Normal, ""}, "112 121 211"},
      {{"211", PermutationKind::Both, ""}, "112 121 211"},
      {{"111", PermutationKind::Normal, ""}, "111 111 111"},
      {{"1234", PermutationKind::Normal, ""}, n1234},
      {{"1234", PermutationKind::Morochos, ""}, m1234},
      {{"1234", PermutationKind::Both, ""}, n1234 + m1234},
      {{"0123", PermutationKind::Normal, ""},
       "012 102 210 021 201 120 013 103 310 031 301 130 023 203 320 032 302 230 123 213 321 132 312 231"},
      {{"1123", PermutationKind::Normal, ""},
       "112 112 211 121 211 121 113 113 311 131 311 131 123 213 321 132 312 231 123 213 321 132 312 231"},
      {{"12", PermutationKind::Normal, ""}, ""},
      {{"1234567890", PermutationKind::Normal, ""}, ""},
      {{"12a", PermutationKind::Normal, ""}, ""},
  };
  for (const auto& [c, want] : cases) EXPECT_EQ(config::permutations(c.text, c.kind), split(want)) << c.text;
}

TEST(PermutationTables, CountsForEveryDigitCount) {
  struct Case { const char* text; size_t normal; size_t both; };
  // Normal counts are six per table entry: 9 digits gives 84·6 = 504. Both adds three per morochos
  // entry: 4 digits gives 24 + 12·3 = 60, while 9 digits adds nothing.
  const Case cases[] = {{"123", 6, 6},          {"1234", 24, 60},       {"12345", 60, 120},  {"123456", 120, 210},
                        {"1234567", 210, 336}, {"12345678", 336, 504}, {"123456789", 504, 504}};
  for (const Case& c : cases) {
    EXPECT_EQ(config::permutations(c.text, PermutationKind::Normal).size(), c.normal) << c.text;
    EXPECT_EQ(config::permutations(c.text, PermutationKind::Both).size(), c.both) << c.text;
  }
}

}  // namespace
