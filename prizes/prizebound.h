// The bound every bet is held to, sold here or received from another agency: the largest prize a
// draw can make of it must fit the prize records' amount, so that whatever it wins can be paid.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/workarea/workarea.h"

namespace prizes {

// The most cents a prize record holds: MONTO_PAGA of GANADORE as the installation lays it out.
int64_t mostPrizeCents();

// What one game mode of a lottery pays for a stake: the payout and stake unit of each place it
// pays and, where it has approximations, of each place's approximation (the prizes a computation
// can record for a line of the mode).
class PrizePrices {
 public:
  // The prices of the current TIPOLOTE record of `modes`; none (nothing is paid) at its end.
  static PrizePrices of(rt::WorkArea& modes);

  // The largest prize of a stake of `stakeCents`, priced as the computation prices it.
  int64_t largestCents(int64_t stakeCents) const;
  // The largest stake whose largest prize is at most `most` cents (INT64_MAX when the mode pays
  // nothing); 0 when not even a cent's is.
  int64_t mostStakeCents(int64_t most = mostPrizeCents()) const;

 private:
  std::vector<std::pair<double, double>> prices_;  // (payout, unit)
};

}  // namespace prizes
