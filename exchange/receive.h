// Storing an accepted transfer file as one ticket of the sending agency: the test that its sales
// are not stored already, the ticket record under the serial allocation every terminal shares,
// its lines and the day's sold amounts; then the file leaves the drive and the data directory.
#pragma once
#include <string>

#include "exchange/transferfile.h"
#include "shell/session.h"

namespace exchange {

// Opens LOTERIAS, SERIALES, DETASERI and NUM_JUGA shared in the sales screen's work areas (every
// table closed first). False when one could not be opened.
bool openReceivingTables(shell::Session& s);

// True when DETASERI holds a line of `day`, sold by `agency`, of `lottery`: that file was received.
bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day);

enum class StoreOutcome { Stored, AlreadyReceived, NotStored };

// Under the receipt gate (one receipt at a time over all terminals): tests alreadyReceived, stores
// the ticket (serial, today, `hor`) with a line and a sold amount per record of mode 2 or 3,
// commits, and erases `drivePath` (whose name tells the agency and the lottery) and the local copy
// `localName`. `serial` gets the new serial.
// The file must have passed transferProblem().
StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial);

}  // namespace exchange
