// Records read by their numbers, in record order.
#include "runtime/dbf/recordsbynumber.h"

#include <algorithm>

namespace rt::dbf {

// The places in `recnos` ordered by their record numbers. The records of one day's range lie close
// together: each is then put straight into a table spanning them; records far apart, or one met
// twice (a damaged index), are sorted instead.
std::vector<uint32_t> inRecordOrder(const std::vector<uint32_t>& recnos) {
  std::vector<uint32_t> order;
  order.reserve(recnos.size());
  if (recnos.empty()) return order;
  const auto [lowest, highest] = std::minmax_element(recnos.begin(), recnos.end());
  const size_t span = static_cast<size_t>(*highest - *lowest) + 1;
  if (span <= 16 * recnos.size() + 4096) {
    std::vector<uint32_t> placeOf(span, 0);  // the place + 1 of each record of the span
    bool twice = false;
    for (uint32_t i = 0; i < recnos.size() && !twice; ++i) {
      uint32_t& p = placeOf[recnos[i] - *lowest];
      twice = p != 0;
      p = i + 1;
    }
    if (!twice) {
      for (const uint32_t p : placeOf)
        if (p != 0) order.push_back(p - 1);
      return order;
    }
  }
  std::vector<uint64_t> packed(recnos.size());
  for (uint32_t i = 0; i < recnos.size(); ++i) packed[i] = uint64_t{recnos[i]} << 32 | i;
  std::sort(packed.begin(), packed.end());
  for (const uint64_t p : packed) order.push_back(static_cast<uint32_t>(p));
  return order;
}

}  // namespace rt::dbf
