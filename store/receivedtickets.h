// The register of the transfer files received from other agencies, and what it tells: which stored
// tickets are another agency's sales. Their lines carry the agency's number where a terminal's
// carry its id, so that the seller field alone cannot tell terminal "001" from agency 001.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "runtime/fs/fs.h"
#include "runtime/value/date.h"

namespace store {

// The register, beside the tables, one line per file received: yyyymmdd + agency (3) + lottery
// code (3) + " " + the serial of the ticket it was stored as. And the journal of the receipt in
// progress (store/journal.h), whose subject names that ticket ("TICKET <serial>").
inline constexpr const char* kReceivedRegister = "DISCOREC.TXT";
inline constexpr const char* kReceiptJournalFile = "DISCOREC.JRN";

// The register's line of the file of `agency` and `lottery` dated `day`, without its serial.
std::string receivedKey(rt::Date day, const std::string& agency, const std::string& lottery);
// True when the register holds a whole line that starts with `key`.
bool registered(const rt::fs::Names& names, const std::string& key);
// Appends the line of `key` and `serial` with one write, synced (after a line end when a stop
// tore the last line); nothing when the key is there already. False when the register could not
// be read, written or synced: it is then left as it was (what the write added cut off again).
bool registerReceived(const rt::fs::Names& names, const std::string& key, double serial);

// The tickets received from other agencies: every serial the register names, and the one a
// receipt under way, or cut by a stop, stores (its journal not cleared yet: it is registered
// once it is settled).
class ReceivedTickets {
 public:
  explicit ReceivedTickets(const rt::fs::Names& names);
  // True when ticket `serial` is another agency's, received.
  bool has(double serial) const;

 private:
  std::unordered_set<int64_t> serials_;
};

}  // namespace store
