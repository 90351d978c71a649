// Amount entry of the sales screen with its entry-time sale-limit check, and the bet joining the
// ticket in progress. enterAmount and joinBet (what the entry loop calls) are declared in
// salestate.h; this header adds the texts of the check.
#pragma once

#include "sales/salestate.h"

namespace sales {

// The message shown when an over-limit amount meets a limit below zero.
inline constexpr const char* kNumberBlocked = "N\xa3mero bloqueado";

// The amount field on st.amount at the bet's cell; returns the key that ended it. Esc keeps the amount
// the field opened with; an amount below zero or with a fraction of a cent never leaves the field.
int readAmountField(shell::Session& s, SalesState& st);

}  // namespace sales
