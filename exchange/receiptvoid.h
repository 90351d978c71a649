// Voiding a receipt that a stop cut short and that cannot be finished: what its store wrote is
// taken back, and the file stays on the drive to be received again.
#pragma once
#include <string>

#include "shell/session.h"
#include "store/storejournal.h"

namespace exchange {

// Beside the receipt's journal while a void is under way (DISCOREC.ANU): it holds the reason, and
// a receipt whose void a stop cut short is voided again, never finished.
inline constexpr const char* kVoidMark = "DISCOREC.ANU";

// Under the receipt gate, with the receiving tables open: takes back what the store that `jc`
// describes wrote, under the sold-amount gate, last step first: per line (from the last) the
// amount it added to its number's sold amount taken off again, then the line marked deleted;
// last the ticket record marked deleted; every table committed. A step found unwritten is passed
// over, so a void cut short and begun again takes nothing back twice. Nothing is touched when the
// ticket record is not found (no step after it was written).
void voidReceipt(shell::Session& s, const store::JournalContents& jc);

// When a recovery's window is shown: over the receiving screen at once, or at start-up as a notice
// shown once the main screen is up (shell/startupnotices.h).
enum class Told { AtScreen, AtStartup };

// The window that tells that the receipt of `file` could not be finished for `reason` and was
// voided.
void tellVoided(shell::Session& s, Told when, const std::string& file, const std::string& reason);

// The notice that tells at start-up that a cut receipt could be neither finished nor voided
// (`why`); it is tried again by the next receipt or start-up.
void tellUnfinished(shell::Session& s, const std::string& why);

}  // namespace exchange
