// The pages of one open NTX file: reading, caching, writing, allocating, and the lock that keeps
// several terminals' updates apart. The tree algorithms (index.h) work only through this class.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/ntx/node.h"

namespace rt::ntx {

class PageStore {
 public:
  // Opens `path` for reading and writing. Shared: other terminals may open and change the file
  // too, so every operation takes the index lock and re-reads the header. Exclusive: nobody else
  // has it open (the caller's table is exclusive); changes are buffered until flush().
  // Throws rt::Error "cannot open index" (missing, unreadable, or held exclusively elsewhere) or
  // "damaged index" (header or root page that cannot be trusted).
  PageStore(const std::string& path, bool shared);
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
  void beginWrite();
  void commitWrite();
  void abortWrite();

  // The page at `offset`, from the cache or the file. Throws "damaged index" for an offset that is
  // not a page of the file or a page that does not decode. The reference lives until the next
  // begin*() call.
  const Node& page(uint32_t offset);
  // The page for changing inside a write operation (remembered for undo, written at commit).
  Node& modify(uint32_t offset);
  // A new empty page (from the free list, else at the end of the file), ready for modify().
  uint32_t allocate();
  // Puts a page that the tree no longer uses on the free list.
  void release(uint32_t offset);
  // Sets the root page (inside a write operation).
  void setRoot(uint32_t offset);

  // Writes buffered pages and the header (exclusive mode; a no-op when nothing is pending).
  // Throws rt::Error "cannot write index" on an I/O failure.
  void flush();

 private:
  void refresh();                       // re-reads the header when shared; drops stale pages
  void readHeader();                    // header_ and fileSize_ from the file
  void writePages();                    // every dirty page, then the header
  void writeAt(uint64_t offset, const std::string& bytes);
  void lockIndex(bool write);
  void unlockIndex();
  void trimCache();

  std::string path_;
  bool shared_;
  int fd_ = -1;
  Header header_;
  std::string headerBytes_;             // bytes 2..11 (version, root, free) last seen
  uint64_t fileSize_ = 0;               // bytes in the file, pages allocated in memory included
  bool headerDirty_ = false;
  bool locked_ = false;
  std::unordered_map<uint32_t, Node> cache_;
  std::unordered_set<uint32_t> dirty_;
  // Undo log of the running write operation: the page as it was (nullopt: a page the operation added).
  // A few pages per operation: a vector searched from the end beats a hash table here.
  std::vector<std::pair<uint32_t, std::optional<Node>>> undo_;
  bool inUndo(uint32_t offset) const;
  Header undoHeader_;
  uint64_t undoFileSize_ = 0;
  bool undoHeaderDirty_ = false;
};

}  // namespace rt::ntx
