// The seller extract: each seller's gross sales per date and lottery of a period to drive A:,
// behind the extraction password. No menu item reaches it; it is run by name.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks the extraction password (when one is set), the seller at a terminal without an id and the
// period, then writes and copies the files of every seller with lines in the period.
void extractSellerSales(shell::Session& s);

}  // namespace reports
