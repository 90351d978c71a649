// The undo log of one write operation of a page store.
#include "runtime/ntx/undolog.h"

namespace rt::ntx {

void UndoLog::begin(const Header& header, uint64_t fileSize, bool headerDirty) {
  clear();
  header_ = header;
  fileSize_ = fileSize;
  headerDirty_ = headerDirty;
}

void UndoLog::clear() {
  entries_.clear();
  offsets_.clear();
}

bool UndoLog::has(uint32_t offset) const {
  constexpr size_t kFew = 16;
  if (entries_.size() <= kFew) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->first == offset) return true;
    return false;
  }
  // A change of many pages (many keys inserted at once): the pages it kept, looked up by offset.
  for (size_t i = offsets_.size(); i < entries_.size(); ++i) offsets_.insert(entries_[i].first);
  return offsets_.count(offset) > 0;
}

}  // namespace rt::ntx
