// The run limit check: whether a run ("*" once in place of a digit) can stay one bet, each of its
// ten numbers taking one common amount under its own limit. VCORRIDA is declared in salestate.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sales/limitcheck.h"
#include "sales/salestate.h"

namespace sales {

// The number of a run for digit d: the run with its "*" replaced by d, read as a number
// ("12*" and 5 give 125; "1* " and 3 give 13).
int runNumber(std::string_view run, int digit);

// What each of the ten numbers can take (0 … 9 in order; only amounts above 0, as the check keeps
// them), with the facts of the last number looked up. No screen output.
struct RunAmounts {
  std::vector<int64_t> amounts;  // xxbss
  LimitFacts last;               // des, max_b, acum_b of the tenth number
};
RunAmounts runAmounts(LimitCheck& check, const std::string& lottery, const std::string& mode,
                      std::string_view run, int64_t amountCents, const std::string& sign);

// The verdict over the ten amounts: the common amount when there are ten and all are equal,
// else -1.
int64_t commonAmount(const std::vector<int64_t>& amounts);

}  // namespace sales
