// Marking a ticket's prizes paid: under the payment gate, as one journalled write (store/writeplan.h)
// whose journal (this terminal's, NAME.PAG beside the tables) is kept until the receipt is printed,
// so that a stop leaves the payment whole or absent and its receipt offered again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "prizes/drawlock.h"
#include "shell/session.h"

namespace prizes::pay {

struct Marked {
  int records = 0;          // prize records this terminal marked (paid or closed as expired)
  int64_t paidCents = 0;    // what it paid: the prizes that had not expired
  bool busy = false;        // a draw of the ticket was being computed: nothing was written
  int failure = 0;          // the disk refused the write (ENOSPC: full): nothing was written
};

// This terminal's payment journal: its work table's name with the extension PAG.
std::string paymentJournal(const shell::Session& s);

// The tables a payment reads and writes: every journal a stop left on them is finished before the
// payment reads them (store/hotjournals.h).
inline const std::vector<std::string> kPaymentTables{"GANADORE", "TIPOLOTE"};

// A payment of this terminal that is whole but whose receipt may not have been printed.
struct Owed {
  bool owed = false;
  double serial = 0;
  int64_t cents = 0;  // what it paid
};

// This terminal's payment journal, when a stop left it pending, finished (or voided, and cleared);
// a whole payment whose receipt was not printed (finished since by anyone, or completed before the
// stop) returned, its journal kept until receiptDone.
Owed finishInterruptedPayments(shell::Session& s);

// The receipt of this terminal's last payment is printed (or declined): its journal erased.
void receiptDone(shell::Session& s);

// The payment's write for ticket `ser` (the payment tables open in their areas): every
// journal a stop left on the payment's tables is finished first (`failure` EIO when one could not
// be: nothing written); every prize of the serial still unpaid is marked (paid, or
// closed as expired) and ACUM_PAGAD of every lottery and game mode the ticket's prizes name, in the
// order first met, takes the amount this terminal paid for it (0 when none): one journalled write,
// all committed, the journal kept for the receipt (receiptDone). Nothing is written when no record
// was left to mark (another terminal paid them first). The draws of the ticket's prizes (those
// `listed` on the screen, and those of its records now) are held for reading meanwhile; when one of
// them is being computed (a re-run may have taken away what was listed) nothing is written and
// `busy` is set. When the disk refuses the write (full, or failing) nothing is written and
// `failure` tells why.
Marked markTicketPaid(shell::Session& s, double ser, const std::vector<DrawId>& listed = {});

}  // namespace prizes::pay
