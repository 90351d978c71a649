// The unsynced marks of a step's index files forced to disk with its journal.
#include "store/marksahead.h"

namespace store {

MarksAhead::MarksAhead(const std::vector<std::pair<rt::Order*, uint32_t>>& gains) {
  for (const auto& [order, keys] : gains)
    if (order->markAhead(keys)) due_.push_back({order, false});
}

void MarksAhead::send(int journalFd) {
  for (Due& d : due_) d.sent = d.order->sendMarkAhead(journalFd);
}

void MarksAhead::force() {
  for (const Due& d : due_) {
    if (d.sent) d.order->markAheadSynced();
    else d.order->forceMarkAhead();
  }
}

}  // namespace store
