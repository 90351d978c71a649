// The largest prize of a bet and the largest stake a prize record can pay.
#include "prizes/prizebound.h"

#include <algorithm>
#include <limits>
#include <string>

#include "dictionary/tables.h"
#include "prizes/drawrecords.h"
#include "runtime/value/number.h"

namespace prizes {

int64_t mostPrizeCents() {
  static const int64_t most = [] {
    const rt::dbf::FieldDef* amount = nullptr;
    for (const rt::dbf::FieldDef& f : dictionary::findTable("GANADORE.DBF")->layout)
      if (f.name == "MONTO_PAGA") amount = &f;
    // every digit a nine: the width less the point, in units of the last decimal, then in cents
    int64_t units = 1, scale = 1;
    for (int k = 0; k < amount->length - (amount->decimals > 0 ? 1 : 0); ++k) units *= 10;
    for (int k = 0; k < amount->decimals; ++k) scale *= 10;
    return (units - 1) * 100 / scale;
  }();
  return most;
}

PrizePrices PrizePrices::of(rt::WorkArea& m) {
  PrizePrices p;
  if (m.eof()) return p;
  const int places = std::clamp(static_cast<int>(m.field("NO_LUGARES").asNumber()), 0, 3);
  const bool approximations = m.field("MAYOR_1").asLogical() || m.field("MENOR_1").asLogical();
  for (int k = 1; k <= places; ++k) {
    const std::string n = std::to_string(k);
    const double unit = m.field("POR_CADA" + n).asNumber();
    p.prices_.emplace_back(m.field("PAGAN_BS" + n).asNumber(), unit);
    if (approximations) p.prices_.emplace_back(m.field("PAGAN_APR" + n).asNumber(), unit);
  }
  return p;
}

int64_t PrizePrices::largestCents(int64_t stakeCents) const {
  int64_t largest = 0;
  const double stake = rt::fromCents(stakeCents);
  for (const auto& [payout, unit] : prices_) largest = std::max(largest, prizeCents(stake, payout, unit));
  return largest;
}

int64_t PrizePrices::mostStakeCents(int64_t most) const {
  // The largest prize grows with the stake: the greatest stake within `most` found by halving.
  constexpr int64_t kBeyond = int64_t{1} << 50;  // more cents than any amount field holds
  if (largestCents(kBeyond) <= most) return std::numeric_limits<int64_t>::max();
  int64_t low = 0, high = kBeyond;  // largestCents(low) <= most < largestCents(high)
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (largestCents(mid) <= most ? low : high) = mid;
  }
  return low;
}

}  // namespace prizes
