// The win test of one tested number against a winning-number field or an approximation.
#pragma once
#include <optional>
#include <string>

namespace prizes {

// The digits of a tested number (3-character text such as "512", "05 "): its value written with
// at least `digits` digits, zero-padded on the left.
std::string testedDigits(const std::string& tested, int digits);

// True when the last `digits` characters of candidate `c` equal `testedDigits` (a candidate
// shorter than that never wins; an empty field never does).
bool candidateWins(const std::string& c, const std::string& testedDigits, int digits);

// The candidate text of an approximation: the number written with at least `digits` digits,
// zero-padded; a negative number gives a text that matches nothing.
std::string approximationText(int number, int digits);

// The value of a winning-number field ("007" gives 7); none for an empty field.
std::optional<int> fieldValue(const std::string& field);

}  // namespace prizes
