// One open DBF (dBase III) table file: its header and field list, records read and written by
// number, appends that keep the record count right between terminals, pack and zap.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/dbf/field.h"
#include "runtime/dbf/format.h"
#include "runtime/fs/diskspace.h"
#include "runtime/value/date.h"

namespace rt::dbf {

// Creates (or replaces) the table file at `path` with the fields of `layout` and no record.
// The file is written beside its target and renamed over it, so a failure leaves no half file.
// rt::Error when the layout is invalid or the file cannot be written. Written through `files`.
void createTable(const std::string& path, const Layout& layout, Date lastUpdate,
                 fs::FileSystem& files = fs::localDisk());

// How a table file is opened: shared with other opens, or alone (then records may be kept in
// memory between calls and written by flush()).
enum class Access { Shared, Exclusive };

// What an open does with a file that ends short of the records its header counts.
enum class ShortEnd {
  FitIfCut,  // fitted to the records it holds when a power cut left it so (fitShortAfterPowerCut),
             // else refused: the program's own tables
  Refuse,    // refused as damaged: a file from elsewhere (a diskette's), never written to on open
};

class Table {
 public:
  // Opens the table file at `path` and takes its open lock (shared: a read lock; exclusive: a
  // write lock). nullptr when the lock is refused because of another open. rt::Error when the
  // file is missing, unreadable or not a sound DBF table (one short of its records once
  // `shortEnd` is applied). Every change of the file, a store through its map included, is made
  // through `files`, which must outlive the table.
  static std::unique_ptr<Table> open(const std::string& path, Access access, ShortEnd shortEnd = ShortEnd::FitIfCut,
                                     fs::FileSystem& files = fs::localDisk());
  // The same shared, for reading only: the file opened read-only, so nothing of it is mapped for
  // the record count (read from the file at each count()); runs of records read with readRun().
  static std::unique_ptr<Table> openForReading(const std::string& path, ShortEnd shortEnd = ShortEnd::FitIfCut,
                                               fs::FileSystem& files = fs::localDisk());
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  // The file system the table's file is changed through.
  fs::FileSystem& files() const { return files_; }
  bool exclusive() const { return access_ == Access::Exclusive; }
  const Header& header() const { return header_; }
  const Layout& fields() const { return header_.fields; }
  // The number (1-based) of the first field named exactly `name`: for a name in upper case with no
  // spaces around it, as the program writes them; 0 when none is (the name may still be one
  // written otherwise: WorkArea::fieldIndex looks at every field then).
  int fieldNumber(const std::string& name) const {
    const auto it = fieldNumbers_.find(name);
    return it == fieldNumbers_.end() ? 0 : it->second;
  }
  // Byte offset of field `i` (0-based) inside a record; offset 0 is the deletion flag.
  size_t offsetOf(size_t i) const { return header_.offsets[i]; }
  size_t recordLength() const { return header_.recordLength; }

  // The number of records, deleted ones included. Shared: read from the file each call, so
  // appends of other terminals are seen. rt::Error when the file no longer holds them.
  uint32_t count();
  // Copies record `recno` (1..count) into `out` (recordLength bytes). rt::Error when unreadable.
  void read(uint32_t recno, char* out);
  // Copies record `recno` into `out` from the bytes the open read with the header (a shared open
  // keeps the records that read held whole, within the header's count, until
  // forgetOpenedRecords()), so that a first look at them right after the open reads nothing more;
  // false when they do not hold it.
  bool readAsOpened(uint32_t recno, char* out) const;
  void forgetOpenedRecords();
  // Copies records `first` … `first + n - 1` (all within 1..count) into `out` (n × recordLength
  // bytes): a shared open reads them from the file in one read (several threads may read runs of
  // one shared open at once), an exclusive one record by record. rt::Error when unreadable.
  void readRun(uint32_t first, uint32_t n, char* out);
  // Writes record `recno` (1..count) from `rec`. rt::Error when the write fails.
  void write(uint32_t recno, const char* rec);
  // Appends `rec` as a new last record and takes its record lock; returns its number, or 0 when
  // the new record could not be locked (nothing appended). Shared: under the header lock, so
  // appends of several terminals never overwrite each other.
  uint32_t append(const char* rec);
  // Appends the `n` records at `recs` (n × recordLength bytes) as new last records, in one write
  // under one hold of the header lock, and takes their record locks (unlockRecords releases them);
  // returns the first one's number, or 0 when they could not be locked (nothing appended). An
  // exclusive open appends them one by one.
  uint32_t appendRun(const char* recs, uint32_t n);
  // The same with the records' bytes in `recs` (n × recordLength), which the write may take over.
  uint32_t appendRun(std::string&& recs, uint32_t n);
  // Shared: keeps the header lock from the next append until releaseAppends() or flush(), so
  // that a run of appends of this terminal takes it once; other terminals' appends wait for the
  // end of the run. Nothing for an exclusive open.
  void holdAppends();
  void releaseAppends();
  // Shared: appends made while the caller holds a gate that every appender of the table holds
  // (store/gatedtables.h) take no header lock, the gate keeping the count right between terminals;
  // their new records still take their locks. The disk space for them is then set aside from the
  // place the next append writes at, found by the record count (no look at the file's size).
  // Until appendsUnderGate(false). Nothing for an exclusive open.
  void appendsUnderGate(bool on) { appendsGated_ = on && !exclusive(); }
  // Sets aside the disk space of `records` more records past the end of the file (records kept in
  // memory counted in), so that appending them cannot find the disk full. 0, or the error
  // (ENOSPC: the disk lacks the space).
  int reserve(uint32_t records);
  // Writes what memory still holds (appends, the record count) and, when `sync`, forces to disk
  // what this open wrote since its last sync (nothing when it wrote nothing).
  void flush(bool sync);
  // Starts writing to disk what this open wrote since its last sync, without waiting: a hint that
  // makes the next flush(true) quicker (call flush(false) first). Failures are ignored.
  void startWriteback();
  // Date written into the header when the table changes (defaults to the header's own).
  void setToday(Date today) { today_ = today; }

  // Record locks shared with every other open of the file. Exclusive opens need none and always
  // succeed. tryLock makes one attempt; waitLock waits until granted.
  bool tryLockRecord(uint32_t recno);
  bool waitLockRecord(uint32_t recno);
  void unlockRecord(uint32_t recno);
  // Releases the locks of records first … first + n - 1.
  void unlockRecords(uint32_t first, uint32_t n);

  // Removes every record. Exclusive only (rt::Error otherwise).
  void zap();
  // Removes the records marked deleted, keeping the others in their order: the packed table is
  // written to a new file, forced to disk and renamed over the old one, so an interruption
  // leaves the old table whole. Exclusive only (rt::Error otherwise).
  void pack();

 private:
  Table(fs::FileSystem& files, std::string path, int fd, Access access, Header header);
  static std::unique_ptr<Table> adopt(fs::FileSystem& files, const std::string& path, int fd, Access access,
                                      ShortEnd shortEnd);  // fd < 0: the open failed
  uint64_t recordOffset(uint32_t recno) const {
    return header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
  }
  uint32_t readCountFromFile();
  void keepOpenedRecords(std::string bytes);  // the open's read of the header and what followed
  void writeCountToFile(uint32_t count);
  void flushTail();
  void fillCache(uint32_t recno);

  std::string opened_;  // records 1 … openedCount_ as the open read them (see readAsOpened())
  uint32_t openedCount_ = 0;
  fs::FileSystem& files_;
  std::string path_;
  int fd_ = -1;
  fs::SpaceAhead spaceAhead_;  // disk space set aside past the end for appends
  void lockAppends();          // the header lock for an append (kept while held)
  void unlockAppends();
  bool holdAppends_ = false;   // appends keep the header lock (holdAppends())
  bool appendLocked_ = false;  // ... and it is held
  bool appendsGated_ = false;  // appends under a gate every appender holds (appendsUnderGate())
  Access access_;
  Header header_;
  std::unordered_map<std::string, int> fieldNumbers_;  // fieldNumber(): the names it can answer for
  Date today_;
  bool changed_ = false;          // something was written since the last flush
  bool unsynced_ = false;         // something was written since the last sync
  bool emptiedHere_ = false;      // zap() left the header and the end mark alone, no record written since
  Date dateOnDisk_;               // the update date this open last wrote into the header
  // Exclusive opens only: records appended but not yet written, from tailFirst_ on, and a
  // read-ahead window of records from cacheFirst_ on, filled only for reads in record order.
  uint32_t diskCount_ = 0;        // records the file holds
  std::string tail_;
  std::string cache_;
  uint32_t cacheFirst_ = 0;
  uint32_t cacheCount_ = 0;
  uint32_t lastRead_ = 0;         // the record read last, to tell reads in record order
  // Exclusive opens only: file blocks read for reads out of record order (index walks, seeks),
  // direct-mapped, so that a walk coming back near a record it met reads no file.
  struct Block {
    uint64_t number = UINT64_MAX;
    std::string bytes;
  };
  std::vector<Block> blocks_;
  bool readThroughBlocks(uint64_t offset, char* out, size_t len);
  void patchBlocks(uint64_t offset, const char* data, size_t len);
  // The file mapped, so that a record read is a copy, not a system call (shared opens, and
  // exclusive reads out of record order). The map reaches beyond the end of the file so that
  // appends come into it; only bytes below the size the file had when last looked at (mapLen_) are
  // read. Only zap and pack cut a table short or replace it: they drop the map first, and they need
  // an exclusive open, which cannot exist beside a shared one.
  // Shared opens on a local disk map it for writing too (countMap_), for the record count read at
  // every count() without a system call (the kernel keeps the map coherent with other terminals'
  // writes) and written at an append as one aligned store when more than its lowest byte changes
  // (see writeCountToFile()). Nothing else is written through it.
  char* map_ = nullptr;
  size_t mapLen_ = 0;
  size_t mapCap_ = 0;
  bool countMap_ = false;
  bool mapAtLeast(uint64_t end);  // the map reaches `end` bytes of the file as it is now
  void wroteUpTo(uint64_t end);   // this open's own write has just made the file reach `end` bytes
  bool readMapped(uint64_t offset, char* out, size_t len);
  char* countPlace() const { return countMap_ && map_ ? map_ : nullptr; }  // the header's bytes, mapped for writing
  void unmap();
};

// Bytes of table file an exclusive open keeps for reads out of record order: the environment
// variable QB_DBF_CACHE_KB, else 4096 (4 MB).
size_t tableCacheBytes();

}  // namespace rt::dbf
