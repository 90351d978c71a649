// The decoded pages of one open index: the LRU list, the limit, the changed pages.
#include "runtime/ntx/pagecache.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/ntx/format.h"

namespace rt::ntx {

namespace {

constexpr size_t kDefaultCacheKb = 16384;

size_t limitFromEnvironment() {
  size_t kb = kDefaultCacheKb;
  if (const char* v = std::getenv("QB_NTX_CACHE_KB")) {
    char* end = nullptr;
    // Only a value made entirely of decimal digits replaces the default; an empty or partly
    // numeric value keeps 16384.
    unsigned long long n = std::strtoull(v, &end, 10);
    if (end != v && *end == '\0') kb = static_cast<size_t>(n);
  }
  return std::max(kb * 1024 / kPageSize, kMinCachePages);
}

}  // namespace

size_t defaultCachePages() {
  // A function-local static is set up on the first call only, so the environment is read once for
  // the whole program.
  static const size_t pages = limitFromEnvironment();
  return pages;
}

PageCache::Cached* PageCache::find(uint32_t offset) {
  auto it = pages_.find(offset);
  return it == pages_.end() ? nullptr : &it->second;
}

PageCache::Cached& PageCache::insert(uint32_t offset, Node node, std::string raw, uint64_t epoch) {
  auto [it, fresh] = pages_.try_emplace(offset);
  Cached& c = it->second;
  c.node = std::move(node);
  c.raw = std::move(raw);
  c.epoch = epoch;
  // A new offset goes to the front of lru_. A replaced offset keeps its iterator and is moved to
  // the front, so each offset appears once in lru_.
  if (fresh) {
    lru_.push_front(offset);
    c.use = lru_.begin();
  } else {
    touch(c);
  }
  return c;
}

void PageCache::touch(Cached& c) {
  // splice relinks the list node without invalidating `c.use`.
  if (c.use != lru_.begin()) lru_.splice(lru_.begin(), lru_, c.use);
}

void PageCache::erase(uint32_t offset) {
  auto it = pages_.find(offset);
  if (it != pages_.end()) {
    lru_.erase(it->second.use);
    pages_.erase(it);
  }
  dirty_.erase(offset);
}

void PageCache::clear() {
  pages_.clear();
  lru_.clear();
  dirty_.clear();
}

// Walks from the least recently used end and skips dirty pages, so the cache can stay above the
// limit when dirty pages fill it.
void PageCache::trim() {
  auto it = lru_.end();
  while (pages_.size() > limit_ && it != lru_.begin()) {
    --it;
    if (dirty_.count(*it)) continue;
    pages_.erase(*it);
    it = lru_.erase(it);
  }
}

// dirty_ is unordered, so the offsets are sorted to give ascending order.
std::vector<uint32_t> PageCache::dirtyInOrder() const {
  std::vector<uint32_t> offs(dirty_.begin(), dirty_.end());
  std::sort(offs.begin(), offs.end());
  return offs;
}

}  // namespace rt::ntx
