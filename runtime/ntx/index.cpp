#include "runtime/ntx/index.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "runtime/ntx/damage.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"

namespace rt::ntx {

namespace {

struct ReadGuard {
  explicit ReadGuard(PageStore& s) : store(s) { store.beginRead(); }
  ~ReadGuard() { store.endRead(); }
  PageStore& store;
};

struct UnlockedGuard {
  explicit UnlockedGuard(PageStore& s) : store(s) {}
  ~UnlockedGuard() { store.endUnlockedRead(); }
  PageStore& store;
};

// Runs the read `f` without the index lock when the store allows it, else (or when it needs a
// page it cannot have so, or another terminal's changes keep getting in its way) under the lock.
template <class F>
auto withRead(PageStore& store, F f) -> decltype(f()) {
  constexpr int kUnlockedAttempts = 3;
  for (int attempt = 0; attempt < kUnlockedAttempts && store.beginUnlockedRead(); ++attempt) {
    UnlockedGuard g(store);
    try {
      auto answer = f();
      if (store.finishUnlockedRead()) return answer;
      if (store.missed()) break;
    } catch (const PageStore::NeedLock&) {
      break;
    } catch (const rt::Error&) {
      // Bytes read without the lock may be half-written: only a read under the lock tells damage.
    }
  }
  ReadGuard g(store);
  return f();
}

using Path = std::vector<std::pair<uint32_t, size_t>>;  // (page, child taken) from the root down

// The positions of the entries (keys of `ks` bytes back to back, record numbers) in key order:
// keys then record numbers. Entries that come in order are left so; others are sorted on the 8
// bytes after the prefix all keys share, read as one number, the rest of the key and the record
// number only deciding between equal ones.
std::vector<uint32_t> keyOrder(const char* keys, const std::vector<uint32_t>& recnos, size_t ks) {
  const size_t n = recnos.size();
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  auto key = [&](size_t i) { return std::string_view(keys + i * ks, ks); };
  size_t i = 1;
  while (i < n && compareEntry(key(i - 1), recnos[i - 1], key(i), recnos[i]) <= 0) ++i;
  if (i >= n) return order;
  size_t common = ks;
  for (size_t j = 1; j < n && common > 0; ++j)
    common = static_cast<size_t>(std::mismatch(keys, keys + common, keys + j * ks).first - keys);
  const size_t headSize = std::min<size_t>(8, ks - common), rest = ks - common - headSize;
  struct Item {
    uint64_t head;  // the 8 bytes after the common prefix, the first the most significant
    uint32_t recno;
    uint32_t at;
  };
  std::vector<Item> items(n);
  for (size_t j = 0; j < n; ++j) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(keys + j * ks + common);
    uint64_t head = 0;
    for (size_t b = 0; b < 8; ++b) head = head << 8 | (b < headSize ? p[b] : 0);
    items[j] = Item{head, recnos[j], static_cast<uint32_t>(j)};
  }
  const size_t restAt = common + headSize;
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (rest > 0) {
      const int c = std::memcmp(keys + a.at * ks + restAt, keys + b.at * ks + restAt, rest);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  });
  for (size_t j = 0; j < n; ++j) order[j] = items[j].at;
  return order;
}


}  // namespace

Index::Index(const std::string& path, bool shared, PageAccess access, int fd, rt::fs::FileSystem& files,
             size_t cachePages)
    : store_(path, shared, access, fd, files, cachePages) {}

template <class Text>
template <class At>
void Index::BoundsOf<Text>::narrow(size_t i, size_t count, At at) {
  if (i > 0) {
    const auto [key, recno] = at(i - 1);
    hasLow = true;
    low = key;
    lowRecno = recno;
  }
  if (i < count) {
    const auto [key, recno] = at(i);
    hasHigh = true;
    high = key;
    highRecno = recno;
  }
}

template <class Text>
void Index::BoundsOf<Text>::check(std::string_view firstKey, uint32_t firstRecno, std::string_view lastKey,
                                  uint32_t lastRecno, const std::string& subject) const {
  if (hasLow && compareEntry(low, lowRecno, firstKey, firstRecno) >= 0) damaged(subject);
  if (hasHigh && compareEntry(lastKey, lastRecno, high, highRecno) >= 0) damaged(subject);
}

namespace {

// Whether the entry of slot bytes `a` comes before that of `b` (key bytes, then record number), as
// compareEntry() orders them: eight key bytes at a time, as one number each (the keys of a page
// often share their first words: a day, a list, a lottery), the last eight of a key that is no
// whole number of words overlapping the word before (equal there).
bool entryBefore(const unsigned char* a, const unsigned char* b, size_t keySize) {
  const unsigned char* ka = a + 8;
  const unsigned char* kb = b + 8;
  if (std::endian::native == std::endian::little && keySize >= 8) {
    auto differ = [&](size_t at, bool& before) {
      uint64_t wa, wb;
      std::memcpy(&wa, ka + at, 8);
      std::memcpy(&wb, kb + at, 8);
      if (wa == wb) return false;
      before = __builtin_bswap64(wa) < __builtin_bswap64(wb);
      return true;
    };
    bool before = false;
    size_t at = 0;
    for (; at + 8 <= keySize; at += 8)
      if (differ(at, before)) return before;
    if (at < keySize && differ(keySize - 8, before)) return before;
  } else {
    const int c = std::memcmp(ka, kb, keySize);
    if (c != 0) return c < 0;
  }
  return getU32(a + 4) < getU32(b + 4);
}

// Whether the `count` entries of the page bytes `p` each have a slot within the page (from
// `firstSlot`, a whole entry before its end) and come each after the one before, as entryBefore()
// orders them, for a key of 8 * (W - 1) + 1 to 8 * W bytes (little-endian processors): its whole
// words, then for a key that is no whole number of words its last eight bytes, each compared as one
// number, the first byte the most significant.
template <size_t W>
bool slotsAscend(const unsigned char* p, size_t count, size_t keySize, size_t firstSlot) {
  const size_t most = kPageSize - keySize - 8;
  const size_t tail = keySize - 8;
  auto slot = [&](size_t i) -> const unsigned char* {
    const size_t o = getU16(p + 2 + 2 * i);
    return o < firstSlot || o > most ? nullptr : p + o;
  };
  const unsigned char* last = slot(0);
  if (!last) return false;
  for (size_t i = 1; i < count; ++i) {
    const unsigned char* s = slot(i);
    if (!s) return false;
    const unsigned char* ka = last + 8;
    const unsigned char* kb = s + 8;
    int order = 0;  // -1: last before s, 1: after, 0: the same key
    for (size_t w = 0; w < W && order == 0; ++w) {
      const size_t at = w + 1 < W ? 8 * w : tail;
      uint64_t wa, wb;
      std::memcpy(&wa, ka + at, 8);
      std::memcpy(&wb, kb + at, 8);
      if (wa != wb) order = __builtin_bswap64(wa) < __builtin_bswap64(wb) ? -1 : 1;
    }
    if (order > 0 || (order == 0 && getU32(last + 4) >= getU32(s + 4))) return false;
    last = s;
  }
  return true;
}

// slotsAscend() for a key of `keySize` bytes; nullopt when it has no form for it (a short key, a
// long one, a big-endian processor).
std::optional<bool> slotsAscendOf(const unsigned char* p, size_t count, size_t keySize, size_t firstSlot) {
  if (std::endian::native != std::endian::little || keySize < 8 || keySize + 8 > kPageSize) return std::nullopt;
  switch ((keySize + 7) / 8) {
    case 1: return slotsAscend<1>(p, count, keySize, firstSlot);
    case 2: return slotsAscend<2>(p, count, keySize, firstSlot);
    case 3: return slotsAscend<3>(p, count, keySize, firstSlot);
    case 4: return slotsAscend<4>(p, count, keySize, firstSlot);
    default: return std::nullopt;
  }
}

// The order of the first `n` bytes of `a` and of `b` (-1, 0 or 1, as their bytes compare): eight
// bytes at a time, as one number each; the last eight of a length that is no whole number of words
// overlapping the word before (equal there); a length of four to seven as its first and its last
// four in the same way.
[[gnu::always_inline]] inline int compareBytes(const char* a, const char* b, size_t n) {
  size_t i = 0;
  if (std::endian::native == std::endian::little) {
    auto differ = [&](size_t at) {
      uint64_t wa, wb;
      std::memcpy(&wa, a + at, 8);
      std::memcpy(&wb, b + at, 8);
      return wa == wb ? 0 : __builtin_bswap64(wa) < __builtin_bswap64(wb) ? -1 : 1;
    };
    auto differ4 = [&](size_t at) {
      uint32_t wa, wb;
      std::memcpy(&wa, a + at, 4);
      std::memcpy(&wb, b + at, 4);
      return wa == wb ? 0 : __builtin_bswap32(wa) < __builtin_bswap32(wb) ? -1 : 1;
    };
    for (; i + 8 <= n; i += 8)
      if (const int c = differ(i)) return c;
    if (i == n) return 0;
    if (n >= 8) return differ(n - 8);
    if (n >= 4) {
      if (const int c = differ4(0)) return c;
      return differ4(n - 4);
    }
  }
  const int c = std::memcmp(a + i, b + i, n - i);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// compareEntry() of an entry's key (`keySize` bytes) cut to the length of `key` and its record
// number with (`key`, `recno`): as a seek steers by a prefix.
[[gnu::always_inline]] inline int compareCut(const char* entryKey, uint32_t entryRecno, size_t keySize, std::string_view key, uint32_t recno) {
  if (const int c = compareBytes(entryKey, key.data(), std::min(key.size(), keySize))) return c;
  if (key.size() > keySize) return -1;  // the whole key a prefix of the longer one
  return entryRecno < recno ? -1 : (entryRecno > recno ? 1 : 0);
}

// The pages a walk has met, so that one met again (a cycle: damage) is told: a bit for each page
// of a file of up to kBitPages pages, a set for any other offset.
class PagesMet {
 public:
  // True the first time `offset` is met.
  bool first(uint32_t offset) {
    if (offset % kPageSize == 0 && offset / kPageSize < kBitPages) {
      const size_t page = offset / kPageSize;
      if (page / 64 >= bits_.size()) bits_.resize(std::max(page / 64 + 1, 2 * bits_.size()));
      const uint64_t bit = uint64_t{1} << (page % 64);
      if (bits_[page / 64] & bit) return false;
      bits_[page / 64] |= bit;
      return true;
    }
    return others_.insert(offset).second;
  }

 private:
  static constexpr size_t kBitPages = size_t{1} << 22;
  std::vector<uint64_t> bits_;
  std::unordered_set<uint32_t> others_;
};

}  // namespace

template <class B>
void Index::checkRawOrder(const unsigned char* p, size_t count, const B& bounds, uint32_t offset) {
  if (count == 0) return;
  const size_t ks = keySize();
  const size_t firstSlot = 2 + 2 * (size_t{store_.header().maxKeys} + 1);
  auto slot = [&](size_t i) {
    const size_t o = getU16(p + 2 + 2 * i);
    if (o < firstSlot || o + ks + 8 > kPageSize) damaged(path());
    return p + o;
  };
  auto key = [&](const unsigned char* s) { return std::string_view(reinterpret_cast<const char*>(s + 8), ks); };
  const unsigned char* first = slot(0);
  const unsigned char* last = first;
  InOrder* known = offset != 0 ? &inOrder_[(offset / kPageSize) % kInOrderSlots] : nullptr;
  if (known && known->offset == offset && known->generation == store_.generation()) {
    last = slot(count - 1);
  } else {
    if (const std::optional<bool> ascend = slotsAscendOf(p, count, ks, firstSlot)) {
      if (!*ascend) damaged(path());
      last = slot(count - 1);
    } else {
      for (size_t i = 1; i < count; ++i) {
        const unsigned char* s = slot(i);
        if (!entryBefore(last, s, ks)) damaged(path());
        last = s;
      }
    }
    if (known) *known = InOrder{store_.generation(), offset};
  }
  bounds.check(key(first), getU32(first + 4), key(last), getU32(last + 4), path());
}

std::string Index::normalize(std::string_view key) const {
  std::string k;
  appendNormalized(k, key);
  return k;
}

void Index::appendNormalized(std::string& out, std::string_view key) const {
  const size_t ks = keySize();
  out.append(key.substr(0, ks));
  out.append(ks - std::min(ks, key.size()), ' ');
}

// One walk from the root to a leaf. At each page, i is the first entry not "before" the target;
// the best answer seen so far is kept and a deeper page can only improve it, so the last candidate
// is the answer. Depth is bounded: a cycle in the pages ends as "damaged index". So does a page
// whose entries are out of order or outside the entries around it on the page above: a binary
// search there could pass the entry looked for.
std::optional<Entry> Index::descend(Bound bound, std::string_view key, uint32_t recno, Pages pages,
                                    const unsigned char** leaf) {
  const Found f = descendTo(bound, key, recno, pages, leaf);
  if (!f.has) return std::nullopt;
  return Entry{std::string(f.key), f.recno};
}

Index::Found Index::descendTo(Bound bound, std::string_view key, uint32_t recno, Pages pages,
                              const unsigned char** leaf, Found* before) {
  const size_t ks = keySize();
  if (leaf) *leaf = nullptr;
  const bool backward = bound == Bound::Before || bound == Bound::Last;
  Found best;
  walk_.generation = 0;
  // Where the answer lies in its leaf, for next() and previous() from it.
  auto remember = [&](uint32_t off, size_t at) {
    walk_.generation = store_.generation();
    walk_.leaf = off;
    walk_.i = at;
    walk_.entry.key.assign(best.key);
    walk_.entry.recno = best.recno;
  };
  BoundViews bounds;
  // The entry before the answer: on the leaf when it has one there, else the bound above the leaf.
  auto below = [&](Found onLeaf) {
    if (!before) return;
    if (onLeaf.has) *before = onLeaf;
    else *before = bounds.hasLow ? Found{true, bounds.low, bounds.lowRecno} : Found{};
  };
  uint32_t off = store_.header().root;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged(path());
    // A page the cache holds ready is taken from it at once, as page() would take it (the calls
    // below would each look it up again).
    const Node* held = store_.heldPage(off);
    if (!held) {
      if (const unsigned char* raw = store_.rawPage(off, pages == Pages::UpperDecoded)) {
        size_t at = 0;
        Found onLeaf;
        uint32_t child = descendRaw(raw, off, bound, key, recno, best, at, bounds, before ? &onLeaf : nullptr);
        if (child != 0) {
          off = child;
          continue;
        }
        below(onLeaf);
        if (best.has && at != SIZE_MAX) remember(off, at);
        if (leaf) *leaf = raw;
        return best;
      }
      if (store_.missing(off)) return Found{};  // an unlocked read that must take the lock
    }
    const Node& n = held ? *held : store_.page(off);
    // (a decoded page's own order was checked as it was decoded)
    if (n.count() > 0) bounds.check(n.key(0, ks), n.recno[0], n.key(n.count() - 1, ks), n.recno.back(), path());
    auto before = [&](size_t i) {
      if (bound == Bound::First) return false;
      if (bound == Bound::Last) return true;
      const int c = compareCut(n.key(i, ks).data(), n.recno[i], ks, key, recno);
      return bound == Bound::After ? c <= 0 : c < 0;
    };
    size_t lo = 0, hi = n.count();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (before(mid)) lo = mid + 1;
      else hi = mid;
    }
    bool here = backward ? lo > 0 : lo < n.count();
    if (here) {
      const size_t at = backward ? lo - 1 : lo;
      best = Found{true, n.key(at, ks), n.recno[at]};
    }
    if (n.leaf()) {
      below(lo > 0 ? Found{true, n.key(lo - 1, ks), n.recno[lo - 1]} : Found{});
      if (here) remember(off, backward ? lo - 1 : lo);
      return best;
    }
    bounds.narrow(lo, n.count(), [&](size_t j) { return std::pair(n.key(j, ks), n.recno[j]); });
    off = n.child[lo];
  }
}

bool Index::searchLeaf(const unsigned char* p, std::string_view key, uint32_t recno, std::optional<Entry>& e) const {
  const size_t ks = keySize();
  const size_t count = getU16(p);
  if (count < 2) return false;
  auto slot = [&](size_t i) { return p + getU16(p + 2 + 2 * i); };  // checked as the leaf was searched
  auto entryKey = [&](const unsigned char* s) { return std::string_view(reinterpret_cast<const char*>(s + 8), ks); };
  const unsigned char* first = slot(0);
  const unsigned char* last = slot(count - 1);
  if (compareEntry(entryKey(first), getU32(first + 4), key, recno) >= 0 ||
      compareEntry(key, recno, entryKey(last), getU32(last + 4)) > 0)
    return false;
  size_t lo = 1, hi = count - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const unsigned char* s = slot(mid);
    if (compareEntry(entryKey(s), getU32(s + 4), key, recno) < 0) lo = mid + 1;
    else hi = mid;
  }
  const unsigned char* s = slot(lo);
  e = Entry{std::string(entryKey(s)), getU32(s + 4)};
  return true;
}

// The same search as in descend(), on the page's bytes as the file holds them. Every slot is
// checked as the page codec would, and the entries in order within `bounds`; every child used too.
uint32_t Index::descendRaw(const unsigned char* p, uint32_t offset, Bound bound, std::string_view key, uint32_t recno,
                           Found& best, size_t& at, BoundViews& bounds, Found* leafBefore) {
  const size_t ks = keySize();
  const size_t maxKeys = store_.header().maxKeys;
  const size_t firstSlot = 2 + 2 * (maxKeys + 1);
  const bool backward = bound == Bound::Before || bound == Bound::Last;
  // The search visits a few slots spread over the page, each a cache miss of its own when the page
  // is cold: asking for the whole page at once lets those misses overlap.
  for (size_t line = 0; line < kPageSize; line += 64) __builtin_prefetch(p + line);
  const size_t count = getU16(p);
  if (count > maxKeys) damaged(path());
  checkRawOrder(p, count, bounds, offset);
  auto slot = [&](size_t i) {
    size_t o = getU16(p + 2 + 2 * i);
    if (o < firstSlot || o + ks + 8 > kPageSize) damaged(path());
    return p + o;
  };
  auto before = [&](size_t i) {
    if (bound == Bound::First) return false;
    if (bound == Bound::Last) return true;
    const unsigned char* s = slot(i);
    const int c = compareCut(reinterpret_cast<const char*>(s + 8), getU32(s + 4), ks, key, recno);
    return bound == Bound::After ? c <= 0 : c < 0;
  };
  size_t lo = 0, hi = count;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (before(mid)) lo = mid + 1;
    else hi = mid;
  }
  const bool leaf = getU32(slot(0)) == 0;
  bool here = backward ? lo > 0 : lo < count;
  at = SIZE_MAX;
  if (here) {
    at = backward ? lo - 1 : lo;
    const unsigned char* s = slot(at);
    if ((getU32(s) == 0) != leaf) damaged(path());
    best = Found{true, std::string_view(reinterpret_cast<const char*>(s + 8), ks), getU32(s + 4)};
  }
  if (leaf) {
    if (leafBefore && lo > 0) {
      const unsigned char* s = slot(lo - 1);
      *leafBefore = Found{true, std::string_view(reinterpret_cast<const char*>(s + 8), ks), getU32(s + 4)};
    }
    return 0;
  }
  uint32_t child = getU32(slot(lo));
  if (child == 0) damaged(path());  // an inner page with a leaf's slot
  bounds.narrow(lo, count, [&](size_t j) {
    const unsigned char* s = slot(j);
    return std::pair(std::string_view(reinterpret_cast<const char*>(s + 8), ks), getU32(s + 4));
  });
  return child;
}

std::optional<Entry> Index::seek(std::string_view prefix) {
  if (prefix.size() > keySize()) prefix = prefix.substr(0, keySize());
  return withRead(store_, [&]() -> std::optional<Entry> {
    Found f;
    if (const Gap* gap = knownGap(prefix)) {
      walk_ = gap->walk;
      if (gap->hasAfter) f = Found{true, gap->after, gap->afterRecno};
    } else {
      Found before;
      f = descendTo(Bound::AtLeast, prefix, 0, Pages::Raw, nullptr, &before);
      if (!store_.missed()) {  // (else not an answer: the read goes to the lock)
        Gap& g = gaps_[nextGap_++ % kGaps];
        g.generation = store_.generation();
        g.hasBefore = before.has;
        if (before.has) g.before.assign(before.key);
        g.hasAfter = f.has;
        if (f.has) {
          g.after.assign(f.key);
          g.afterRecno = f.recno;
        }
        g.walk = walk_;
      }
    }
    if (!f.has || f.key.substr(0, prefix.size()) != prefix) return std::nullopt;
    return Entry{std::string(f.key), f.recno};
  });
}

// A seek of `prefix` steers as one of the gap's would: every entry up to the one before the gap cut
// to the prefix's length lies before it, and the entry after the gap does not.
namespace {

// `key` cut to the length of `prefix` compared with it, as string_views compare.
[[gnu::always_inline]] inline int compareCutKey(std::string_view key, std::string_view prefix) {
  const size_t n = std::min(key.size(), prefix.size());
  if (const int c = compareBytes(key.data(), prefix.data(), n)) return c;
  return n < prefix.size() ? -1 : 0;
}

}  // namespace

const Index::Gap* Index::knownGap(std::string_view prefix) const {
  for (const Gap& g : gaps_) {
    if (g.generation != store_.generation()) continue;
    if (g.hasBefore && compareCutKey(g.before, prefix) >= 0) continue;
    if (g.hasAfter && compareCutKey(g.after, prefix) < 0) continue;
    return &g;
  }
  return nullptr;
}

void Index::recnosWithPrefix(std::string_view prefix, std::vector<uint32_t>& out) {
  recnosBetween(prefix, prefix, out);
}

void Index::recnosBetween(std::string_view low, std::string_view high, std::vector<uint32_t>& out) {
  if (low.size() > keySize()) low = low.substr(0, keySize());
  if (high.size() > keySize()) high = high.substr(0, keySize());
  withRead(store_, [&] { return walkRange(low, high, &out, nullptr); });
}

uint64_t Index::countBetween(std::string_view low, std::string_view high) {
  if (low.size() > keySize()) low = low.substr(0, keySize());
  if (high.size() > keySize()) high = high.substr(0, keySize());
  uint64_t n = 0;
  withRead(store_, [&] { return walkRange(low, high, nullptr, &n); });
  return n;
}

Index::Tally Index::tallyBetween(std::string_view low, std::string_view high) {
  if (low.size() > keySize()) low = low.substr(0, keySize());
  if (high.size() > keySize()) high = high.substr(0, keySize());
  Tally tally;
  withRead(store_, [&] { return walkRange(low, high, nullptr, nullptr, &tally); });
  return tally;
}

std::optional<std::pair<uint32_t, uint32_t>> Index::recnoSpan(std::string_view low, std::string_view high) {
  if (low.size() > keySize()) low = low.substr(0, keySize());
  if (high.size() > keySize()) high = high.substr(0, keySize());
  if (low == high && low.size() == keySize()) {
    // The entries of one key lie in record order: its first and its last tell.
    return withRead(store_, [&]() -> std::optional<std::pair<uint32_t, uint32_t>> {
      const std::optional<Entry> first = descend(Bound::AtLeast, low, 0);
      if (!first || first->key != low) return std::nullopt;
      const std::optional<Entry> last = descend(Bound::Before, low, UINT32_MAX);
      if (!last || last->key != low) return std::nullopt;
      return std::make_pair(first->recno, std::max(first->recno, last->recno));
    });
  }
  const Tally tally = tallyBetween(low, high);
  if (tally.count == 0) return std::nullopt;
  return std::make_pair(tally.least, tally.greatest);
}

// The range in order from its first entry: down from the root to it, remembering on each page the
// slot taken; then each leaf's entries, and on the way back up each page's entry after the child
// just left, then down the leftmost path of the next child. Pages are read as descendRaw() reads
// them: the file's bytes, each slot and child checked as it is used (or the cached page). The pages
// above the leaf are kept (copied when read from the file), so that going back up reads nothing.
bool Index::walkRange(std::string_view low, std::string_view high, std::vector<uint32_t>* out, uint64_t* counted,
                      Tally* tally) {
  if (out) out->clear();
  if (counted) *counted = 0;
  if (tally) *tally = Tally{};
  // One entry of the range met.
  auto take = [&](uint32_t recno) {
    if (out) {
      out->push_back(recno);
    } else if (tally) {
      tally->least = tally->count == 0 ? recno : std::min(tally->least, recno);
      tally->greatest = std::max(tally->greatest, recno);
      ++tally->count;
    } else {
      ++*counted;
    }
  };
  const size_t ks = keySize();
  const size_t maxKeys = store_.header().maxKeys;
  const size_t firstSlot = 2 + 2 * (maxKeys + 1);
  struct View {
    const unsigned char* raw = nullptr;
    const Node* node = nullptr;
    size_t count = 0;
    bool leaf = true;
  };
  auto slot = [&](const View& v, size_t i) {
    const size_t o = getU16(v.raw + 2 + 2 * i);
    if (o < firstSlot || o + ks + 8 > kPageSize) damaged(path());
    return v.raw + o;
  };
  auto viewOf = [&](const unsigned char* raw, const Node* node) {
    if (node) return View{nullptr, node, node->count(), node->leaf()};
    View v{raw, nullptr, getU16(raw), true};
    if (v.count > maxKeys) damaged(path());
    v.leaf = getU32(slot(v, 0)) == 0;
    return v;
  };
  auto key = [&](const View& v, size_t i, uint32_t& recno) {
    if (!v.raw) {
      recno = v.node->recno[i];
      return v.node->key(i, ks).data();
    }
    const unsigned char* s = slot(v, i);
    if ((getU32(s) == 0) != v.leaf) damaged(path());
    recno = getU32(s + 4);
    return reinterpret_cast<const char*>(s + 8);
  };
  auto child = [&](const View& v, size_t i) {
    const uint32_t c = v.raw ? getU32(slot(v, i)) : v.node->child[i];
    if (c == 0) damaged(path());  // an inner page with a leaf's slot
    return c;
  };
  // (every entry from the first on has its first bytes at or after `low`)
  auto inRange = [&](const View& v, size_t i, uint32_t& recno) {
    return std::memcmp(key(v, i, recno), high.data(), high.size()) <= 0;
  };
  struct Frame {
    size_t i;             // the child being walked
    std::string bytes;    // the page as read from the file, or
    const Node* node;     // ... the cached page
    Bounds bounds;        // what the page's entries lie between
  };
  std::vector<Frame> stack;
  PagesMet seen;
  // The entries around child i of `v`, the page's own bounds `outer` narrowed.
  auto childBounds = [&](const View& v, size_t i, Bounds outer) {
    uint32_t r = 0;
    outer.narrow(i, v.count, [&](size_t j) {
      const std::string_view k(key(v, j, r), ks);
      return std::pair(k, r);
    });
    return outer;
  };
  // Down from the page at `off` to a leaf, which `leaf` gets with the slot to start from (`first`:
  // the range's first, else the leftmost); the pages above it stacked. Each page is checked in
  // order and within `bounds` (the entries around it above). False when a page is missed.
  View leaf;
  size_t from = 0;
  auto down = [&](uint32_t off, bool first, Bounds bounds) {
    for (;;) {
      if (stack.size() >= static_cast<size_t>(kMaxDepth) || !seen.first(off)) damaged(path());
      const unsigned char* raw = store_.rawPage(off);
      const Node* node = nullptr;
      if (!raw) {
        if (store_.missing(off)) return false;
        node = &store_.page(off);
      }
      const View v = viewOf(raw, node);
      if (raw) {
        checkRawOrder(raw, v.count, bounds);
      } else if (v.count > 0) {  // (a decoded page's own order was checked as it was decoded)
        bounds.check(node->key(0, ks), node->recno[0], node->key(v.count - 1, ks), node->recno.back(), path());
      }
      size_t i = 0;
      if (first && !low.empty()) {  // an empty low bound starts at the leftmost key
        size_t hi = v.count;
        uint32_t recno;
        while (i < hi) {
          const size_t mid = (i + hi) / 2;
          if (std::memcmp(key(v, mid, recno), low.data(), low.size()) < 0) i = mid + 1;
          else hi = mid;
        }
      }
      if (v.leaf) {
        leaf = v;
        from = i;
        return true;
      }
      Bounds below = childBounds(v, i, bounds);
      stack.push_back({i, raw ? std::string(reinterpret_cast<const char*>(raw), kPageSize) : std::string(), node,
                       std::move(bounds)});
      bounds = std::move(below);
      off = child(v, i);
    }
  };
  if (!down(store_.header().root, true, Bounds{})) return false;
  uint32_t recno = 0;
  for (;;) {
    // Counting, a leaf whose last entry is in the range is counted whole (every entry from the
    // first leaf's on is at or after `low`); tallying, its entries are taken without their keys
    // compared.
    if ((counted || tally) && leaf.count > 0 && from == 0 && inRange(leaf, leaf.count - 1, recno)) {
      if (counted) {
        *counted += leaf.count;
      } else {
        for (size_t i = 0; i < leaf.count; ++i) {
          key(leaf, i, recno);
          take(recno);
        }
      }
      from = leaf.count;
    }
    for (size_t i = from; i < leaf.count; ++i) {
      if (!inRange(leaf, i, recno)) return true;
      take(recno);
    }
    // Up to the first page with an entry after the child just left: that entry, then down its next child.
    for (;;) {
      if (stack.empty()) return true;
      Frame& f = stack.back();
      const View v = viewOf(reinterpret_cast<const unsigned char*>(f.bytes.data()), f.node);
      if (f.i >= v.count) {
        stack.pop_back();
        continue;
      }
      if (!inRange(v, f.i, recno)) return true;
      take(recno);
      const uint32_t next = child(v, ++f.i);
      if (!down(next, false, childBounds(v, f.i, f.bounds))) return false;
      break;
    }
  }
}

int Index::reserve(uint32_t inserts) {
  if (inserts == 0) return 0;
  // A tree of one leaf with room for every insert changes that page in place, each change one of
  // one page: none is journalled, and the journal is not set aside (nor opened). The leaf is read
  // like any seek (its count as the tree has it now); no insert of another terminal can come
  // meanwhile, a table's appends being under its step's gate. More inserts than a page holds keys
  // need no look at it.
  bool onePage = false;
  if (store_.sizeWithUnwritten() <= 2 * kPageSize && store_.sizeWithUnwritten() != 0 &&
      inserts <= store_.header().maxKeys) {
    onePage = withRead(store_, [&] {
      if (store_.sizeWithUnwritten() > 2 * kPageSize) return false;
      if (store_.missing(store_.header().root)) return false;  // an unlocked read that must take the lock
      const Node& root = store_.page(store_.header().root);
      return root.leaf() && root.count() + inserts <= store_.header().maxKeys;
    });
  }
  inPlace_ = onePage ? inserts : 0;
  uint64_t size = 0;
  if (!store_.sizeOnDisk(size)) return errno ? errno : EIO;
  // A tree is no deeper than it has pages (the header aside; those an exclusive open holds in
  // memory counted): a file of a page or two needs no look at its depth.
  const uint64_t bytes = std::max(size, store_.sizeWithUnwritten());
  const uint64_t pages = bytes > kPageSize ? bytes / kPageSize - 1 : 0;
  uint64_t levels = std::max<uint64_t>(pages, 1);
  if (pages > kShallowPages) {
    // The tree's depth, read like any seek (without the index lock when the store allows it).
    levels = withRead(store_, [&]() -> uint64_t {
      uint64_t n = 1;
      for (uint32_t off = store_.header().root; n < 32; ++n) {
        if (store_.missing(off)) return 0;  // an unlocked read that must take the lock
        const Node& page = store_.page(off);
        if (page.leaf()) break;
        off = page.child[0];
      }
      return n;
    });
  }
  // The journal of the inserts as one change (all at once, or held back in a batch): every page
  // they may overwrite.
  return store_.reserve(size, inserts * (levels + 1), onePage ? 0 : inserts * (levels + 1));
}

std::optional<Entry> Index::first() {
  return withRead(store_, [&] { return descend(Bound::First, {}, 0); });
}

std::optional<Entry> Index::last() {
  return withRead(store_, [&] { return descend(Bound::Last, {}, 0); });
}

std::optional<Entry> Index::stepInLeaf(const Entry& from, int dir) {
  if (walk_.generation != store_.generation() || walk_.entry != from) return std::nullopt;
  const Node* held = store_.heldPage(walk_.leaf);
  if (!held && store_.missing(walk_.leaf)) return std::nullopt;
  const Node& n = held ? *held : store_.page(walk_.leaf);
  if (!n.leaf() || walk_.i >= n.count()) return std::nullopt;
  if (dir > 0 ? walk_.i + 1 >= n.count() : walk_.i == 0) return std::nullopt;  // the next is elsewhere
  walk_.i = dir > 0 ? walk_.i + 1 : walk_.i - 1;
  walk_.entry.key.assign(n.key(walk_.i, keySize()));
  walk_.entry.recno = n.recno[walk_.i];
  return walk_.entry;
}

std::optional<Entry> Index::next(const Entry& after) {
  std::string k = normalize(after.key);
  return withRead(store_, [&] {
    if (auto e = stepInLeaf(after, +1)) return e;
    return descend(Bound::After, k, after.recno);
  });
}

std::optional<Entry> Index::previous(const Entry& before) {
  std::string k = normalize(before.key);
  return withRead(store_, [&] {
    if (auto e = stepInLeaf(before, -1)) return e;
    return descend(Bound::Before, k, before.recno);
  });
}

bool Index::contains(std::string_view key, uint32_t recno) {
  std::string k = normalize(key);
  return withRead(store_, [&] {
    auto e = descend(Bound::AtLeast, k, recno);
    return e && e->recno == recno && e->key == k;
  });
}

std::vector<bool> Index::containsEach(std::string_view keys, const std::vector<uint32_t>& recnos,
                                      std::optional<Entry>* first) {
  const size_t ks = keySize();
  if (recnos.empty()) {
    if (first) *first = this->first();
    return {};
  }
  const std::vector<uint32_t> order = keyOrder(keys.data(), recnos, ks);
  return withRead(store_, [&] {
    std::vector<bool> found(recnos.size(), false);
    // The keys come in order, most of them to the leaf the one before came to: that leaf is
    // searched again, without the walk down to it, for a key it must hold if the tree does.
    const unsigned char* leaf = nullptr;
    std::optional<Entry> e;
    for (const uint32_t at : order) {
      const std::string_view key = keys.substr(static_cast<size_t>(at) * ks, ks);
      if (!leaf || !searchLeaf(leaf, key, recnos[at], e)) e = descend(Bound::AtLeast, key, recnos[at], Pages::UpperDecoded, &leaf);
      if (store_.missed()) break;  // an unlocked read that must take the lock
      found[at] = e && e->recno == recnos[at] && e->key == key;
    }
    if (first && !store_.missed()) *first = descend(Bound::First, {}, 0);
    return found;
  });
}

uint64_t Index::walkAll() { return countBetween({}, std::string(keySize(), '\xff')); }

std::optional<uint64_t> Index::checkedEntries() {
  if (const std::optional<uint32_t> counted = store_.countWithoutLock()) return *counted;
  const Header& h = store_.checkedHeader();
  if (h.unique) return std::nullopt;
  if (h.counted) return h.entries;
  const uint64_t n = walkAll();
  const uint16_t version = store_.header().version;
  if (n > UINT32_MAX) return n;
  // Kept in the header when nobody changed the tree since the count (a file that cannot be
  // written is counted again at its next open).
  store_.beginWrite();
  if (store_.header().counted || store_.header().version != version) {
    store_.abortWrite();
    return n;
  }
  try {
    store_.setEntries(static_cast<uint32_t>(n));
    store_.commitWrite();
  } catch (const rt::Error&) {
    store_.abortWrite();
  }
  return n;
}

void Index::insert(std::string_view key, uint32_t recno) {
  std::string k = normalize(key);
  store_.beginWrite();
  try {
    insertLocked(k, recno);
  } catch (...) {
    store_.abortWrite();
    throw;
  }
}

bool Index::remove(std::string_view key, uint32_t recno) {
  std::string k = normalize(key);
  store_.beginWrite();
  bool removed = false;
  try {
    removed = removeLocked(k, recno);
  } catch (...) {
    store_.abortWrite();
    throw;
  }
  return removed;
}

// Ends the write operation itself: commits a change, or abandons an operation that changed nothing.
void Index::insertLocked(const std::string& key, uint32_t recno) {
  if (addEntry(key, recno)) store_.commitWrite();
  else store_.abortWrite();
}

void Index::insertMany(std::vector<Entry> entries) {
  const size_t ks = keySize();
  std::string keys;
  keys.reserve(entries.size() * ks);
  std::vector<uint32_t> recnos;
  recnos.reserve(entries.size());
  for (const Entry& e : entries) {
    appendNormalized(keys, e.key);
    recnos.push_back(e.recno);
  }
  insertMany(keys, recnos);
}

void Index::insertMany(std::string_view keys, const std::vector<uint32_t>& recnos) {
  const size_t ks = keySize();
  if (recnos.empty()) return;
  // In key order every insert after the first finds its path in the cache, mostly in the same leaf.
  const std::vector<uint32_t> order = keyOrder(keys.data(), recnos, ks);
  store_.beginWrite();
  bool changed = false;
  try {
    const size_t maxKeys = store_.header().maxKeys;
    LeafHint hint;
    // The hint's leaf as this change holds it (modify()), while the hint stays on it: the cache
    // keeps a page in place until the change ends.
    uint32_t held = 0;
    Node* leaf = nullptr;
    for (const uint32_t at : order) {
      const std::string_view key = keys.substr(at * ks, ks);
      const uint32_t recno = recnos[at];
      // An entry after the last one inserted and before the entry bounding that one's leaf on the
      // right belongs to that leaf: with room there, it goes straight in.
      if (hint.leaf && (!hint.bounded || compareEntry(key, recno, hint.key, hint.recno) < 0)) {
        const Node& n = held == hint.leaf ? *leaf : store_.page(hint.leaf);
        if (n.leaf() && n.count() < maxKeys) {
          // Mostly after the leaf's last entry (an ascending run); else searched.
          size_t lo = n.count(), hi = n.count();
          if (lo > 0 && compareEntry(n.key(lo - 1, ks), n.recno[lo - 1], key, recno) > 0) lo = 0;
          while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (compareEntry(n.key(mid, ks), n.recno[mid], key, recno) <= 0) lo = mid + 1;
            else hi = mid;
          }
          if (lo > 0 && n.recno[lo - 1] == recno && n.key(lo - 1, ks) == key) continue;  // already there
          if (held != hint.leaf) {
            leaf = &store_.modify(hint.leaf);
            held = hint.leaf;
            leaf->recno.reserve(maxKeys);
            leaf->keys.reserve(maxKeys * ks);
            leaf->child.reserve(maxKeys + 1);
          }
          leaf->insertAt(lo, key, recno, 0, ks);
          store_.countEntries(1);
          changed = true;
          continue;
        }
      }
      held = 0;
      changed = addEntry(key, recno, &hint) || changed;
    }
  } catch (...) {
    store_.abortWrite();
    throw;
  }
  if (changed) store_.commitWrite();
  else store_.abortWrite();
}

// Adds the entry inside a write operation; false when it was there already (nothing changed).
// `hint`, when given, gets the leaf the entry went to and the entry bounding it on the right (no
// leaf when the insert split pages); the entries then come in key order, and a page split by one
// that went last in it keeps all but that one: the pages an ascending run fills stay full. So
// does a page split by an entry that went last in the tree (the record just appended, in an index
// whose keys grow with the records): half as many splits, each one a change of several pages.
bool Index::addEntry(std::string_view key, uint32_t recno, LeafHint* hint) {
  if (hint) {
    hint->leaf = 0;
    hint->bounded = false;
  }
  bool last = true;  // no entry of the tree after this one
  const size_t ks = keySize();
  const size_t maxKeys = store_.header().maxKeys;
  Path& path = descent_;
  path.clear();
  uint32_t off = store_.header().root;
  size_t i = 0;
  for (;;) {
    if (path.size() > static_cast<size_t>(kMaxDepth)) damaged(this->path());
    const Node& n = store_.page(off);
    size_t lo = 0, hi = n.count();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (compareEntry(n.key(mid, ks), n.recno[mid], key, recno) <= 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0 && n.recno[lo - 1] == recno && n.key(lo - 1, ks) == key) return false;  // already there
    i = lo;
    if (i < n.count()) last = false;
    if (n.leaf()) break;
    if (hint && i < n.count()) {
      hint->bounded = true;
      hint->key.assign(n.key(i, ks));
      hint->recno = n.recno[i];
    }
    path.emplace_back(off, i);
    off = n.child[i];
  }
  store_.modify(off).insertAt(i, key, recno, 0, ks);
  store_.countEntries(1);
  if (hint) hint->leaf = store_.page(off).count() > maxKeys ? 0 : off;
  // Split every page that overflows, from the leaf up; a split root makes a new root.
  size_t at = i;  // where the entry (then the separator above the split) went in the page
  while (store_.page(off).count() > maxKeys) {
    uint32_t rightOff = store_.allocate();
    Node& n = store_.modify(off);
    Node& right = store_.modify(rightOff);
    size_t mid = (hint || last) && at + 1 == n.count() && n.count() > 3 ? n.count() - 2 : n.count() / 2;
    if (hint) {  // many inserts: the new page takes the ones that follow, up to full
      right.recno.reserve(maxKeys + 1);
      right.keys.reserve((maxKeys + 1) * ks);
      right.child.reserve(maxKeys + 2);
    }
    right.recno.assign(n.recno.begin() + static_cast<long>(mid) + 1, n.recno.end());
    right.keys.assign(n.keys, (mid + 1) * ks);
    right.child.assign(n.child.begin() + static_cast<long>(mid) + 1, n.child.end());
    std::string& midKey = splitKey_;
    midKey.assign(n.key(mid, ks));
    uint32_t midRec = n.recno[mid];
    n.recno.resize(mid);
    n.keys.resize(mid * ks);
    n.child.resize(mid + 1);
    if (path.empty()) {
      uint32_t rootOff = store_.allocate();
      Node& root = store_.modify(rootOff);
      root.child = {off};
      root.insertAt(0, midKey, midRec, rightOff, ks);
      store_.setRoot(rootOff);
      break;
    }
    auto [parentOff, j] = path.back();
    path.pop_back();
    store_.modify(parentOff).insertAt(j, midKey, midRec, rightOff, ks);
    off = parentOff;
    at = j;
  }
  return true;
}

bool Index::removeLocked(const std::string& key, uint32_t recno) {
  const size_t ks = keySize();
  Path path;
  uint32_t off = store_.header().root;
  size_t i = 0;
  for (;;) {
    if (path.size() > static_cast<size_t>(kMaxDepth)) damaged(this->path());
    const Node& n = store_.page(off);
    size_t lo = 0, hi = n.count();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (compareEntry(n.key(mid, ks), n.recno[mid], key, recno) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < n.count() && n.recno[lo] == recno && n.key(lo, ks) == key) {
      i = lo;
      break;
    }
    if (n.leaf()) {
      store_.abortWrite();
      return false;
    }
    path.emplace_back(off, lo);
    off = n.child[lo];
  }
  if (store_.page(off).leaf()) {
    store_.modify(off).eraseAt(i, ks);
  } else {
    // An inner entry is replaced by its predecessor, the last entry of the rightmost leaf of its
    // left subtree, which is then removed from that leaf.
    path.emplace_back(off, i);
    uint32_t c = store_.page(off).child[i];
    for (;;) {
      if (path.size() > static_cast<size_t>(kMaxDepth)) damaged(this->path());
      const Node& cn = store_.page(c);
      if (cn.leaf()) break;
      path.emplace_back(c, cn.count());
      c = cn.child[cn.count()];
    }
    Node& leaf = store_.modify(c);
    if (leaf.count() == 0) damaged(this->path());
    size_t last = leaf.count() - 1;
    Node& inner = store_.modify(off);
    inner.recno[i] = leaf.recno[last];
    inner.keys.replace(i * ks, ks, leaf.key(last, ks));
    leaf.eraseAt(last, ks);
    off = c;
  }
  rebalance(path, off);
  store_.countEntries(-1);
  store_.commitWrite();
  return true;
}

// Restores the fill of page `off` after a removal: borrows an entry through the parent from a
// sibling that can spare one, else merges with a sibling and goes on with the parent. An emptied
// inner root hands the root to its only child.
void Index::rebalance(std::vector<std::pair<uint32_t, size_t>>& path, uint32_t off) {
  const size_t ks = keySize();
  const size_t maxKeys = store_.header().maxKeys;
  const size_t minFill = std::clamp<size_t>(store_.header().halfPage, 1, maxKeys / 2);
  for (;;) {
    const Node& n = store_.page(off);
    if (path.empty()) {
      if (n.count() == 0 && !n.leaf()) {
        store_.setRoot(n.child[0]);
        store_.release(off);
      }
      return;
    }
    if (n.count() >= minFill) return;
    auto [parentOff, j] = path.back();
    path.pop_back();
    const Node& parent = store_.page(parentOff);
    if (j > 0 && store_.page(parent.child[j - 1]).count() > minFill) {  // rotate right from the left sibling
      Node& p = store_.modify(parentOff);
      Node& left = store_.modify(p.child[j - 1]);
      Node& me = store_.modify(off);
      size_t last = left.count() - 1;
      me.recno.insert(me.recno.begin(), p.recno[j - 1]);
      me.keys.insert(0, p.key(j - 1, ks).data(), ks);
      me.child.insert(me.child.begin(), left.child.back());
      p.recno[j - 1] = left.recno[last];
      p.keys.replace((j - 1) * ks, ks, left.key(last, ks));
      left.recno.pop_back();
      left.keys.resize(last * ks);
      left.child.pop_back();
      return;
    }
    if (j < parent.count() && store_.page(parent.child[j + 1]).count() > minFill) {  // rotate left
      Node& p = store_.modify(parentOff);
      Node& right = store_.modify(p.child[j + 1]);
      Node& me = store_.modify(off);
      me.recno.push_back(p.recno[j]);
      me.keys.append(p.key(j, ks));
      me.child.push_back(right.child[0]);
      p.recno[j] = right.recno[0];
      p.keys.replace(j * ks, ks, right.key(0, ks));
      right.recno.erase(right.recno.begin());
      right.keys.erase(0, ks);
      right.child.erase(right.child.begin());
      return;
    }
    size_t sep;
    if (j > 0) sep = j - 1;
    else if (j < parent.count()) sep = j;
    else return;  // an inner page with a single child: valid, left as it is
    uint32_t leftOff = parent.child[sep], rightOff = parent.child[sep + 1];
    if (store_.page(leftOff).count() + 1 + store_.page(rightOff).count() > maxKeys) return;
    Node right = store_.page(rightOff);
    Node& p = store_.modify(parentOff);
    Node& left = store_.modify(leftOff);
    left.recno.push_back(p.recno[sep]);
    left.keys.append(p.key(sep, ks));
    left.recno.insert(left.recno.end(), right.recno.begin(), right.recno.end());
    left.keys += right.keys;
    left.child.insert(left.child.end(), right.child.begin(), right.child.end());
    p.eraseAt(sep, ks);
    store_.release(rightOff);
    off = parentOff;
  }
}

}  // namespace rt::ntx
