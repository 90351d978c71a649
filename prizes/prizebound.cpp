// The largest prize of a bet and the largest stake a prize record can pay.
#include "prizes/prizebound.h"

#include <algorithm>
#include <limits>
#include <string>

#include "dictionary/tables.h"
#include "prizes/drawrecords.h"

namespace prizes {

rt::Money mostPrize() {
  static const rt::Money most = [] {
    const rt::dbf::FieldDef* amount = nullptr;
    for (const rt::dbf::FieldDef& f : dictionary::findTable("GANADORE.DBF")->layout)
      if (f.name == "MONTO_PAGA") amount = &f;
    // every digit a nine: the width less the point, in units of the last decimal, then in cents
    int64_t units = 1, scale = 1;
    for (int k = 0; k < amount->length - (amount->decimals > 0 ? 1 : 0); ++k) units *= 10;
    for (int k = 0; k < amount->decimals; ++k) scale *= 10;
    return rt::Money::ofCents((units - 1) * 100 / scale);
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
    const rt::Money unit = m.amount("POR_CADA" + n);
    p.prices_.push_back({m.amount("PAGAN_BS" + n), unit});
    if (approximations) p.prices_.push_back({m.amount("PAGAN_APR" + n), unit});
  }
  return p;
}

rt::Money PrizePrices::largest(rt::Money stake) const {
  rt::Money most;
  for (const Price& p : prices_) most = std::max(most, prizeAmount(stake, p.payout, p.unit));
  return most;
}

rt::Money PrizePrices::mostStake(rt::Money most) const {
  // The answer depends on the prices and `most` alone, and the same few modes come back with every
  // ticket while the halving below takes some fifty trials: the last answers are kept.
  struct Known {
    std::vector<Price> prices;
    rt::Money most, stake;
  };
  constexpr size_t kKept = 8;
  thread_local std::vector<Known> known;
  thread_local size_t nextKept = 0;
  auto samePrices = [&](const std::vector<Price>& other) {
    return other.size() == prices_.size() &&
           std::equal(other.begin(), other.end(), prices_.begin(),
                      [](const Price& a, const Price& b) { return a.payout == b.payout && a.unit == b.unit; });
  };
  for (const Known& k : known)
    if (k.most == most && samePrices(k.prices)) return k.stake;
  // The largest prize grows with the stake: the greatest stake within `most` found by halving.
  constexpr int64_t kBeyond = int64_t{1} << 50;  // more cents than any amount field holds
  auto within = [&](int64_t stake) { return largest(rt::Money::ofCents(stake)) <= most; };
  rt::Money stake = rt::Money::ofCents(std::numeric_limits<int64_t>::max());
  if (!within(kBeyond)) {
    int64_t low = 0, high = kBeyond;  // within(low), !within(high)
    while (high - low > 1) {
      const int64_t mid = low + (high - low) / 2;
      (within(mid) ? low : high) = mid;
    }
    stake = rt::Money::ofCents(low);
  }
  Known k{prices_, most, stake};
  if (known.size() < kKept) known.push_back(std::move(k));
  else known[nextKept++ % kKept] = std::move(k);
  return stake;
}

}  // namespace prizes
