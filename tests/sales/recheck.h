// The final limit check over a ticket with its notes shown, as F2 runs it under the sold-amount
// gate, here run on its own (no gate): true when every number passed.
#pragma once
#include "sales/limitcheck.h"
#include "sales/salestate.h"
#include "shell/session.h"

namespace salestest {

inline bool recheckShown(shell::Session& s, sales::SalesState& st) {
  const std::vector<sales::LimitNote> notes = sales::finalCheck(s, st);
  sales::showLimitNotes(s, notes);
  return notes.empty();
}

}  // namespace salestest
