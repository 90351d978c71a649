// Where the records of a range of keys lie, and their checked read in parts.
#include "runtime/workarea/rangescan.h"

#include "runtime/dbf/orderedrange.h"

namespace rt {

ScanRange wholeTable(WorkArea& a) { return {1, a.recCount(), std::nullopt}; }

ScanRange spanOfKeys(WorkArea& a, const std::string& index, const Value& low, const Value& high) {
  const KeySpan span = a.keySpan(index, low, high);
  if (!span.known) return wholeTable(a);
  // No record has such a key: an empty range whose pass reads nothing and, with no count to meet,
  // always holds.
  if (span.empty()) return {1, 0, std::nullopt};
  return {span.first, span.last - span.first + 1, std::nullopt};
}

ScanRange tallyOfKeys(WorkArea& a, const std::string& index, const Value& low, const Value& high) {
  const ScanRange all = wholeTable(a);
  const std::optional<KeyTally> tally = a.keyTally(index, low, high);
  // No tally, or an index that cannot tell, falls back to every record with no count to meet.
  if (!tally || !tally->span.known) return all;
  if (tally->count == 0) return {1, 0, 0};
  // The span's end is clamped to the record count, since the span may end past the records the
  // walk saw.
  const uint32_t first = tally->span.first, last = std::min(tally->span.last, all.count);
  // A span starting past the count leaves first above last. The product is taken in 64 bits so it
  // cannot wrap. E.g. 1000 records and span 400 to 900 gives 501 × 2 = 1002 ≥ 1000, so the whole
  // table is read.
  if (first > last || static_cast<uint64_t>(last - first + 1) * 2 >= all.count) return all;
  return {first, last - first + 1, tally->count};
}

std::optional<ScanRange> orderedGuess(WorkArea& a, const std::function<int(const char* record)>& place) {
  const uint32_t all = wholeTable(a).count;
  const dbf::RecordRange stretch = dbf::orderedRange(a.tableForReads(), all, place);
  // The same half-the-file rule as tallyOfKeys, in 64 bits.
  if (static_cast<uint64_t>(stretch.count) * 2 >= all) return std::nullopt;
  return ScanRange{stretch.first, stretch.count, std::nullopt};
}

std::optional<ScanRange> orderedGuess(WorkArea& a, const ScanRange& near,
                                      const std::function<int(const char* record)>& place) {
  const uint32_t all = wholeTable(a).count;
  const dbf::RecordRange stretch =
      dbf::orderedRangeNear(a.tableForReads(), all, dbf::RecordRange{near.first, near.count}, place);
  if (static_cast<uint64_t>(stretch.count) * 2 >= all) return std::nullopt;
  return ScanRange{stretch.first, stretch.count, std::nullopt};
}

ScanRange orderedStretch(WorkArea& a, const std::string& index, const Value& low, const Value& high,
                         const std::function<int(const char* record)>& place) {
  std::optional<ScanRange> stretch = orderedGuess(a, place);
  if (!stretch) return wholeTable(a);
  stretch->expected = a.keyCount(index, low, high);
  // The test is for a present count, so a count of 0 keeps the stretch, and a pass must then meet
  // none.
  return stretch->expected ? *stretch : wholeTable(a);
}

unsigned partsOf(WorkArea& a, const ScanRange& range, unsigned wanted, unsigned perThread) {
  dbf::Table& table = a.tableForReads();
  const uint32_t count = range.count;
  unsigned parts = wanted ? wanted : dbf::scanParts(count, table.recordLength());
  // perThread multiplies only a count scanParts chose, and only when it split the scan at all.
  if (!wanted && parts > 1) parts *= perThread;
  if (table.exclusive()) parts = 1;
  // E.g. wanted 8 over 3 records gives 3 parts; an empty range still gives 1.
  return std::max(1u, std::min(parts, std::max(count, 1u)));
}

void readRange(WorkArea& a, const ScanRange& range, unsigned parts, std::vector<std::string>& buffers,
               const std::function<void(unsigned part, const char* records, uint32_t n, uint32_t first)>& each,
               const std::function<void()>& beside) {
  dbf::Table& table = a.tableForReads();
  const uint32_t count = range.count;
  // where the next run of each part starts: the part's first record, as readInParts splits them
  std::vector<uint32_t> next(parts);
  for (unsigned p = 0; p < parts; ++p)
    next[p] = range.first + static_cast<uint32_t>(static_cast<uint64_t>(count) * p / parts);
  dbf::readInParts(table, range.first, count, parts, buffers, [&](unsigned p, const char* run, uint32_t n) {
    const uint32_t first = next[p];
    // Each part's runs come in record order, so adding each run's length gives the next run's
    // first record.
    next[p] += n;
    each(p, run, n, first);
  }, beside);
}

}  // namespace rt
