// The undo log of one write operation of a page store.
#include "runtime/ntx/undolog.h"

namespace rt::ntx {

void UndoLog::begin(const Header& header, uint64_t fileSize, bool headerDirty) {
  clear();
  header_ = header;
  fileSize_ = fileSize;
  headerDirty_ = headerDirty;
}

namespace {

// The entries whose room is kept from one operation to the next: a change of many pages (many
// keys inserted at once) leaves no more than these behind.
constexpr size_t kRoomKept = 64;

}  // namespace

void UndoLog::clear() {
  used_ = 0;
  if (entries_.size() > kRoomKept) entries_.erase(entries_.begin() + kRoomKept, entries_.end());
  if (!offsets_.empty()) offsets_.clear();
}

void UndoLog::keep(uint32_t offset, const Node& before) {
  if (used_ == entries_.size()) {
    entries_.emplace_back(offset, before);
  } else {
    Entry& e = entries_[used_];
    e.first = offset;
    if (e.second) *e.second = before;  // copied into the room of an earlier page
    else e.second.emplace(before);
  }
  ++used_;
}

void UndoLog::keepAdded(uint32_t offset) {
  if (used_ == entries_.size()) {
    entries_.emplace_back(offset, std::nullopt);
  } else {
    entries_[used_].first = offset;
    entries_[used_].second.reset();
  }
  ++used_;
}

bool UndoLog::has(uint32_t offset) const {
  constexpr size_t kFew = 16;
  if (used_ <= kFew) {
    for (size_t i = used_; i-- > 0;)
      if (entries_[i].first == offset) return true;
    return false;
  }
  // A change of many pages (many keys inserted at once): the pages it kept, looked up by offset.
  for (size_t i = offsets_.size(); i < used_; ++i) offsets_.insert(entries_[i].first);
  return offsets_.count(offset) > 0;
}

}  // namespace rt::ntx
