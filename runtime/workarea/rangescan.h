// The records of a range of keys read straight from a table's file, for the jobs that sum or test
// fields over many records (a day's sales, a draw's lines): where the records lie, found through
// the index or by halving a file whose records mostly come in key order; the guess checked against
// the index's count of the range's entries and every record read again when it missed some; the
// records read in contiguous parts on a few threads at once (dbf::readInParts).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dbf/partscan.h"
#include "runtime/value/value.h"
#include "runtime/workarea/workarea.h"

namespace rt {

// The records a scan reads: first … first + count - 1; and, when those records are only a guess,
// how many entries of the range the index holds: a pass over them must meet as many records of
// the range, or it reads every record again.
struct ScanRange {
  uint32_t first = 1, count = 0;
  std::optional<uint64_t> expected;
  // True when a pass that met `met` records of the range met them all.
  bool holds(uint64_t met) const { return !expected || met == *expected; }
};

// Every record the table of `a` holds now.
ScanRange wholeTable(WorkArea& a);

// The records the open index `index` of `a` spans for the keys `low` to `high` (WorkArea::keySpan):
// none when no record has such a key, every record when the index cannot tell. No count to meet:
// the span holds every record of those keys.
ScanRange spanOfKeys(WorkArea& a, const std::string& index, const Value& low, const Value& high);

// The same found in the walk that counts the keys' entries (WorkArea::keyTally), with that count
// to meet (the span may end past the records the walk saw); every record when the span is half the
// file or more, or when the index cannot tell.
ScanRange tallyOfKeys(WorkArea& a, const std::string& index, const Value& low, const Value& high);

// The stretch of the file the records of a range of keys would take were the records in key order
// (dbf::orderedRange over every record, with `place` telling a record before, in or after the
// range), nothing to meet yet; nothing when the stretch is half the file or more.
std::optional<ScanRange> orderedGuess(WorkArea& a, const std::function<int(const char* record)>& place);
// The same sought from where the stretch likely lies, `near` (dbf::orderedRangeNear).
std::optional<ScanRange> orderedGuess(WorkArea& a, const ScanRange& near,
                                      const std::function<int(const char* record)>& place);

// The same for the keys `low` to `high`, with the index's count of those keys' entries to meet;
// every record when the stretch is half the file or more, or when the index cannot count.
ScanRange orderedStretch(WorkArea& a, const std::string& index, const Value& low, const Value& high,
                         const std::function<int(const char* record)>& place);

// The parts a scan of `range` reads in: `wanted`, or with 0 `perThread` for each of the threads
// dbf::scanParts() calls for (so that the threads share them out evenly however fast each runs);
// one for an exclusive open, never more than the records.
unsigned partsOf(WorkArea& a, const ScanRange& range, unsigned wanted, unsigned perThread = 1);

// The records of `range` of `a`, deleted ones too, read in runs in `parts` contiguous parts at once,
// part 0 the first records (dbf::readInParts, through `buffers`): each(part, bytes, n, record
// number of the first), the runs of one part in record order on one thread. `beside`, when given,
// done on another thread meanwhile (dbf::readInParts).
void readRange(WorkArea& a, const ScanRange& range, unsigned parts, std::vector<std::string>& buffers,
               const std::function<void(unsigned part, const char* records, uint32_t n, uint32_t first)>& each,
               const std::function<void()>& beside = {});

// A checked scan: `begin(parts, range)` makes ready what the parts gather, then the records of
// `range` are read (readRange, in the parts `parts(range)` gives), `each` returning for every run
// how many records of the range it met (deleted ones too; it need not count when the range expects
// no count); when they are not those the range expects, every record is read again, `begin`
// called first. Returns the range read at last.
template <class Parts, class Begin, class Each>
ScanRange scanChecked(WorkArea& a, ScanRange range, Parts&& parts, std::vector<std::string>& buffers,
                      Begin&& begin, Each&& each) {
  struct alignas(64) Met {
    uint64_t n = 0;
  };
  for (;;) {
    const unsigned n = parts(range);
    begin(n, range);
    std::vector<Met> met(n);
    readRange(a, range, n, buffers, [&](unsigned p, const char* run, uint32_t k, uint32_t first) {
      met[p].n += each(p, run, k, first);
    });
    uint64_t all = 0;
    for (const Met& m : met) all += m.n;
    if (range.holds(all)) return range;
    range = wholeTable(a);  // the guess did not hold every record of the range
  }
}

// A checked scan of a guess whose count to meet is taken while it is read: `range` (a stretch
// found by halving: orderedRange) read as scanChecked() reads it while `count()` (on a thread of
// its own, the first part read on the calling thread: dbf::readInParts) gives the entries of the range the index
// holds (std::nullopt when it cannot tell). When the pass met them all, that range; else the one
// `otherwise()` gives read as scanChecked() reads it (`begin` called again), and that one.
template <class Count, class Otherwise, class Parts, class Begin, class Each>
ScanRange scanCountedMeanwhile(WorkArea& a, ScanRange range, Count&& count, Otherwise&& otherwise, Parts&& parts,
                               std::vector<std::string>& buffers, Begin&& begin, Each&& each) {
  struct alignas(64) Met {
    uint64_t n = 0;
  };
  const unsigned n = parts(range);
  begin(n, range);
  std::vector<Met> met(n);
  std::optional<uint64_t> expected;
  readRange(
      a, range, n, buffers, [&](unsigned p, const char* run, uint32_t k, uint32_t first) { met[p].n += each(p, run, k, first); },
      [&] { expected = count(); });
  uint64_t all = 0;
  for (const Met& m : met) all += m.n;
  if (expected && *expected == all) return range;
  return scanChecked(a, otherwise(), parts, buffers, begin, each);
}

}  // namespace rt
