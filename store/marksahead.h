// The index files a step is about to change with several pages, readied with its journal: each
// one's unsynced mark (runtime/ntx/unsyncedmark.h) put on and started towards the disk before the
// journal is written. Where the file system allows, each mark is then sent to the disk and waited
// for right before the journal's sync, which makes them durable with the journal's own (the disk's
// cache emptied at its end): one sync for the journal and every mark. Elsewhere (a network share)
// each mark is forced right after the journal's sync, while the disk has it already. The changes
// then find their marks on disk and write their pages at once, where each would force its own mark
// before its first page, between the step's writes.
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
  // Right before the sync of the journal (`journalFd`): every mark put on sent to the disk where
  // the file system lets that sync make it durable (rt::Order::sendMarkAhead()).
  void send(int journalFd);
  // Once the journal is forced: the marks sent taken as on disk, every other one forced to disk. A
  // mark not forced here (a failed sync) is forced by its change, before its first page.
  void force();

 private:
  struct Due {
    rt::Order* order;
    bool sent;
  };
  std::vector<Due> due_;
};

}  // namespace store
