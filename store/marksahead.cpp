// The unsynced marks of a step's index files forced to disk with its journal.
#include "store/marksahead.h"

namespace store {

MarksAhead::MarksAhead(const std::vector<std::pair<rt::Order*, uint32_t>>& gains) {
  for (const auto& [order, keys] : gains)
    if (order->markAhead(keys)) due_.push_back(order);
}

void MarksAhead::force() {
  for (rt::Order* o : due_) o->forceMarkAhead();
}

}  // namespace store
