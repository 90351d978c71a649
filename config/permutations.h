// The permutations of a typed number of 3 to 9 digits: the Normal and Morochos position tables, the
// three orders of a doubled-digit triple, and the triples a number expands to, in their fixed order.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace config {

// Which tables a permutation uses: Normal (every choice of three positions, six orders each),
// Morochos (every doubled-digit pattern, three orders each) or both, Normal first.
enum class PermutationKind { Normal, Morochos, Both };

// The Normal table (`_combs`) of a digit count: every i < j < k of 1..digits as the number ijk,
// ascending. Empty outside 3 to 9.
const std::vector<int>& normalTable(int digits);
// The Morochos table (`_commo`) of a digit count: every ordered pair i != j of 1..digits as the
// number iij, by i then j. Empty outside 4 to 8 (there is no table for 3 or 9 digits).
const std::vector<int>& morochosTable(int digits);
// True when a number of this many digits is offered the Morochos expansion (4 to 8).
bool offersMorochos(int digits);

// A typed number as the expansion sees it.
struct TypedNumber {
  int digits = 0;    // characters of the entry without its blanks at either end
  std::string text;  // its value (leading digits) with leading zeros to `digits` characters
};
// The digit count and the digit text of an entry ("0123" keeps its zero; " 123 " counts 3).
TypedNumber typedNumber(std::string_view entry);

// For a three-digit text: the first position (1-based) whose digit occurs again further right and
// the position of its next occurrence; {0, 0} when no digit repeats or the text is not 3 long.
std::pair<int, int> doubledDigit(std::string_view text);

// `PERMUTA3X`: with p3 the position (1..3) that is neither p1 nor p2 (p1 < p2), the texts
// t[p1]t[p2]t[p3], t[p1]t[p3]t[p2], t[p3]t[p1]t[p2], in this order. `text` must be 3 long.
std::array<std::string, 3> threeOrders(std::string_view text, int p1, int p2);

// Every triple (three-digit text) that a digit text expands to, in order, repeats kept:
// a 3-digit text with a doubled digit gives only its three orders; otherwise the six orders
// abc, bac, cba, acb, cab, bca of each Normal entry (kind Normal or Both), then the three orders
// aab, aba, baa of each Morochos entry (kind Morochos or Both, 4 to 8 digits only). A text whose
// length has no table (below 3, above 9) or that holds a non-digit gives nothing.
std::vector<std::string> permutations(std::string_view digitText, PermutationKind kind);

}  // namespace config
