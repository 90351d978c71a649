// Marking a ticket's prizes paid: under the payment gate every prize is tested again once its lock
// is held, so a prize another terminal has just paid is left alone; only what this terminal marked
// is paid out, stored per lottery and game mode, and printed.
#pragma once
#include <cstdint>
#include <vector>

#include "prizes/drawlock.h"
#include "shell/session.h"

namespace prizes::pay {

struct Marked {
  int records = 0;          // prize records this terminal marked (paid or closed as expired)
  int64_t paidCents = 0;    // what it paid: the prizes that had not expired
  bool busy = false;        // a draw of the ticket was being computed: nothing was written
};

// Steps 8.1 and 8.2 of the payment of ticket `ser` (the payment tables open in their areas): every
// prize of the serial still unpaid under its lock is marked (paid, or closed as expired), all
// committed; then ACUM_PAGAD of every lottery and game mode the ticket's prizes name, in the order
// first met, takes the amount this terminal paid for it (0 when none), all committed. Nothing is
// written when this terminal marked no record (another one paid them first). The draws of the
// ticket's prizes (those `listed` on the screen, and those of its records now) are held for
// reading meanwhile; when one of them is being computed (a re-run may have taken away what was
// listed) nothing is written and `busy` is set.
Marked markTicketPaid(shell::Session& s, double ser, const std::vector<DrawId>& listed = {});

}  // namespace prizes::pay
