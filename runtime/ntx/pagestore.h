// The pages of one open NTX file: reading, caching, writing, allocating, and the lock that keeps
// several terminals' updates apart. The tree algorithms (index.h) work only through this class.
#pragma once
#include <sys/uio.h>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/fs/diskspace.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/node.h"

namespace rt::ntx {

// Decoded pages each open index keeps, the least recently used dropped first. The default comes
// from the environment variable QB_NTX_CACHE_KB (kilobytes of index file per open index, at least
// 16), else 16384 (16 MB). Tests and benchmarks may set it; it applies to stores opened afterwards.
size_t pageCacheLimit();
void setPageCacheLimit(size_t pages);

// While a shared change writes its pages, the header carries this mark at kBusyAt (bytes the
// format leaves zero): a reader without the lock then knows that pages may be half-written. The
// final header of every change comes without it; one left by a writer that was killed only sends
// such readers to the lock until the next change.
constexpr size_t kBusyAt = 1016;
constexpr char kBusyMark[4] = {'Q', 'B', 'W', '1'};

// Test hook: when set, the clock (nanoseconds) that bounds how long header bytes seen equal are
// taken for no change is read from it, so that a test can hold a whole try inside that time;
// empty in the program.
std::function<int64_t()>& versionClockHook();

// How a store reads the file's pages. Mapped: through maps of the file (the header page and the
// whole file), for opens that live long and read all over the tree. ReadAhead: with reads into one
// buffer, several pages at a time while they come in file order, kept only while the index lock
// is held; no map to make and unmake, for a job that opens the index to walk one range once.
enum class PageAccess { Mapped, ReadAhead };

class PageStore {
 public:
  // Opens `path` for reading and writing. Shared: other terminals may open and change the file
  // too, so every operation takes the index lock and re-reads the header. Exclusive: nobody else
  // has it open (the caller's table is exclusive); changes are buffered until flush().
  // Throws rt::Error "cannot open index" (missing, unreadable, or held exclusively elsewhere) or
  // "damaged index" (header or root page that cannot be trusted).
  PageStore(const std::string& path, bool shared, PageAccess access = PageAccess::Mapped);
  // Flushes buffered changes (errors are swallowed: call flush() to see them) and closes.
  ~PageStore();
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  const std::string& path() const { return path_; }
  const Header& header() const { return header_; }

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
  bool missed() const { return missed_; }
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
  bool inBatch() const { return batch_; }

  // The page at `offset`, from the cache or the file. Throws "damaged index" for an offset that is
  // not a page of the file or a page that does not decode. The reference lives until the next
  // begin*() call.
  const Node& page(uint32_t offset);
  // The bytes of a page the cache does not hold, straight from the map of the file, so that a seek
  // can search them without decoding (and caching) the page; nullptr when the caller must use
  // page(). Throws "damaged index" for an offset that is not a page of the file. The bytes are
  // checked by nobody: the caller checks every count, slot and child it uses. Inside an unlocked
  // read they may be half-written: the read's end check (finishUnlockedRead()) tells.
  const unsigned char* rawPage(uint32_t offset);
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
  // Sets aside the disk space of `pages` new pages past the end of the file and of a journal of
  // `journalPages` pages (at most as many as the file has). 0, or the error (ENOSPC: the disk
  // lacks the space).
  int reserve(uint64_t pages, uint64_t journalPages);
  // Exclusive opens of a file whose loss at a stop is harmless (a terminal's work table's index,
  // built anew whenever it is opened): from here on its changes are written in place without the
  // journal, and it is never forced to disk (sync() only writes). A stop may leave it torn.
  void setScratch() { scratch_ = !shared_; }

  // Changes whenever a page this store handed out may have changed (a write of ours, a change of
  // another terminal seen in the header): a position remembered at one generation is still the
  // tree's while the generation stays.
  uint64_t generation() const { return generation_; }
  // Pages read from the file (not found valid in the cache), for tests and benchmarks.
  uint64_t pageReads() const { return pageReads_; }
  size_t cachedPages() const { return cache_.size(); }
  // Reads answered without the index lock that took pages or the header from the map (tests).
  uint64_t mappedUnlockedReads() const { return mappedUnlockedReads_; }

 private:
  void refresh();                       // re-reads the header when shared; drops stale pages
  void readHeader();                    // header_ and fileSize_ from the file
  // Every dirty page, then the header, as one change of the file whose header and size were
  // `oldHeader` and `oldFileSize` (shared; an exclusive store reads them back from the file).
  void writePages(const Header& oldHeader, uint64_t oldFileSize);
  void writeAt(uint64_t offset, const std::string& bytes);
  void writeRun(uint64_t offset, const std::vector<const std::string*>& pages);
  void lockIndex(bool write);
  void lockFresh(bool write);           // lockIndex() then refresh()
  void rollBack();                      // undoes a change its writer left halfway (header marked), new version
  void putBackAfterFailedWrite();       // the same at once for our own change whose write failed
  void unlockIndex();
  void trimCache();
  void mapHeader();
  // The header page as the file holds it now (kPageSize bytes into `buf`): from the map of the
  // file's first page when there is one (shared opens), else read. False when unreadable.
  bool loadHeaderPage(unsigned char* buf) const;

  std::string path_;
  bool shared_;
  int fd_ = -1;
  rt::fs::SpaceAhead spaceAhead_;      // disk space set aside past the end for appends
  Header header_;
  std::string headerBytes_;             // bytes 2..11 (version, root, free) last seen
  uint64_t fileSize_ = 0;               // bytes in the file, pages allocated in memory included
  bool headerDirty_ = false;
  bool locked_ = false;
  bool lockedWrite_ = false;
  bool unlocked_ = false;               // inside beginUnlockedRead()
  bool fromMap_ = false;                // ... and pages may be read from the map, checked at the end
  bool tookFromMap_ = false;            // ... and some were (or a newer header was taken)
  bool accepted_ = false;               // ... and finishUnlockedRead() accepted the answer
  bool missed_ = false;                 // ... and a page it needs cannot be had without the lock
  bool sizeStale_ = false;              // a header taken without the lock: fileSize_ is older
  bool recheck_ = false;                // an unlocked read failed its check: take the header again
  bool staleBusy_ = false;              // the busy mark was seen under the lock: a killed writer's
  bool waitUnmarked() const;
  int64_t unlockedSince_ = 0;           // when the attempt began (coarse monotonic clock, ns)
  int64_t lastLook_ = 0;                // when the header was last found to match the cache (same clock)
  // Shared opens: the file's first page mapped read-only, so that telling whether another terminal
  // changed the tree is a compare in memory, not a read (see mapHeader()); on a local disk
  // (headMapCoherent_) the map shows every terminal's writes as they happen, so that reads without
  // the lock may use it. The header page is never cut off the file.
  const unsigned char* headMap_ = nullptr;
  bool headMapCoherent_ = false;
  // The whole file mapped read-only, so that reading a page the cache lacks, or checking a cached
  // page against the file after another terminal's change, is a copy or a compare in memory. The
  // map reaches beyond the end of the file; only bytes below the size the file had when last looked
  // at (fileMapLen_) are read. The file is only ever cut back to a size a reader never went past
  // under its lock (a rolled-back change's added pages), and then fileMapLen_ is looked at again.
  const unsigned char* fileMap_ = nullptr;
  size_t fileMapLen_ = 0;
  size_t fileMapCap_ = 0;
  const unsigned char* mappedPage(uint32_t offset);  // nullptr: not in the map, read it instead
  // ReadAhead: the page from the buffer, read into it with the pages after it when not there;
  // nullptr when the file does not hold it. The bytes live until the next call.
  const unsigned char* bufferedPage(uint32_t offset);
  bool mapped_ = true;
  bool scratch_ = false;  // see setScratch()
  std::string ahead_;                   // file bytes from aheadAt_ on (empty: none held)
  uint64_t aheadAt_ = 0;
  size_t aheadSize_ = 0;                // bytes the next read takes: grows while reads follow each other
  void unmapFile();
  Journal journal_;
  // A cached page: decoded, the bytes it was decoded from (empty while changed and unwritten), the
  // epoch at which those bytes were last known to be the file's, and its place in the LRU list.
  struct Cached {
    Node node;
    std::string raw;
    uint64_t epoch = 0;
    std::list<uint32_t>::iterator use;
  };
  Cached& insertCached(uint32_t offset, Node node, std::string raw);
  bool inMap(uint32_t offset) const;
  const Node& pageFromMap(uint32_t offset, std::unordered_map<uint32_t, Cached>::iterator it);
  void touch(Cached& c);
  void dropCache();
  size_t limit_;
  uint64_t epoch_ = 1;                  // bumped when another terminal changed the file
  uint64_t generation_ = 1;
  uint64_t pageReads_ = 0;
  uint64_t mappedUnlockedReads_ = 0;
  bool unsynced_ = false;
  std::list<uint32_t> lru_;             // most recently used first
  std::unordered_map<uint32_t, Cached> cache_;
  std::unordered_set<uint32_t> dirty_;
  // Undo log of the running write operation: the page as it was (nullopt: a page the operation added).
  // A few pages per operation: a vector searched from the end beats a hash table here.
  std::vector<std::pair<uint32_t, std::optional<Node>>> undo_;
  bool inUndo(uint32_t offset) const;
  mutable std::unordered_set<uint32_t> undoSet_;  // the offsets of undo_, once it holds many
  Header undoHeader_;
  uint64_t undoFileSize_ = 0;
  bool undoHeaderDirty_ = false;
  // A batch (beginBatch()): open, and holding the index lock since its first write operation,
  // with the header and file size the file had then; the pages the running operation made dirty
  // that were not dirty before it (an abort takes only those back).
  bool batch_ = false;
  bool holding_ = false;
  Header batchHeader_;
  uint64_t batchFileSize_ = 0;
  std::vector<uint32_t> newlyDirty_;
  void markDirty(uint32_t offset);
  void writeChange(const Header& old, uint64_t oldSize);  // writePages() for a change, failure put back
};

}  // namespace rt::ntx
