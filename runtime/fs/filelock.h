// Locks shared by every terminal of the program on one data directory (each terminal is its own
// process, possibly on a network file system). They are open-file-description locks
// (fcntl F_OFD_SETLK): they work between processes, between two opens inside one process, over
// NFS, and closing one descriptor never drops the locks of another.
//
// Lock layout of a shared file (far beyond any real file size, so that data is never locked):
//   kOpenLock            1 byte   every open holds it: shared opens a read lock, exclusive opens
//                                 a write lock; erase and rename need the write lock, so they are
//                                 refused while anyone has the file open
//   kHeaderLock          1 byte   write lock while the header is rewritten and while a record
//                                 is appended (keeps the record count right between terminals);
//                                 a ticket store keeps it over its lines (Table::holdAppends())
//   kRecordLockBase + n  1 byte   write lock on record n (1-based) while a terminal changes it
//   kIndexLock           1 byte   (index files) write lock while a terminal updates the tree
//   kIndexMarkLock       1 byte   (index files) read lock of every open that wrote changes relying
//                                 on the header's unsynced mark (runtime/ntx/unsyncedmark.h): a mark
//                                 nobody holds was left by terminals that are gone
//   kGateBase + 0 … 12   1 byte   gates the program holds around a step that must not run at two
//                                 terminals at once (giving a ticket its serial, adding a new
//                                 sold-amount record)
//   kDrawLockBase + d    1 byte   (the winning-numbers table) a lock per draw, d the draw's day
//                                 and code (below 2^49): write while a terminal computes its
//                                 prizes, read while one pays or cancels a ticket of that draw
//
// Lock layout of a journal file beside the tables (store/journal.h):
//   kJournalWriteLock    1 byte   write lock of the terminal writing the journal, from its first
//                                 write until its step is whole: a journal still pending whose
//                                 byte is free was left by a terminal that stopped
//   kJournalFinishLock   1 byte   write lock of a terminal finishing such a journal
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt::fs {

constexpr off_t kOpenLock = 0x7FFFFFFF00000000LL;
constexpr off_t kHeaderLock = kOpenLock + 1;
constexpr off_t kIndexLock = kOpenLock + 2;
constexpr off_t kGateBase = kOpenLock + 3;
constexpr off_t kRecordLockBase = kOpenLock + 16;
constexpr off_t kIndexMarkLock = kOpenLock - 3;
constexpr off_t kJournalWriteLock = kOpenLock - 2;
constexpr off_t kJournalFinishLock = kOpenLock - 1;
constexpr off_t kDrawLockBase = static_cast<off_t>(1) << 62;
constexpr off_t kDrawLockSpan = static_cast<off_t>(1) << 49;
static_assert(kDrawLockBase + kDrawLockSpan < kJournalWriteLock, "the draw locks stay below the others");

enum class LockKind { Read, Write };

// Told when a waitLock has been waiting for about a second (`waiting` true) and again when that
// wait ends (`waiting` false); the terminal shows and clears its notice. Set per process.
using LockWaitNotice = std::function<void(bool waiting)>;
void setLockWaitNotice(LockWaitNotice notice);
LockWaitNotice lockWaitNotice();

// One attempt; true when granted.
bool tryLock(int fd, off_t offset, off_t length, LockKind kind);
// Waits until granted: attempts with a growing pause (1 ms up to 50 ms) for a second, then the
// notice is told and the kernel queues the request (F_OFD_SETLKW); false only on an error other
// than a conflict.
bool waitLock(int fd, off_t offset, off_t length, LockKind kind);
void unlock(int fd, off_t offset, off_t length);

// True when some open of `path` (another terminal, or another open in this one) holds its open
// lock. A missing file is not in use.
bool inUse(const std::string& path);
// Whether an open of the file other than `fd`'s (in this process or another) holds a lock on the
// bytes; false when it cannot be asked.
bool heldElsewhere(int fd, off_t offset, off_t length);

// Held while alive: the write open lock of a file kept for that purpose alone (made when missing,
// never opened through a link), which one holder at a time gets, in this process or in another.
// Released when destroyed or when the process ends, however it ends.
class FileClaim {
 public:
  // The claim on the file at `path`; nullptr when another holder has it (`taken` true) or the file
  // cannot be made or opened (`taken` false).
  static std::unique_ptr<FileClaim> take(const std::string& path, bool& taken);
  ~FileClaim();
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

 private:
  explicit FileClaim(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace rt::fs
