// Where the records of one stretch of a key lie in a table whose records mostly come in that key's
// order (a date or a serial: tables appended as time goes by), found by halving the file: a guess
// that the caller checks (see the jobs over one day), never an answer on its own.
#pragma once
#include <cstdint>
#include <functional>

#include "runtime/dbf/table.h"

namespace rt::dbf {

// Records first … first + count - 1 of a table.
struct RecordRange {
  uint32_t first = 1, count = 0;
};

// The records among 1 … `count` of `table` that the stretch would hold were the records in order:
// from the first one `place` does not put before it to the last one it does not put after it
// (place(record bytes): < 0 before the stretch, 0 in it, > 0 after it), found by halving (about
// twice the logarithm of the count of them looked at, fewer while both ends are halved together):
// each record read on its own until the records left to halve among fit in a window of a few
// tens of kilobytes, which a shared open reads in one read. Where the records are not in order the
// range may miss some of the stretch's records, or hold others; it is the one a halving of each
// end on its own, a record at a time, would give.
RecordRange orderedRange(Table& table, uint32_t count, const std::function<int(const char* record)>& place);

// The same looked for from where the stretch likely lies, `near` (a guess by proportion, such as
// where a day's lines lie from where its tickets do): each end first among the records one read
// takes in around its guess, then in stretches twice as long each time it lies beyond them, then
// halved; a guess within half a read of each end costs one read an end, a guess far off about
// twice what orderedRange() costs. In a table in order, the range orderedRange() gives; out of
// order, a range within the table, which may be another one.
RecordRange orderedRangeNear(Table& table, uint32_t count, RecordRange near,
                             const std::function<int(const char* record)>& place);

}  // namespace rt::dbf
