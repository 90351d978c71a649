// Marking a ticket's prizes paid: under the payment gate, as one journalled write (store/writeplan.h)
// whose journal (this terminal's, NAME.PAG beside the tables) is kept until the receipt is printed,
// so that a stop leaves the payment whole or absent and its receipt offered again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/drawlock.h"
#include "shell/session.h"
#include "store/step.h"

namespace prizes::pay {

using store::addDraw;
using store::DrawId;
using store::DrawLock;
using store::DrawsHeld;

struct Marked {
  int records = 0;          // prize records this terminal marked (paid or closed as expired)
  int64_t paidCents = 0;    // what it paid: the prizes that had not expired
  bool busy = false;        // a draw of the ticket could not be held: nothing was written
  int failure = 0;          // the disk refused the write (ENOSPC: full): nothing was written
  std::optional<store::Stuck> stuck;  // a journal left on the tables could not be finished
};

// This terminal's payment journal: its work table's name with the extension PAG.
std::string paymentJournal(const shell::Session& s);

// The step of a payment (store/step.h): under the payment gate, and the draws of the ticket's prizes
// held for reading, it reads the prizes (paid already) and the game modes' counters, and writes them.
inline const store::StepTables kPaymentStep{{{"GANADORE", store::Gate::Payment}}, {"GANADORE", "TIPOLOTE"},
                                            {"GANADORE", "TIPOLOTE"}};
inline const std::vector<std::string> kPaymentTables = kPaymentStep.finished();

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

// The payment's write for ticket `ser` (the payment tables open in their areas), as the step
// kPaymentStep: under the payment gate, and then under the read holds of the draws of the
// ticket's prizes (waited for while computed), every journal a stop left on the payment's tables
// is finished (`stuck` when one could not be: nothing written), again after each hold; every prize of the serial still unpaid is marked (paid, or
// closed as expired) and ACUM_PAGAD of every lottery and game mode the ticket's prizes name, in the
// order first met, takes the amount this terminal paid for it (0 when none): one journalled write,
// all committed, the journal kept for the receipt (receiptDone). Nothing is written when no record
// was left to mark (another terminal paid them first). The draws of the ticket's prizes (those
// `listed` on the screen, and those of its records now) are held for reading meanwhile; when one of
// them cannot be held nothing is written and `busy` is set. When the disk refuses the write (full, or failing) nothing is written and
// `failure` tells why.
Marked markTicketPaid(shell::Session& s, double ser, const std::vector<DrawId>& listed = {});

}  // namespace prizes::pay
