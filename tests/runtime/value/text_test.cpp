/*
 * Checks the text helpers on small cases; textEquals holds when the left text begins with the
 * right one, so an empty right side always matches.
 */
#include <gtest/gtest.h>

#include "runtime/value/text.h"

namespace rt {
namespace {

struct EqCase { const char* left; const char* right; bool equal; };

TEST(TextEquals, LeftBeginsWithRight) {
  const EqCase cases[] = {
      {"V  ", "V", true}, {"V", "V  ", false}, {"ABC", "", true}, {"", "", true},
      {"", "A", false},   {"ABC", "ABC", true}, {"ABC", "ABD", false}, {"AB", "ABC", false},
  };
  for (const auto& c : cases) EXPECT_EQ(textEquals(c.left, c.right), c.equal) << c.left << " = " << c.right;
}

TEST(Text, SubstrAtPadsAndCase) {
  // Positions count from 1; a start past the end gives an empty text and a negative start counts
  // back from the end.
  EXPECT_EQ(substr("ABCDE", 2, 2), "BC");
  EXPECT_EQ(substr("ABCDE", 4), "DE");
  EXPECT_EQ(substr("ABCDE", 9, 2), "");
  EXPECT_EQ(substr("ABCDE", -2), "DE");
  // at gives the 1-based position of the first match, or 0 when there is none.
  EXPECT_EQ(at("CD", "ABCDE"), 3);
  EXPECT_EQ(at("X", "ABCDE"), 0);
  EXPECT_EQ(padRight("AB", 4), "AB  ");
  EXPECT_EQ(padRight("ABCDE", 3), "ABC");
  EXPECT_EQ(padLeft("7", 3, '0'), "007");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(upper("a\xa4z"), "A\xa4Z");  // CP437 bytes above 127 untouched
  EXPECT_EQ(replaceAll("a b c", " ", "_"), "a_b_c");
  EXPECT_EQ(replicate("-", 3), "---");
}

}  // namespace
}  // namespace rt
