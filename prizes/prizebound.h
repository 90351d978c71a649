// The bound every bet is held to, sold here or received from another agency: the largest prize a
// draw can make of it must fit the prize records' amount, so that whatever it wins can be paid.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/value/money.h"
#include "runtime/workarea/workarea.h"

namespace prizes {

// The most a prize record holds: MONTO_PAGA of GANADORE as the installation lays it out.
rt::Money mostPrize();

// What one game mode of a lottery pays for a stake: the payout and stake unit of each place it
// pays and, where it has approximations, of each place's approximation (the prizes a computation
// can record for a line of the mode).
class PrizePrices {
 public:
  // The prices of the current TIPOLOTE record of `modes`; none (nothing is paid) at its end.
  static PrizePrices of(rt::WorkArea& modes);

  // The largest prize of `stake`, priced as the computation prices it.
  rt::Money largest(rt::Money stake) const;
  // The largest stake whose largest prize is at most `most` (INT64_MAX cents when the mode pays
  // nothing); 0 when not even a cent's is.
  rt::Money mostStake(rt::Money most = mostPrize()) const;

 private:
  struct Price {
    rt::Money payout;  // PAGAN_BS or PAGAN_APR of a place
    rt::Money unit;    // POR_CADA of that place
  };
  std::vector<Price> prices_;
};

}  // namespace prizes
