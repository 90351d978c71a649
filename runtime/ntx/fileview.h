// The bytes of one open NTX file as the page store sees them: the descriptor with its open lock,
// the maps of the header page and of the whole file, the read-ahead buffer of a walk in file order,
// and the writes of pages and of the header through the file system it was opened with.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/fs/diskspace.h"
#include "runtime/fs/dirstamp.h"
#include "runtime/fs/filesystem.h"

namespace rt::ntx {

// How a store reads the file's pages. Mapped: through maps of the file (the header page and the
// whole file), for opens that live long and read all over the tree. ReadAhead: with reads into one
// buffer, several pages at a time while they come in file order, kept from one operation to the
// next only while the header shows nobody changed the tree (as cached pages are, see PageStore);
// no map to make and unmake, for a job that opens the index to walk one range once or to seek a
// few keys in it.
enum class PageAccess { Mapped, ReadAhead };

class FileView {
 public:
  // Opens `path` for reading and writing and takes its open lock (shared: a read lock that other
  // terminals share; else a write lock nobody else may hold). Throws rt::Error "cannot open index".
  // `fd` >= 0: the file already opened at `path` for reading and writing, taken over (closed here
  // when the open fails too) instead of opened again. Every change of the file is made through
  // `files`, which must outlive the view.
  FileView(const std::string& path, bool shared, PageAccess access, int fd, rt::fs::FileSystem& files);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  int fd() const { return fd_; }
  rt::fs::FileSystem& files() const { return files_; }
  const std::string& path() const { return path_; }
  // Whether the open file is still the one at its name: another terminal may have put a new file
  // there (an index built again) between this open and its first lock. Under a stamp of the
  // directory (lookUnder) that the name was last found at under, it is without a look at the name.
  // `sizeNow` (when given) gets the file's size when this look took the open file's identity (its
  // first), as that look saw it; else it is left as it is.
  bool atName(uint64_t* sizeNow = nullptr) const;
  // The stamp of the directory (rt::fs::KeptListing::stamp()) of a look made before the checks
  // that follow, until lookUnder(nullptr): a name found at its file under a stamp stays so while
  // later looks show the same one. `stamp` must outlive its use.
  void lookUnder(const rt::fs::DirStamp* stamp) { look_ = stamp; }
  // The open file let go (its maps, its buffer, its locks) and the file at the name opened in its
  // place, its open lock taken as the first open took it. Only before anything was written. Throws
  // as the constructor does.
  void reopenAtName();
  bool mapped() const { return access_ == PageAccess::Mapped; }

  // Shared opens: maps the header page for reading (see the definition); nothing for others.
  void mapHeader();
  // The header page mapped (nullptr: none), and whether the map shows every terminal's writes as
  // they happen (a local disk): only then may reads without the lock use it.
  const unsigned char* headMap() const { return headMap_; }
  bool coherent() const { return headMap_ && coherent_; }
  // Whether the file lives on a file system known to show every machine's writes to every reader
  // as they happen (FileSystem::coherentFile; asked once): elsewhere no read may skip the lock, as
  // only taking a lock makes a network share's client look past its cache.
  bool coherentFilesystem() const;
  // The header page as the file holds it now (kPageSize bytes into `buf`): from the map when there
  // is one, else read. False when unreadable.
  bool loadHeaderPage(unsigned char* buf) const;
  // Without the map: the header page read into `buf` with the pages after it (a few), which stay
  // in the read-ahead buffer; `size` gets the file's size when the read ended short of what it
  // asked (it took the whole file), else 0. False when the file holds no whole header page.
  bool loadHeaderAhead(unsigned char* buf, uint64_t& size);
  // `len` bytes at `offset` read whole into `buf`; false when the file ends first or a read fails.
  bool readFull(uint64_t offset, unsigned char* buf, size_t len) const;
  // The file's size now into `size`; false when it cannot be asked.
  bool size(uint64_t& size) const;

  // The page at `offset` through the map of the whole file, the map grown or its reach looked at
  // again when the page lies past what was seen; nullptr when the file does not hold it (or cannot
  // be mapped: the caller reads it instead).
  const unsigned char* mappedPage(uint32_t offset);
  // The page at `offset` from the read-ahead buffer, read into it with the pages after it (more
  // each time while reads follow each other, the pages of the last read kept) when not there;
  // nullptr when the file, `fileSize` bytes long, does not hold it. The bytes live until the next
  // call.
  const unsigned char* bufferedPage(uint32_t offset, uint64_t fileSize);
  // The bytes of the whole-file map below `mapLen()`: the file's size when the map's reach was last
  // looked at. A page below it may be read from the map.
  const unsigned char* map() const { return fileMap_; }
  size_t mapLen() const { return fileMapLen_; }
  // The file was cut back: the map's reach is looked at again before it is used.
  void forgetMapReach() { fileMapLen_ = 0; }
  // Drops the read-ahead buffer (another terminal's change seen: it may be stale). A write of this
  // view drops it too.
  void dropReadAhead() {
    ahead_.clear();
    behind_.clear();
  }

  // Writes `bytes` at `offset`. The header page of a shared open on a local disk is rewritten in
  // place (it takes no room on the disk), and a rewrite the system refuses goes through a writable
  // map of the page, so that a change is never left marked (or a failed change put back only
  // halfway) for want of a header write; a failure to reach the disk is told by the next sync.
  // Throws rt::Error "cannot write index" (kIndexWrite) on a failure, an injected one included.
  void write(uint64_t offset, const std::string& bytes) { write(offset, bytes.data(), bytes.size()); }
  void write(uint64_t offset, const char* bytes, size_t n);
  // Pages of the file one after the other from `offset`, each kPageSize bytes, as one write,
  // without gathering them into one buffer. Throws as write() does.
  void writeRun(uint64_t offset, const std::vector<const std::string*>& pages);
  // Cuts the file to `size` bytes. 0, or the error.
  int setSize(uint64_t size);
  // Sets aside the disk space of `bytes` bytes past the end of the file, `size` bytes long now.
  int reserve(uint64_t size, uint64_t bytes) { return spaceAhead_.reserve(files_, fd_, size, bytes); }

  // Whether something was written since the last sync().
  bool unsynced() const { return unsynced_; }
  // Whether the file is on disk as this view last wrote it: everything written through it forced
  // to disk since (by its sync() or by a sync of the file through any other descriptor), and
  // `header` (its header page as read now, under the index lock) the last one it wrote, so that
  // no other open changed the file since (every change writes a header of a new version).
  bool onDiskAsWritten(const unsigned char* header) const;
  // Forces what was written to disk; false on failure (the writes then count as unsynced still).
  bool sync();
  // Starts writing to disk what was written, without waiting (a hint; failures ignored).
  void startWriteback();

 private:
  void unmapFile();

  void openAndLock();

  rt::fs::FileSystem& files_;
  std::string path_;
  bool shared_;
  PageAccess access_;
  int fd_ = -1;
  // The open file's device and inode, read once per open (an open file's identity never changes).
  mutable bool heldKnown_ = false;
  mutable uint64_t heldDev_ = 0, heldIno_ = 0;
  const rt::fs::DirStamp* look_ = nullptr;  // the stamp the checks are made under, if any
  mutable uint64_t foundUnder_ = 0;         // the stamp id the name was last found at the file under
  rt::fs::SpaceAhead spaceAhead_;  // disk space set aside past the end for appends
  // Shared opens: the file's first page mapped read-only, so that telling whether another terminal
  // changed the tree is a compare in memory, not a read. The header page is never cut off the file.
  const unsigned char* headMap_ = nullptr;
  bool coherent_ = false;
  mutable int coherentFilesystem_ = -1;  // not yet asked
  // The whole file mapped read-only, so that reading a page the cache lacks, or checking a cached
  // page against the file after another terminal's change, is a copy or a compare in memory. The
  // map reaches beyond the end of the file; only bytes below the size the file had when last looked
  // at (fileMapLen_) are read. The file is only ever cut back to a size a reader never went past
  // under its lock (a rolled-back change's added pages), and then fileMapLen_ is looked at again.
  const unsigned char* fileMap_ = nullptr;
  size_t fileMapLen_ = 0;
  size_t fileMapCap_ = 0;
  // Bytes read ahead, grown without filling what a read is about to overwrite.
  class AheadBytes {
   public:
    bool empty() const { return len_ == 0; }
    size_t size() const { return len_; }
    char* data() { return bytes_.get(); }
    void clear() { len_ = 0; }
    // `n` bytes held, the first of them kept as they were, the others left for a read to fill.
    void resize(size_t n) {
      if (n > cap_) {
        std::unique_ptr<char[]> more = std::make_unique_for_overwrite<char[]>(n);
        if (len_ > 0) std::memcpy(more.get(), bytes_.get(), std::min(len_, n));
        bytes_ = std::move(more);
        cap_ = n;
      }
      len_ = n;
    }

   private:
    std::unique_ptr<char[]> bytes_;
    size_t len_ = 0, cap_ = 0;
  };
  AheadBytes ahead_;       // the last read's file bytes, from aheadAt_ on (empty: none held)
  uint64_t aheadAt_ = 0;
  size_t aheadSize_ = 0;   // bytes the next read takes: grows while reads follow each other
  AheadBytes behind_;      // the read before it, when the last one followed it: from behindAt_ on
  uint64_t behindAt_ = 0;
  bool unsynced_ = false;  // written since the last sync
  uint64_t writtenAt_ = 0;  // the file system's sync clock after the last write (FileSystem::syncClock)
  std::string lastHeader_;  // the header page as this view last wrote it (empty: none, or a write failed)
};

}  // namespace rt::ntx
