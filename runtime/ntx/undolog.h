// The undo log of one write operation of a page store: the pages as they were before the operation
// changed them, the header and file size it began with, so that abortWrite() puts them back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/ntx/node.h"

namespace rt::ntx {

class UndoLog {
 public:
  // The page at an offset as it was; nullopt: a page the operation added.
  using Entry = std::pair<uint32_t, std::optional<Node>>;

  // Begins the log of an operation on a tree whose header and size are `header` and `fileSize`
  // (`headerDirty`: the header already differs from the file's).
  void begin(const Header& header, uint64_t fileSize, bool headerDirty);
  // Forgets the pages kept (the operation committed, or was undone). The room of the pages
  // stays for the next operation's, so that keeping a page copies it without allocating.
  void clear();
  // Whether the page at `offset` is kept already.
  bool has(uint32_t offset) const;
  // Keeps the page at `offset` as it is before the operation changes it.
  void keep(uint32_t offset, const Node& before);
  // Keeps the mark of a page the operation added.
  void keepAdded(uint32_t offset);
  // The pages kept, in the order they were: entry(0) … entry(size() - 1).
  size_t size() const { return used_; }
  Entry& entry(size_t i) { return entries_[i]; }
  const Header& header() const { return header_; }
  uint64_t fileSize() const { return fileSize_; }
  bool headerDirty() const { return headerDirty_; }

 private:
  // A few pages per operation: a vector searched from the end beats a hash table here. Its first
  // used_ entries are the operation's; those after them are room left by earlier operations.
  std::vector<Entry> entries_;
  size_t used_ = 0;
  mutable std::unordered_set<uint32_t> offsets_;  // the offsets of entries_, once it holds many
  Header header_;
  uint64_t fileSize_ = 0;
  bool headerDirty_ = false;
};

}  // namespace rt::ntx
