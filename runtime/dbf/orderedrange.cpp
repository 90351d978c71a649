// The records of a stretch of a key, found by halving a table that mostly comes in that order:
// both ends halved together while one record steers both, each on its own once a record in the
// stretch parts them; a window of records small enough is read in one read and halved in memory.
// From a guess of where the stretch lies, each end is sought outward from its guess, then halved.
#include "runtime/dbf/orderedrange.h"

#include <algorithm>
#include <string>

namespace rt::dbf {
namespace {

// Records of `table` as the halving looks at them: one read each, or from the window held.
class Looker {
 public:
  explicit Looker(Table& table) : table_(table), length_(table.recordLength()), one_(length_, ' ') {
    // A window this many bytes long costs about one read of a single record; an exclusive open
    // reads a run record by record, so there every record is read on its own.
    constexpr size_t kWindowBytes = 32 * 1024;
    window_ = table.exclusive() ? 1 : static_cast<uint32_t>(std::max<size_t>(kWindowBytes / length_, 1));
  }
  // The records one read takes in at once.
  uint32_t window() const { return window_; }
  // Records lo … hi - 1 (within the table) held in one read when they are few enough.
  void narrowTo(uint32_t lo, uint32_t hi) {
    if (hi - lo > window_ || (lo >= first_ && hi <= first_ + held_)) return;
    held_ = 0;
    run_.resize(static_cast<size_t>(hi - lo) * length_);
    table_.readRun(lo, hi - lo, run_.data());
    first_ = lo;
    held_ = hi - lo;
  }
  const char* at(uint32_t recno) {
    if (recno >= first_ && recno < first_ + held_) return run_.data() + static_cast<size_t>(recno - first_) * length_;
    table_.readRun(recno, 1, one_.data());
    return one_.data();
  }

 private:
  Table& table_;
  size_t length_;
  std::string one_, run_;
  uint32_t window_ = 1, first_ = 0, held_ = 0;
};

// The first record among 1 … `count` whose place is above `bound` (count + 1 when none), known to
// lie in lo … hi (hi = count + 1: none), found by halving.
uint32_t firstAbove(Looker& look, uint32_t count, const std::function<int(const char* record)>& place, int bound,
                    uint32_t lo, uint32_t hi) {
  while (lo < hi) {
    look.narrowTo(lo, std::min(hi, count + 1));
    const uint32_t mid = lo + (hi - lo) / 2;
    if (place(look.at(mid)) > bound) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace

RecordRange orderedRange(Table& table, uint32_t count, const std::function<int(const char* record)>& place) {
  Looker look(table);
  auto firstAbove = [&](int bound, uint32_t lo, uint32_t hi) {
    return dbf::firstAbove(look, count, place, bound, lo, hi);
  };
  // Both ends together: a record before the stretch raises both, one after it lowers both.
  uint32_t lo = 1, hi = count + 1;
  while (lo < hi) {
    look.narrowTo(lo, std::min(hi, count + 1));
    const uint32_t mid = lo + (hi - lo) / 2;
    const int p = place(look.at(mid));
    if (p < 0) {
      lo = mid + 1;
    } else if (p > 0) {
      hi = mid;
    } else {
      const uint32_t first = firstAbove(-1, lo, mid), end = firstAbove(0, mid + 1, hi);
      return RecordRange{first, end - first};
    }
  }
  return RecordRange{lo, 0};
}

RecordRange orderedRangeNear(Table& table, uint32_t count, RecordRange near,
                             const std::function<int(const char* record)>& place) {
  Looker look(table);
  const uint32_t end = count + 1;
  // Whether record r (1 … count + 1) lies above `bound`: the place past the last record is.
  auto above = [&](int bound, uint32_t r) { return r >= end || place(look.at(r)) > bound; };
  // The first record above `bound`, looked for from record `from` outward: first among the records
  // one read takes in around it, the records before them and the one after them looked at too.
  auto firstAboveFrom = [&](int bound, uint32_t from) {
    from = std::clamp<uint32_t>(from, 1, end);
    uint64_t step = std::max<uint32_t>(look.window() / 2, 2) - 1;
    uint32_t lo = from > step ? static_cast<uint32_t>(from - step) : 1;
    uint32_t hi = static_cast<uint32_t>(std::min<uint64_t>(end, from + step));
    look.narrowTo(lo > 1 ? lo - 1 : lo, std::min(hi + 1, end));
    // The answer lies before the stretch looked at: the stretch before it, twice as long each time.
    while (lo > 1 && above(bound, lo - 1)) {
      hi = lo - 1;
      step = step * 2 + 1;
      lo = hi > step ? static_cast<uint32_t>(hi - step) : 1;
    }
    // After it: likewise onward (the place past the last record is above).
    while (!above(bound, hi)) {
      lo = hi + 1;
      step = step * 2 + 1;
      hi = static_cast<uint32_t>(std::min<uint64_t>(end, lo + step));
    }
    return firstAbove(look, count, place, bound, lo, hi);
  };
  if (count == 0) return RecordRange{1, 0};
  const uint32_t first = firstAboveFrom(-1, near.first);
  const uint32_t last = firstAboveFrom(0, near.first + near.count);
  return first < last ? RecordRange{first, last - first} : RecordRange{first, 0};
}

}  // namespace rt::dbf
