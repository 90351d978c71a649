// The run limit check: whether a run ("*" once in place of a digit) can stay one bet, each of its
// ten numbers taking one common amount under its own limit. passesRunCheck is declared in salestate.h.
#pragma once
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sales/limitcheck.h"
#include "sales/salestate.h"

namespace sales {

// What each of the ten numbers can take (0 … 9 in order; only amounts above 0, as the check keeps
// them), with the facts of the last number, checked under the rule of `step` (Run for a run of one
// sign; RunOnSignOfAll for one sign of a run sold on all signs). No screen output.
struct RunAmounts {
  std::vector<rt::Money> amounts;  // xxbss
  LimitFacts last;               // lay-off flag, limit and sold amount of the tenth number
};
RunAmounts runAmounts(LimitCheck& check, const std::string& lottery, const std::string& mode,
                      std::string_view run, rt::Money amount, const std::string& sign,
                      LimitStep step = LimitStep::Run);

// The verdict over the ten amounts: the common amount when there are ten and all are equal,
// else none.
std::optional<rt::Money> commonAmount(const std::vector<rt::Money>& amounts);

// passesRunCheck at `step` (passesRunCheck itself is this at LimitStep::Run): the progress marks, the
// ten numbers checked, the "queda por" window when the common amount is below `amount`; true with
// st.amount := the common amount when the run may stay one bet.
bool runCheck(shell::Session& s, SalesState& st, const std::string& lottery, const std::string& mode,
              const std::string& run, rt::Money amount, const std::string& sign, LimitStep step);

}  // namespace sales
