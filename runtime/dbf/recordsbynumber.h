// Records of a table read by their numbers, as an index gives them for a range of keys: in record
// order, records near each other in one read, each handed over with its place among the numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/dbf/table.h"

namespace rt::dbf {

// Records read at once: a gap of up to kGapRead records between two wanted ones is read over, a
// read holds at most kMostRead records.
inline constexpr uint32_t kGapRead = 64;
inline constexpr uint32_t kMostRead = 8192;

// The places in `recnos` ordered by their record numbers.
std::vector<uint32_t> inRecordOrder(const std::vector<uint32_t>& recnos);

// Calls each(place, record bytes) for every number of `recnos` (each within the table's count),
// `place` its position there, the records read in record order, nearby ones in one read. A number
// given twice is handed over twice.
template <class Each>
void readByNumber(Table& table, const std::vector<uint32_t>& recnos, Each&& each) {
  const std::vector<uint32_t> byRecord = inRecordOrder(recnos);
  const size_t rl = table.recordLength();
  std::string run;
  for (size_t k = 0; k < byRecord.size();) {
    const uint32_t first = recnos[byRecord[k]];
    size_t end = k + 1;
    while (end < byRecord.size() && recnos[byRecord[end]] - recnos[byRecord[end - 1]] <= kGapRead &&
           recnos[byRecord[end]] - first < kMostRead)
      ++end;
    const uint32_t n = recnos[byRecord[end - 1]] - first + 1;
    run.resize(static_cast<size_t>(n) * rl);
    table.readRun(first, n, run.data());
    for (; k < end; ++k) each(byRecord[k], run.data() + static_cast<size_t>(recnos[byRecord[k]] - first) * rl);
  }
}

}  // namespace rt::dbf
