// The pages of one open NTX file as the tree algorithms (index.h) see them: reading, changing,
// allocating, and the operation brackets that keep several terminals' updates apart (the index lock,
// the header looked at again, a change written whole or put back). The coordinator of the pieces:
// the file's bytes (fileview.h), the decoded pages (pagecache.h), the undo log of an operation
// (undolog.h), the journal of a change of several pages (journal.h) and the sequence lock over the
// header by which reads go without the index lock (sequencelock.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ntx/fileview.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/node.h"
#include "runtime/ntx/pagecache.h"
#include "runtime/ntx/sequencelock.h"
#include "runtime/ntx/undolog.h"
#include "runtime/ntx/unsyncedmark.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

// What a page store read, counted for whoever hands it one (PageStore::countReads()): a test or a
// benchmark that tells how many pages an operation costs.
struct PageReads {
  uint64_t pages = 0;              // pages read from the file (not found valid in the cache)
  uint64_t unlockedFromMap = 0;    // reads answered without the index lock that took pages or the
                                   // header from the map
  uint64_t unlockedFromCache = 0;  // reads answered without the index lock from cached pages alone
};

class PageStore {
 public:
  // Opens `path` for reading and writing. Shared: other terminals may open and change the file
  // too, so every operation takes the index lock and re-reads the header. Exclusive: nobody else
  // has it open (the caller's table is exclusive); changes are buffered until flush().
  // Throws rt::Error "cannot open index" (missing, unreadable, or held exclusively elsewhere) or
  // "damaged index" (header or root page that cannot be trusted); UntrustedAfterCut (a "damaged
  // index" too) when the header carries another boot's unsynced mark that nobody holds
  // (unsyncedmark.h), then or at a later look at the header.
  // `fd` >= 0: the file already opened at `path`, taken over (see FileView). The file and its
  // journal are changed through `files`, which must outlive the store. The store keeps at most
  // `cachePages` decoded pages unchanged (PageCache).
  PageStore(const std::string& path, bool shared, PageAccess access, int fd, rt::fs::FileSystem& files,
            size_t cachePages = defaultCachePages());
  // Flushes buffered changes (errors are swallowed: call flush() to see them) and closes; a store
  // that wrote changes under the unsynced mark forces the file to disk and takes the mark off.
  ~PageStore();
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  const std::string& path() const { return file_.path(); }
  rt::fs::FileSystem& files() const { return file_.files(); }
  const Header& header() const { return header_; }

  // The file looked at again under the index lock (shared) between operations: ReplacedAtName
  // when another file is at the name now; rt::Error kIndexForeign when the header no longer holds
  // the key it was opened with (another index copied over it; every later look at the header says
  // so too). Gives the header as it is now.
  const Header& checkedHeader();
  // The same look for a caller that needs only the file (not the header's count): where the
  // header's map shows every terminal's writes as they are made (or, without the map, where a read
  // of the header does: a local disk), the header unchanging, without another boot's mark and
  // with the key of the open, is compared there without the index lock and only the name is
  // looked at again; anything else (another key, a change under way, another boot's mark, a
  // network share) is looked at under the lock as checkedHeader() does, and throws as it does.
  void checkFile();
  // The looks at the file's name that follow made under `stamp` (FileView::lookUnder()).
  void lookUnder(const rt::fs::DirStamp* stamp) { file_.lookUnder(stamp); }
  // The count of entries checkedHeader() would give, looked at as checkFile() looks at the file:
  // where the header's map (or a read of the header) shows every terminal's writes as they are
  // made and the header is unmarked, without another boot's mark, with the key of the open and a
  // count of its version, the count is read there without the index lock (a read's count and
  // marks read again the same after it) and only the name is looked at again (ReplacedAtName).
  // Nothing when it cannot be read so (a unique index among them): the caller asks
  // checkedHeader(). The count may be that of just before a change ending meanwhile, never a
  // later one; the count of a file only grows while it lives.
  std::optional<uint32_t> countWithoutLock();
  // Inside a write operation: the count of entries the header keeps (Header::entries) moved by
  // `delta` (an entry added or removed); nothing for a file whose header keeps none.
  void countEntries(int delta) {
    if (!header_.counted) return;
    header_.entries = static_cast<uint32_t>(static_cast<int64_t>(header_.entries) + delta);
    headerDirty_ = true;
  }
  // Inside a write operation: the header given the count `entries` (Header::counted set).
  void setEntries(uint32_t entries) {
    header_.counted = true;
    header_.entries = entries;
    headerDirty_ = true;
  }
  // Operation brackets. Reads: beginRead() takes the shared index lock and drops the cached pages
  // when the header shows another terminal's change; endRead() releases. Writes: beginWrite() takes
  // the exclusive index lock and refreshes the same way; commitWrite() bumps the update counter and
  // (shared mode) writes the changed pages then the header; abortWrite() undoes the cached changes
  // of the operation and writes nothing. Both release the lock.
  void beginRead();
  void endRead();
  // A read without the index lock (shared), in the manner of a sequence lock: true when the header
  // shows no change under way. On a local disk the read may then use any page of the file through
  // the map, and takes a newer header too; finishUnlockedRead() then looks at the header again and
  // accepts the answer only when no change began meanwhile. Elsewhere (network shares) only cached
  // pages of a tree unchanged since this store last looked are used. page() throws NeedLock (and
  // a page it reads torn may make the walk throw "damaged index") when the attempt cannot go on;
  // the caller then reads again inside beginRead()/endRead().
  struct NeedLock {};
  bool beginUnlockedRead();
  // True when the attempt's answer is the tree's as it was at some instant since it began.
  bool finishUnlockedRead();
  // Ends the attempt; one that used the map and was not accepted forgets what it took from it.
  void endUnlockedRead();
  // Inside an unlocked read: true when page(offset) would throw NeedLock, and then the attempt is
  // marked failed (missed()), so that a caller can end it without the cost of an exception.
  bool missing(uint32_t offset);
  // The page at `offset` when the cache holds it as page() would hand it out at once (the file's
  // bytes as far as this store knows, or changed by it), made the most recently used as page()
  // makes it; nullptr else, with nothing done (rawPage(), missing() and page() then tell).
  const Node* heldPage(uint32_t offset);
  bool missed() const { return attempt_.outcome == Outcome::Missed; }
  void beginWrite();
  void commitWrite();
  void abortWrite();

  // A batch of changes (shared): from the first write operation after beginBatch() until
  // endBatch() the store holds the exclusive index lock, and its operations neither lock nor
  // write: their pages stay changed in the cache, reads use the cache, abortWrite() undoes only
  // its own operation. endBatch() writes every changed page and the header once, as one change
  // against the file as it was when the batch took the lock, and releases the lock; a batch that
  // changed nothing writes nothing. Meanwhile the file is as it was before the batch: another
  // terminal reading without the lock sees the tree of then, one that needs the lock waits. A
  // stop halfway leaves it so. flush() and sync() end a batch first; so does the destructor.
  // An exclusive store buffers its changes anyway: there a batch is nothing. endBatch() throws
  // rt::Error kIndexWrite ("cannot write index") as commitWrite() does, the file then put back as it was.
  void beginBatch();
  void endBatch();
  bool inBatch() const { return batch_.stage != BatchStage::None; }
  // Whether pages are read through maps of the file (PageAccess::Mapped), not in plain reads.
  bool mapped() const { return file_.mapped(); }

  // The page at `offset`, from the cache or the file. Throws "damaged index" for an offset that is
  // not a page of the file or a page that does not decode. The reference lives until the next
  // begin*() call.
  const Node& page(uint32_t offset);
  // The bytes of a page the cache does not hold, straight from the map of the file, so that a seek
  // can search them without decoding (and caching) the page; nullptr when the caller must use
  // page(). Throws "damaged index" for an offset that is not a page of the file. The bytes are
  // checked by nobody: the caller checks every count, slot and child it uses. Inside an unlocked
  // read they may be half-written: the read's end check (finishUnlockedRead()) tells. Without the
  // map they are read ahead and live until the next rawPage() or page() call, and nullptr comes
  // for an upper page too. `leafOnly`: nullptr for an upper page with the map too, so that it is
  // taken decoded (and kept in the cache) while leaves, seldom met twice, are searched in their
  // bytes.
  const unsigned char* rawPage(uint32_t offset, bool leafOnly = false);
  // The page for changing inside a write operation (remembered for undo, written at commit).
  Node& modify(uint32_t offset);
  // A new empty page (from the free list, else at the end of the file), ready for modify().
  uint32_t allocate();
  // Puts a page that the tree no longer uses on the free list.
  void release(uint32_t offset);
  // Sets the root page (inside a write operation).
  void setRoot(uint32_t offset);

  // Writes buffered pages and the header (exclusive mode; a no-op when nothing is pending).
  // Throws rt::Error kIndexWrite ("cannot write index") on an I/O failure.
  void flush();
  // Forces what this store wrote since its last sync to disk; nothing when it wrote nothing.
  void sync();
  // Writes what is buffered and starts writing to disk what this store wrote since its last sync,
  // without waiting: a hint that makes the next sync() quicker. Failures of the hint are ignored.
  void startWriteback();
  // Sets aside the disk space of `pages` new pages past the end of the file, `size` bytes long
  // now (sizeOnDisk()), and of a journal of `journalPages` pages (at most as many as the file
  // has; none: the journal is not opened). 0, or the error (ENOSPC: the disk lacks the space).
  int reserve(uint64_t size, uint64_t pages, uint64_t journalPages);
  // The file's size as the disk has it now. False (errno set) when it cannot be read.
  bool sizeOnDisk(uint64_t& size) const { return file_.size(size); }
  // The file's size as this store last saw it, the pages it holds in memory and has not written
  // yet (an exclusive open) included; 0 before its first look.
  uint64_t sizeWithUnwritten() const { return fileSize_; }
  // Ahead of a change of several pages that is coming (a step's keys, written after its journal
  // is on disk): the header's unsynced mark (unsyncedmark.h) put on under the index lock, its
  // lock held, and started towards the disk without waiting. True when forceUnsyncedMark() is due
  // before the change, which then finds the mark on disk and does not force it again. False when nothing is to
  // force: the mark on disk by this store already, a scratch file, a store inside an operation, or
  // a failure (the change then puts the mark itself, and meets the failure where it would have).
  // A mark put on ahead of a change that ends up overwriting one page only is taken off at the
  // close as after any change relying on it; so is one another terminal took off meanwhile put on
  // again by the change.
  bool markAhead();
  // The file forced to disk with the mark put on by markAhead(); false when the sync failed (the
  // change then forces it itself).
  bool forceUnsyncedMark();
  // Instead, ahead of a sync of another file (`syncedFd`, a step's journal beside the index): the
  // mark put on by markAhead() sent to the disk and waited for, not forced
  // (rt::fs::FileSystem::sendToDisk). True when that sync, once it has succeeded, makes the mark
  // durable: then unsyncedMarkSynced() tells the store so. False when the file system cannot have
  // it so (a network share, the other file on another file system) or the sending failed:
  // forceUnsyncedMark() is due as before.
  bool sendUnsyncedMark(int syncedFd);
  // After the sync of another file that followed sendUnsyncedMark() succeeded: the mark sent is on
  // disk, and the change finds it so.
  void unsyncedMarkSynced();
  // Exclusive opens of a file whose loss at a stop is harmless (a terminal's work table's index,
  // built anew whenever it is opened): from here on its changes are written in place without the
  // journal, and it is never forced to disk (sync() only writes). A stop may leave it torn.
  void setScratch() {
    if (!shared_) durability_ = Durability::Scratch;
  }

  // Changes whenever a page this store handed out may have changed (a write of ours, a change of
  // another terminal seen in the header): a position remembered at one generation is still the
  // tree's while the generation stays.
  uint64_t generation() const { return generation_; }
  size_t cachedPages() const { return cache_.size(); }
  // The reads from now on counted into `reads` (nullptr: not counted), which must outlive the
  // store or be taken back first.
  void countReads(PageReads* reads) { reads_ = reads; }

 private:
  // How many times an open follows a new file put at the name before its first lock, then refused
  // as busy ("cannot open index", retry offered).
  static constexpr int kReopenings = 8;
  bool rawLeaf(const unsigned char* p) const;
  void countRaw(uint32_t offset);
  // The index lock this store holds.
  enum class IndexLock { None, Read, Write };
  // Whether changes go through the journal and are forced to disk, or not (setScratch()).
  enum class Durability { Journalled, Scratch };
  // A batch: none; open, its first write operation not yet begun; holding the index lock since it.
  enum class BatchStage { None, Open, Holding };
  // An attempt to read without the index lock: where its pages may come from (None: no attempt),
  // and how it stands (a page it needs cannot be had without the lock: Missed; its end check
  // passed: Accepted).
  enum class Source { None, Cache, CacheAndMap };
  enum class Outcome { Open, Missed, Accepted };

  // What this store last saw of the header.
  struct HeaderSeen {
    std::string bytes;            // bytes 2..11 (version, root, free); empty: nothing trusted
    int64_t at = 0;               // when they were last found to match the cache (coarseNanos())
    bool sizeOlder = false;       // taken without the lock: the file's size known is older
    bool takeAgain = false;       // an unlocked read failed its check: take the header again
    bool killedWriterMark = false;  // the busy mark seen under the lock: its writer is gone
  };
  struct Attempt {
    Source source = Source::None;
    bool tookFromMap = false;     // pages or a newer header were taken from the map
    Outcome outcome = Outcome::Open;
    int64_t since = 0;            // when it began (coarseNanos())
  };
  // A batch (beginBatch()), with the header and file size the file had when it took the lock, and
  // the pages the running operation made dirty that were not dirty before it (an abort takes only
  // those back).
  struct Batch {
    BatchStage stage = BatchStage::None;
    Header header;
    uint64_t fileSize = 0;
    std::vector<uint32_t> newlyDirty;
  };

  // The header page for a look without the index lock: the map when it shows every terminal's
  // writes as they are made; without a map, read into `copy` (kPageSize bytes) on a file system
  // whose reads show them so (FileView::coherentFilesystem()). nullptr: the look takes the lock.
  const unsigned char* headerWithoutLock(unsigned char* copy) const;
  void renewSeen(const unsigned char* header);  // the last look renewed by an unmarked header read unchanged
  void refresh();                       // re-reads the header when shared; drops stale pages
  // Whether a header page holds the key the open found (the first look takes it as that).
  bool sameShape(const unsigned char* headerPage);
  void readHeader();                    // header_ and fileSize_ from the file
  // Every dirty page, then the header, as one change of the file whose header and size were
  // `oldHeader` and `oldFileSize` (shared; an exclusive store reads them back from the file).
  void writePages(const Header& oldHeader, uint64_t oldFileSize);
  void writeChange(const Header& old, uint64_t oldSize);  // writePages() for a change, failure put back
  void lockIndex(bool write);
  void lockFresh(bool write);           // lockIndex() then refresh()
  void unlockIndex();
  void rollBack();                      // undoes a change its writer left halfway (header marked), new version
  void putBackAfterFailedWrite();       // the same at once for our own change whose write failed
  void relyOnUnsyncedMark();            // the header's mark on disk before a change's pages (unsyncedmark.h)
  bool putUnsyncedMark();               // the mark on the header, under the lock; true: still to force
  void takeOffUnsyncedMark();           // at the close, the file forced to disk and the mark taken off
  void trimCache();
  void dropCache();
  void markDirty(uint32_t offset);
  bool inMap(uint32_t offset) const;
  const Node& pageFromMap(uint32_t offset, PageCache::Cached* cached);
  // The bytes of the page at `offset` from the map of the file or, without one, read ahead (those
  // read before another terminal's change was seen read again); nullptr: the caller reads them.
  const unsigned char* filePage(uint32_t offset);
  bool usable(const PageCache::Cached& c, uint32_t offset) const {
    return c.epoch == epoch_ || cache_.dirty(offset);
  }

  FileView file_;
  const bool shared_;
  Durability durability_ = Durability::Journalled;
  IndexLock lock_ = IndexLock::None;
  Header header_;
  bool headerDirty_ = false;            // header_ differs from the file's
  uint64_t fileSize_ = 0;               // bytes in the file, pages allocated in memory included
  HeaderSeen seen_;
  Attempt attempt_;
  Journal journal_;
  PageCache cache_;
  uint64_t epoch_ = 1;                  // bumped when another terminal changed the file
  uint64_t aheadEpoch_ = 0;             // the epoch of the pages the file view read ahead (plain reads)
  uint64_t generation_ = 1;
  PageReads* reads_ = nullptr;  // where the reads are counted, when anywhere
  uint32_t lastRaw_ = 0;        // the page rawPage() last handed out (a page searched again is no read)
  UndoLog undo_;
  Batch batch_;
  std::string durableMark_;             // the unsynced mark this store forced to disk itself (empty: none)
  std::string markToForce_;             // the mark put on by this store, not yet forced by it
  bool markSent_ = false;               // markToForce_ sent to the disk, durable at another sync
  bool wroteUnsynced_ = false;          // a change's journal went unsynced relying on the mark, or
                                        // the mark was put on ahead of one (taken off at the close)
  bool holdingMark_ = false;            // this store holds the mark's lock (rt::fs::kIndexMarkLock)
  std::string shape_;                   // header bytes kShapeAt..kShapeEnd as the open found them
  uint64_t sizeAtOpen_ = 0;             // the open's first look, under its lock: the file's size seen (0: none)
};

// The file at an index's name is not the one a store has open.
class ReplacedAtName : public rt::Error {
 public:
  explicit ReplacedAtName(const std::string& path) : rt::Error(rt::texts::kIndexReplaced, path) {}
};

}  // namespace rt::ntx
