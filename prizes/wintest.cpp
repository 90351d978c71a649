// The win test.
#include "prizes/wintest.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace prizes {

// Reduces a tested number and a winning-number candidate to comparable text. testedDigits parses
// the tested text and rewrites it through NTOS with the digit count, and candidateWins matches
// that text against the candidate's tail.
std::string testedDigits(const std::string& tested, int digits) {
  return rt::expr::NTOS(rt::textToNumber(tested), digits);
}

bool candidateWins(const std::string& c, const std::string& testedDigits, int digits) {
  // a field of blanks alone is empty
  if (digits <= 0 || c.find_first_not_of(' ') == std::string::npos) return false;
  const size_t n = static_cast<size_t>(digits);
  if (c.size() < n) return false;
  // With digits 2, candidate "1234" compares its last two characters "34" against testedDigits.
  return c.compare(c.size() - n, n, testedDigits) == 0;
}

std::string approximationText(int number, int digits) { return rt::expr::NTOS(number, digits); }

std::optional<int> fieldValue(const std::string& field) {
  if (rt::trim(field).empty()) return std::nullopt;
  return static_cast<int>(rt::textToNumber(field));
}

}  // namespace prizes
