// Start-up's recovery: every step a stop left pending finished (any terminal's), and what became of
// this terminal's interrupted ticket store told: logged and shown to the seller with its serial.
#pragma once
#include <optional>

namespace shell {
struct Session;
}

namespace store {

// With every table closed: every journal a stop left pending beside the tables finished
// (store/hotjournals.h; after a power cut the index files of its tables built again first, when no
// other terminal has them open). A change of this terminal's table browser that a stop cut is told
// as a start-up notice (the table, the record, and whether it was written whole or not at all).
// Then, when this terminal's ticket journal tells of a store that a
// stop cut (finished since by this start-up or another terminal, completed before the stop, or
// void): the ticket work table emptied, the power-off record "SE APAGO LA COMPUTADORA GRABANDO"
// with the serial, the time and the date of the store appended to the activity log, the serial
// and the outcome left as a start-up notice ("A L E R T A", shown over the main screen until a
// key), and the journal cleared. A journal that could not be finished stays for the next start-up.
// The ticket of the cut store returned: its serial, whether it is whole, and whether F2 stored it
// to print it (it was not printed then).
struct CutTicket {
  double serial = 0;
  bool whole = false;
  bool toPrint = false;
};
std::optional<CutTicket> recoverInterruptedStore(shell::Session& s);

}  // namespace store
