// One NTX index file as a B-tree of (key, record number) entries: seeks, walks in key order,
// inserts and deletes, safe between terminals that share the file (see PageStore).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ntx/pagestore.h"

namespace rt::ntx {

struct Entry {
  std::string key;     // keySize bytes
  uint32_t recno = 0;
  bool operator==(const Entry&) const = default;
};

class Index {
 public:
  // Opens an existing index file; shared when other terminals may use it at the same time.
  // Throws rt::Error "cannot open index" or "damaged index". `fd` >= 0: the file already opened at
  // `path`, taken over (see FileView). The file is changed through `files`, which must outlive it.
  // At most `cachePages` decoded pages are kept unchanged in memory (PageCache).
  Index(const std::string& path, bool shared, PageAccess access = PageAccess::Mapped, int fd = -1,
        rt::fs::FileSystem& files = rt::fs::localDisk(), size_t cachePages = defaultCachePages());
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  const std::string& path() const { return store_.path(); }
  const std::string& keyText() const { return store_.header().keyText; }
  size_t keySize() const { return store_.header().keySize; }
  int decimals() const { return store_.header().decimals; }

  // Every movement below returns nullopt when there is no such entry and throws rt::Error
  // "damaged index" when the walk meets a page it cannot trust.
  // The first entry whose key begins with `prefix` (a prefix longer than the key is cut to it);
  // never the next greater key.
  std::optional<Entry> seek(std::string_view prefix);
  // The record numbers of every entry whose key begins with `prefix` (cut to the key size), in key
  // order, into `out`: the range walked page by page in one read of the tree, so that a change of
  // another terminal is in it whole or not at all. A page met twice is damage, as is a cycle.
  void recnosWithPrefix(std::string_view prefix, std::vector<uint32_t>& out);
  // The same for every entry whose key's first bytes lie from `low` to `high` (each compared on
  // its own length, cut to the key size).
  void recnosBetween(std::string_view low, std::string_view high, std::vector<uint32_t>& out);
  // The least and the greatest record number of those entries; nullopt when there is none. For
  // one whole key (`low` == `high`, the key size long) its first and its last entry tell, the
  // entries of a key lying in record order; any other range is tallied (tallyBetween()).
  std::optional<std::pair<uint32_t, uint32_t>> recnoSpan(std::string_view low, std::string_view high);
  // How many entries recnosBetween() would give, read as it reads them but with a leaf wholly in
  // the range counted from its entry count and its last entry alone.
  uint64_t countBetween(std::string_view low, std::string_view high);
  // How many entries recnosBetween() would give and the least and greatest of their record
  // numbers (0 and 0 when there is none), read as countBetween() reads them: every entry's record
  // number looked at, no record number kept.
  struct Tally {
    uint64_t count = 0;
    uint32_t least = 0, greatest = 0;
  };
  Tally tallyBetween(std::string_view low, std::string_view high);
  std::optional<Entry> first();
  std::optional<Entry> last();
  // The entry right after / before the position (key, recno); the position need not exist any
  // more (another terminal may have removed it).
  std::optional<Entry> next(const Entry& after);
  std::optional<Entry> previous(const Entry& before);
  // True when exactly (key, recno) is in the index.
  bool contains(std::string_view key, uint32_t recno);
  // For each entry (keys of the key size back to back in `keys`, with their record numbers), true
  // when exactly it is in the index: all of them looked up in one read of the tree (the tree as it
  // was at one instant), in key order, each upper page decoded once and kept, so that a look-up
  // meets in the cache the pages the ones before it read; the leaves, one or two a key, are searched
  // in their bytes. With `first`, the first entry of the index too,
  // in the same read (nullopt: an empty index), as first() gives it.
  std::vector<bool> containsEach(std::string_view keys, const std::vector<uint32_t>& recnos,
                                 std::optional<Entry>* first = nullptr);

  // The file looked at again (PageStore::checkedHeader(): ReplacedAtName, or rt::Error "foreign
  // index" for another key; without the index lock where PageStore::countWithoutLock() may), then
  // how many entries it holds: the count its header keeps, every
  // change of the tree keeping it; for a file whose header keeps none (written by another
  // program), counted in one walk and then kept there. nullopt for a unique index (another
  // program's: one entry per key), which holds no entry for some records.
  std::optional<uint64_t> checkedEntries();
  // Only the file looked at again, as checkedEntries() looks at it (PageStore::checkFile()).
  void checkFile() { store_.checkFile(); }
  // The looks at the file's name that follow made under `stamp` (FileView::lookUnder()).
  void lookUnder(const rt::fs::DirStamp* stamp) { store_.lookUnder(stamp); }
  // Every page of the tree read, in one read, and checked as a look-up checks the pages it reads
  // (entries in order, within the entries above them): "damaged index" for keys out of order
  // anywhere. Returns how many entries the tree holds.
  uint64_t walkAll();

  // Adds (key, recno); the key is blank-padded or cut to the key size. An entry already present
  // is left as it is. Throws rt::Error on damage or a write failure, leaving the tree as it was.
  void insert(std::string_view key, uint32_t recno);
  // Adds every entry (as insert does each) in one change under one hold of the index lock: other
  // terminals see all of them or none, and a stop halfway is rolled back from the index journal
  // like any change of several pages. Throws rt::Error on damage or a write failure, leaving the
  // tree as it was.
  void insertMany(std::vector<Entry> entries);
  // The same for keys of the key size each, back to back in `keys`, with their record numbers.
  void insertMany(std::string_view keys, const std::vector<uint32_t>& recnos);
  // Removes (key, recno); false when it is not there.
  bool remove(std::string_view key, uint32_t recno);

  // Changes held back and written at once (shared opens; see PageStore::beginBatch()): from the
  // first change after holdChanges() the index lock is held and nothing is written until
  // releaseChanges(), which writes them as one change (rt::Error as a change does). flush() and
  // sync() release them first.
  void holdChanges() { store_.beginBatch(); }
  void releaseChanges() { store_.endBatch(); }
  // Writes what an exclusive open buffered (shared opens write at every change).
  void flush() { store_.flush(); }
  // Forces what was written since the last sync to disk (nothing when nothing was written).
  void sync() { store_.sync(); }
  // An exclusive open of a file whose loss at a stop is harmless: never journalled nor forced to
  // disk from here on (PageStore::setScratch()).
  void setScratch() { store_.setScratch(); }
  // Writes what is buffered and starts it towards the disk without waiting (see sync()).
  void startWriteback() { store_.startWriteback(); }
  // Sets aside the disk space that `inserts` inserts may need: every one may split a page on each
  // level and add a root; and the journal of all of them as one change (insertMany(), or held
  // back by holdChanges()). The depth of a tree of at most kShallowPages pages is taken to be its
  // count of pages, unread. A tree of one leaf with room for every insert gets no journal (its
  // leaf read like a seek): each insert then changes that page alone. 0, or the error (ENOSPC).
  int reserve(uint32_t inserts);
  static constexpr uint64_t kShallowPages = 2;
  // Ahead of a change that gives the index `inserts` new entries, written once a step's journal is
  // on disk: when so many are likely to split a page (half a page of them or more), the header's
  // unsynced mark put on without waiting for the disk (PageStore::markAhead()). None when the
  // reservation just made for them found a tree of one leaf with room for them all: each insert
  // changes that page alone, which needs no mark (a change that turns out to need one puts it on
  // and forces it itself, before its first page). True when forceMarkAhead() is due before the
  // change.
  bool markAhead(uint32_t inserts) {
    const uint32_t inPlace = std::exchange(inPlace_, 0);
    return static_cast<uint64_t>(inserts) * 2 >= store_.header().maxKeys && inserts > inPlace && store_.markAhead();
  }
  void forceMarkAhead() { store_.forceUnsyncedMark(); }
  // The mark put on ahead sent to the disk, to be made durable by the sync of another file
  // (`syncedFd`) of the same file system (PageStore::sendUnsyncedMark()); then markAheadSynced()
  // once that sync succeeded.
  bool sendMarkAhead(int syncedFd) { return store_.sendUnsyncedMark(syncedFd); }
  void markAheadSynced() { store_.unsyncedMarkSynced(); }
  const PageStore& store() const { return store_; }
  // The reads of its page store counted into `reads` from now on (PageStore::countReads()).
  void countReads(PageReads* reads) { store_.countReads(reads); }

 private:
  enum class Bound { AtLeast, After, Before, First, Last };
  // How descend() takes the pages it meets that the cache lacks: searched in their bytes as the file
  // holds them, or the upper pages decoded (and kept in the cache) for look-ups that come back to
  // them, the leaves searched in their bytes.
  enum class Pages { Raw, UpperDecoded };
  // The entries a page must lie strictly between, from the entries of the pages above it on the
  // way down (none for the root): a page whose entries are out of order, or outside these, is
  // damage, so that no search is steered past an entry by keys written out of order.
  template <class Text>
  struct BoundsOf {
    bool hasLow = false, hasHigh = false;
    Text low, high;
    uint32_t lowRecno = 0, highRecno = 0;
    // For child i of a page of `count` entries whose entry j `at(j)` gives: the entries around it.
    template <class At>
    void narrow(size_t i, size_t count, At at);
    // "damaged index" when an entry lies on or outside a bound.
    void check(std::string_view firstKey, uint32_t firstRecno, std::string_view lastKey, uint32_t lastRecno,
               const std::string& subject) const;
  };
  // Copies: a walk over a range keeps them with the pages it goes back up to.
  using Bounds = BoundsOf<std::string>;
  // Views of the pages above: one walk down, whose pages (mapped, or decoded in the cache) stay
  // where they are while it lasts.
  using BoundViews = BoundsOf<std::string_view>;
  // The entries of the page bytes `p` (`count` of them, each slot checked as descendRaw() checks
  // it) strictly ascending and within `bounds`; "damaged index" else. With the page's `offset`
  // (not 0), a page found in order is remembered so (InOrder) and then only its first and last
  // entries are checked against `bounds` while the store's generation stays.
  template <class B>
  void checkRawOrder(const unsigned char* p, size_t count, const B& bounds, uint32_t offset = 0);
  // The best entry a walk down has met so far: a view of the page it lies on, which stays while
  // the walk's read lasts (leaf bytes read without the map: until the next page is read).
  struct Found {
    bool has = false;
    std::string_view key;
    uint32_t recno = 0;
  };
  // `leaf` (when given): the bytes of the leaf the walk ended in when it searched them undecoded,
  // else nullptr; they live as rawPage()'s do.
  std::optional<Entry> descend(Bound bound, std::string_view key, uint32_t recno, Pages pages = Pages::Raw,
                               const unsigned char** leaf = nullptr);
  // The same walk, its answer a view (Found). `before` (forward bounds): the entry right before the
  // answer in key order among the pages the walk read (on its leaf, or the bound above it), none
  // when the answer is the first entry of the tree.
  Found descendTo(Bound bound, std::string_view key, uint32_t recno, Pages pages, const unsigned char** leaf,
                  Found* before = nullptr);
  // The first entry at or after (`key`, `recno`) within the leaf bytes `p` that a descend() of this
  // read ended in (its slots and order checked there), when the entry looked for lies after the
  // leaf's first entry and not after its last: a walk from the root would come down to this leaf
  // again, through the pages it came through. False (nothing found) when it lies elsewhere.
  bool searchLeaf(const unsigned char* p, std::string_view key, uint32_t recno, std::optional<Entry>& e) const;
  // One step of descend() on the undecoded bytes of the page at `offset`: the best entry found
  // there into `best`, the child to go on with (0: the page is a leaf) returned; `at` gets the
  // entry's slot number. The bytes' entries are checked in order (checkRawOrder()) and within
  // `bounds`, which then get the child's. On a leaf, `leafBefore` (when given) gets the entry
  // before the one found there, when the leaf has one.
  uint32_t descendRaw(const unsigned char* p, uint32_t offset, Bound bound, std::string_view key, uint32_t recno,
                      Found& best, size_t& at, BoundViews& bounds, Found* leafBefore = nullptr);
  // A step from the last answer within its leaf, while the tree has not changed since.
  std::optional<Entry> stepInLeaf(const Entry& from, int dir);
  // One attempt of recnosBetween() (record numbers into `out`), of countBetween() (their number
  // into `counted`) or of tallyBetween() (into `tally`); false when a page could not be had without
  // the lock.
  bool walkRange(std::string_view low, std::string_view high, std::vector<uint32_t>* out, uint64_t* counted,
                 Tally* tally = nullptr);
  std::string normalize(std::string_view key) const;  // cut or padded with blanks to the key size
  void appendNormalized(std::string& out, std::string_view key) const;  // the same, added to `out`
  void insertLocked(const std::string& key, uint32_t recno);
  struct LeafHint {
    uint32_t leaf = 0;     // the leaf the last entry went to (0: none known)
    bool bounded = false;  // an entry of the tree follows that leaf's last one:
    std::string key;       // ... that entry
    uint32_t recno = 0;
  };
  bool addEntry(std::string_view key, uint32_t recno, LeafHint* hint = nullptr);
  bool removeLocked(const std::string& key, uint32_t recno);
  void rebalance(std::vector<std::pair<uint32_t, size_t>>& path, uint32_t off);

  PageStore store_;
  // The inserts the last reservation found room for in a tree of one leaf (reserve()), for the
  // mark ahead of them (markAhead(), which takes it); 0: none.
  uint32_t inPlace_ = 0;
  // Kept between inserts so that an insert allocates nothing for them: the path down the tree,
  // the entry a split moves up.
  std::vector<std::pair<uint32_t, size_t>> descent_;
  std::string splitKey_;
  // The pages whose bytes a look-up found in order, each at the store's generation it was found
  // at: while the generation stays, the bytes at that offset are the same ones (every change of
  // the file, ours or another terminal's seen in the header, moves it on; an unlocked read that
  // is not accepted does too), so that the look-ups that follow, which mostly pass through the
  // same upper pages, need not compare every entry of those again. A few, by page number.
  struct InOrder {
    uint64_t generation = 0;  // 0: none (a store's generations start at 1)
    uint32_t offset = 0;
  };
  static constexpr size_t kInOrderSlots = 64;
  InOrder inOrder_[kInOrderSlots];
  // Where the last answer was found in a leaf: next()/previous() from it stay in that leaf without
  // a walk from the root while the store's generation is the same.
  struct Walk {
    uint64_t generation = 0;
    uint32_t leaf = 0;
    size_t i = 0;
    Entry entry;
  } walk_;
  // What the last seeks found, each while the store's generation stays: no entry lies between the
  // entry before the one a seek came to and that one, so that a seek of any key between them
  // comes to the same entry, through the same pages (each checked as it was read). Seeks of the
  // same few keys (a lottery, its mode) by one step after another are answered from here.
  struct Gap {
    uint64_t generation = 0;  // 0: none
    bool hasBefore = false, hasAfter = false;
    std::string before, after;  // the keys of the entries around the gap
    uint32_t afterRecno = 0;
    Walk walk;  // walk_ as that seek left it
  };
  static constexpr size_t kGaps = 4;
  Gap gaps_[kGaps];
  size_t nextGap_ = 0;
  // The gap a seek of `prefix` (cut to the key size) falls into, when one is known; nullptr else.
  const Gap* knownGap(std::string_view prefix) const;
};

}  // namespace rt::ntx
