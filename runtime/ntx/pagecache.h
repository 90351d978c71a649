// The decoded pages one open index keeps, the least recently used dropped first, and which of them
// carry changes not yet written to the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/ntx/node.h"

namespace rt::ntx {

// Decoded pages an open index keeps unless its open says otherwise: from the environment variable
// QB_NTX_CACHE_KB (kilobytes of index file per open index), else 16384 (16 MB); read once.
size_t defaultCachePages();
// The fewest pages a cache keeps, whatever it is given: a tree's path and a split's pages.
inline constexpr size_t kMinCachePages = 16;

class PageCache {
 public:
  // A cached page: decoded, the bytes it was decoded from (empty while changed and unwritten), the
  // epoch (the page store's count of other terminals' changes seen) at which those bytes were last
  // known to be the file's, and its place in the LRU list.
  struct Cached {
    Node node;
    std::string raw;
    uint64_t epoch = 0;
    std::list<uint32_t>::iterator use;
  };

  // A cache of at most `limit` unchanged pages (kMinCachePages at least).
  explicit PageCache(size_t limit) : limit_(limit < kMinCachePages ? kMinCachePages : limit) {}

  // The page at `offset`; nullptr when not cached.
  Cached* find(uint32_t offset);
  bool holds(uint32_t offset) const { return pages_.count(offset) > 0; }
  // Caches `node`, decoded from `raw`, at `offset` (replacing what was there) as the most recently
  // used page, known to be the file's at `epoch`.
  Cached& insert(uint32_t offset, Node node, std::string raw, uint64_t epoch);
  // Makes `c` the most recently used page.
  void touch(Cached& c);
  // Forgets the page at `offset`, changed or not.
  void erase(uint32_t offset);
  // Forgets every page, changed ones included.
  void clear();
  size_t size() const { return pages_.size(); }
  size_t limit() const { return limit_; }
  // Drops the least recently used unchanged pages until no more than the limit are left (changed
  // pages not yet written stay). Only between operations, so that no page handed out goes while
  // in use.
  void trim();

  // Changed pages, not yet written.
  bool dirty(uint32_t offset) const { return dirty_.count(offset) > 0; }
  // Marks the page changed; true when it was not before.
  bool markDirty(uint32_t offset) { return dirty_.insert(offset).second; }
  void markClean(uint32_t offset) { dirty_.erase(offset); }
  void markAllClean() { dirty_.clear(); }
  bool anyDirty() const { return !dirty_.empty(); }
  size_t dirtyCount() const { return dirty_.size(); }
  // The changed pages' offsets, ascending.
  std::vector<uint32_t> dirtyInOrder() const;

 private:
  size_t limit_;
  std::list<uint32_t> lru_;  // most recently used first
  std::unordered_map<uint32_t, Cached> pages_;
  std::unordered_set<uint32_t> dirty_;
};

}  // namespace rt::ntx
