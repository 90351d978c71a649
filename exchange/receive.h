// Storing an accepted transfer file as one ticket of the sending agency: the test that its sales
// are not stored already, the ticket under the serial allocation and the store journal of the
// sales screen, its lines and the day's sold amounts; then the file leaves the drive and the data
// directory. A receipt that a stop cut short is finished by the next one, or by a start-up.
#pragma once
#include <string>

#include "exchange/transferfile.h"
#include "shell/session.h"
#include "store/receivedtickets.h"

namespace exchange {

// The journal of the receipt in progress (one at a time over all terminals, under the receipt
// gate) and the register of the files received: beside the tables (store/receivedtickets.h).
inline constexpr const char* kReceivedRegister = store::kReceivedRegister;

// The local copy of a file being received: this prefix and a counter ("RECI0001.DBF"), a name of
// its own in the data directory (shell::createNumberedFile).
inline constexpr const char* kLocalCopyPrefix = "RECI";
// True for a name of a local copy (the recovery erases no other name its journal may hold).
bool isLocalCopyName(const std::string& name);

// Opens LOTERIAS, TIPOLOTE, SERIALES, DETASERI and NUM_JUGA shared in the sales screen's work areas (every
// table closed first). False when one could not be opened.
bool openReceivingTables(shell::Session& s);

// True when the file of `agency` and `lottery` dated `day` was received: the register names it.
// (The lines of a received ticket carry the agency's number where the lines of a sale carry the
// terminal id, so the two cannot be told apart in DETASERI: a terminal "001" is no agency 001.)
bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day);

// With the receiving tables open: why the stored lines of `c` (lottery `lottery`, stored on `day`)
// cannot be written, "" when they can: every amount must fit DETASERI's BOLIVARES and its largest
// prize a prize record (prizes/prizebound.h), and every number's sold amount of the day in
// NUM_JUGA, with the file's amounts of that number added, must fit NUM_JUGA's BOLIVARES. The
// reason names the number.
std::string amountProblem(shell::Session& s, const TransferContents& c, const std::string& lottery, rt::Date day);

// With the receiving tables open: under the receipt gate, finishes a receipt that a stop cut
// short and registers and erases its file (see receive.cpp). Nothing when there is none; false
// when the gate could not be taken or the receipt could not be finished (its journal stays).
bool recoverReceipt(shell::Session& s);

// Start-up: the same, when a receipt journal is there; every table closed afterwards. A receipt
// that cannot be finished is told in a start-up notice and its journal left for the next receipt
// or start-up: the start-up goes on.
void recoverReceiptAtStartup(shell::Session& s);

enum class StoreOutcome {
  Stored,
  AlreadyReceived,
  Refused,    // an amount does not fit a field it reaches, the file changed, or its lottery closed
              // (its closing time passed, its draw entered) (the reason given): nothing written
  NotStored,  // a gate, the journal or the ticket record could not be taken or written
  StoredNotRegistered,  // stored, but the register of received files could not be written: the
                        // receipt's journal stays complete, its file on the drive and its local
                        // copy stay, until the next receipt or start-up registers it
};

// As the step store::kReceiptStep, under the receipt and sold-amount gates (the journals a stop left
// on the tables finished, a cut receipt settled): tests alreadyReceived; reads the local copy
// `localName` again (`c` is what was read of it before: the file stored is the one read now) and
// tests it; tests the lottery's closing time, then, with today's draw of the lottery held, that
// its draw is not entered; tests amountProblem (`refusal` gets the reason of any refusal); stores
// the ticket (serial, today, `hor`) with a line and a sold amount per record of mode 2 or 3, commits,
// registers the file and erases `drivePath` (whose name tells the agency and the lottery) and the
// local copy `localName`. `serial` gets the new serial. The file must have passed
// transferProblem().
StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial, std::string& refusal);

}  // namespace exchange
