// The sums behind the agency's day totals: the day's sold amounts per list, lottery and game mode
// with their excess over the mode's normal limit, and the day's prizes per lottery and mode, read
// straight from the tables' files (the part of a big table the day's index entries span, in a
// few parts at once) and summed in whole cents (an amount written finer counts at its nearest cent,
// as the tables' Money readers take it).
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/date.h"
#include "runtime/value/money.h"
#include "runtime/workarea/workarea.h"

namespace reports {

// The sums of one game mode's sold amounts.
struct ModeSums {
  rt::Money gross, excess;
};

// The read buffers of the scans, kept from one scan to the next.
using ScanBuffers = std::vector<std::string>;

// The gross and the excess over the mode's normal limit of every list, lottery and mode of the
// day's sold amounts in `sold` (NUM_JUGA), keyed list + lottery + mode and in that key's order, as
// the NUM_JUGA index orders them. `one` (a lottery code) keeps only list "2" of that lottery. The
// limit of a mode is sought in `limits` (TODO_POR) once; a scan in several parts, or in parts read
// while the index counts the day's entries, seeks those of the modes of `modes` (TIPOLOTE) before
// it starts. `parts` 0 lets the size of the table choose them. A day that is a small part of a
// large table is read from the stretch of the file it would take were the file in date order,
// while NUM_JUGA.NTX counts its entries, when `sold` has that index open, or else from the records
// those entries span; else every record.
std::vector<std::pair<std::string, ModeSums>> sumSold(rt::WorkArea& sold, rt::WorkArea& limits, rt::WorkArea& modes,
                                                       rt::Date date, const std::string& one, ScanBuffers& buffers,
                                                       unsigned parts = 0);

// MONTO_PAGA of the day's records of `wins` (GANADORE) per lottery and mode (keyed lottery + mode):
// every place and approximation of every sign, paid or not. The records read as sumSold() reads
// them, through GANADOR3.NTX.
std::map<std::string, rt::Money> sumPrizes(rt::WorkArea& wins, rt::Date date, ScanBuffers& buffers, unsigned parts = 0);

}  // namespace reports
