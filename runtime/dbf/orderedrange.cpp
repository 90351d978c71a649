// The records of a stretch of a key, found by halving a table that mostly comes in that order.
#include "runtime/dbf/orderedrange.h"

#include <string>

namespace rt::dbf {

RecordRange orderedRange(Table& table, uint32_t count, const std::function<int(const char* record)>& place) {
  std::string rec(table.recordLength(), ' ');
  // The first record among 1 … count whose place is above `bound` (count + 1 when none).
  auto firstAbove = [&](int bound) {
    uint32_t lo = 1, hi = count + 1;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      table.readRun(mid, 1, rec.data());
      if (place(rec.data()) > bound) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  const uint32_t first = firstAbove(-1), end = firstAbove(0);
  return first < end ? RecordRange{first, end - first} : RecordRange{first, 0};
}

}  // namespace rt::dbf
