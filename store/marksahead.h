// The index files a step is about to change with several pages, readied with its journal: each
// one's unsynced mark (runtime/ntx/unsyncedmark.h) put on and started towards the disk before the
// journal is written, and forced right after the journal's sync, while the disk has them already
// (a sync of a write under way waits for less than a write and its sync one after the other). The
// changes then find their marks on disk and write their pages at once, where each would force its
// own mark before its first page, between the step's writes.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/workarea/order.h"

namespace store {

class MarksAhead {
 public:
  // The marks of the orders that are to gain so many keys (each with its count) that the change is
  // likely to overwrite several pages, put on (rt::Order::markAhead()); nothing forced yet.
  explicit MarksAhead(const std::vector<std::pair<rt::Order*, uint32_t>>& gains);
  // Every mark put on forced to disk (once the journal is written and forced). A mark not forced
  // here (a failed sync) is forced by its change, before its first page.
  void force();

 private:
  std::vector<rt::Order*> due_;
};

}  // namespace store
