// The file system as the program's files see it: every change the program makes to a file (a
// write, a store through a writable map, a new size, a reservation, a creation, an erasure, a
// rename), every sync, the locks a table or an index takes on its own file, and what the machine
// says of its boot and its clock. A table, an index, a journal, a
// work table, the file operations of the screens and the printer's files each write through the
// FileSystem they were opened with; the program hands them the machine's own (localDisk()), a
// test hands them one that records the changes, fails a write as a full disk would, or ends the
// process at a chosen change (tests/support/testdisk.h). Reads are no changes: they stay on the
// descriptor.
#pragma once
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "runtime/fs/filelock.h"

namespace rt::fs {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- Files and names
  // Opens `path` with `flags` (O_CREAT and O_CLOEXEC added), permissions `mode` less the process's
  // mask: a file that exists from then on, made empty when it did not exist before (or cut to
  // nothing with O_TRUNC). The descriptor, or -1 with errno set.
  virtual int createFile(const std::string& path, int flags, unsigned mode = 0666) = 0;
  // A file for scratch data that no other process finds, gone as soon as it is closed: unnamed in
  // the machine's scratch directory (TMPDIR when set, else /var/tmp, which is on disk where /tmp
  // may be held in memory, else /tmp), or named there and erased at once where the system cannot
  // make an unnamed file. The descriptor, or -1 with errno set; `dir` names the directory either
  // way.
  virtual int createScratchFile(std::string& dir) = 0;
  // Erases the name `path`. False (errno set) when it cannot.
  virtual bool unlinkFile(const std::string& path) = 0;
  // Renames `from` to `to`, replacing what `to` named. False (errno set) when it cannot.
  virtual bool renameFile(const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to` when `to` names nothing: refused atomically where the file system keeps
  // hard links, after a check elsewhere. False (errno EEXIST when `to` exists) when it cannot.
  virtual bool moveFile(const std::string& from, const std::string& to) = 0;

  // --- Writes (each 0, or the error number)
  // Writes all `size` bytes of `data` at `offset` of `fd` (through short writes and interrupted
  // calls); ENOSPC when a write makes no progress.
  virtual int writeAt(int fd, uint64_t offset, const char* data, size_t size) = 0;
  // The same for bytes the file holds already (a header field changed in place): such a write
  // takes no room on the disk, so it never fails for want of room.
  virtual int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) = 0;
  // Writes the bytes of `parts` (`count` of them) one after the other from `offset` of `fd`, as
  // writeAt() does one buffer, without gathering them first. `parts` is used up as the bytes go out.
  virtual int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) = 0;
  // Writes all `size` bytes at the file position of `fd` (the end of the file for a descriptor
  // opened O_APPEND).
  virtual int append(int fd, const char* data, size_t size) = 0;
  // Stores `size` bytes at `at`, the place of byte `offset` of `fd`'s file in a writable shared map
  // of it, as the page cache takes them: four bytes at an address aligned to four as one atomic
  // store (another terminal reading the map never meets them half written), else copied. Never
  // fails; the next sync tells whether they reached the disk.
  virtual void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size) = 0;
  // Stores `size` bytes the file holds already at `offset` (within its first pages) through a
  // writable shared map of them made for that, for a rewrite that a plain write could not store.
  virtual int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) = 0;
  // Sets the size of the file of `fd` (cutting it, or growing it with zero bytes).
  virtual int setSize(int fd, uint64_t size) = 0;
  // Reserves the blocks of bytes [from, from + bytes) of `fd`'s file without changing its size or
  // contents; ENOSPC when the disk lacks the space. `held` (when given) tells whether the blocks
  // are now the file's rather than merely counted free. Where the file system cannot reserve, the
  // free space is compared with `bytes` instead.
  virtual int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held = nullptr) = 0;
  // Whether a new file of `bytes` bytes fits on the file system of the directory `dir` now: 0, or
  // ENOSPC. A file system that cannot be asked counts as having room: the writes will tell.
  virtual int roomForNewFile(const std::string& dir, uint64_t bytes) = 0;

  // --- Durability
  // fdatasync(fd), retried when interrupted; false (errno set) on failure.
  virtual bool dataSync(int fd) = 0;
  // The same sync of a file that syncedSince() is never asked of (it is asked of index files
  // only: this is for a journal or a table), without telling it this sync: the machine's disk
  // then spares the look at the file that does. Unless a file system says otherwise, dataSync().
  virtual bool dataSyncUnasked(int fd) { return dataSync(fd); }
  // fsync(fd) (the data and the file's size and times); false (errno set) on failure.
  virtual bool fileSync(int fd) = 0;
  // Forces to disk the entry of the directory that holds `path` (a file just made there, or
  // renamed into it), so that a power cut cannot take the name away; false on failure.
  virtual bool syncDirectoryOf(const std::string& path) = 0;
  // Starts writing the file's changed pages to disk without waiting: a later dataSync(fd) then
  // waits for less. Only a hint, never a sync; a failure is ignored.
  virtual void startWriteback(int fd) = 0;
  // Sends the file's written pages to the disk and waits until the disk has taken them, without
  // forcing the disk's own cache: the next data sync of `syncedFd`, finished after this returns,
  // makes them durable with its own (the disk's cache emptied at its end holds them). True when
  // that holds and they were sent: both files on one local file system whose syncs empty the
  // disk's cache (ext4, XFS). False elsewhere (a network share, a file system that may end a sync
  // without it, two files on different file systems) or on failure: then only a sync of the file
  // itself makes them durable.
  virtual bool sendToDisk(int fd, int syncedFd) = 0;
  // The syncs begun so far through this file system (dataSync, fileSync), counted: taken after a
  // write, the moment to which syncedSince() compares.
  virtual uint64_t syncClock() = 0;
  // Whether a sync of the file open at `fd`, through any descriptor of it, began after the sync
  // clock read `clock` and succeeded: whatever was written to the file before that reading is on
  // disk. False when it cannot tell.
  virtual bool syncedSince(int fd, uint64_t clock) = 0;

  // --- Locks (the byte-range locks between terminals, filelock.h)
  // One attempt at the lock of `kind` on bytes [offset, offset + length) of `fd`'s open; true when
  // granted.
  virtual bool tryLock(int fd, off_t offset, off_t length, LockKind kind) = 0;
  // Waits until granted (as rt::fs::waitLock, with the terminal's notice); false only on an error
  // other than a conflict.
  virtual bool waitLock(int fd, off_t offset, off_t length, LockKind kind) = 0;
  virtual void unlock(int fd, off_t offset, off_t length) = 0;

  // Whether a table or an index opened shared through this file system may map its file (where
  // its filesystem keeps a map coherent): true for the machine's disk. False: every open reads and
  // writes its file with plain I/O and maps nothing, as on a network share or a read-only file.
  virtual bool mapsFiles() = 0;
  // Whether the file of `fd` lives on a file system known to show every terminal's writes to every
  // reader as they are made, on whatever machine (a local disk: rt::fs::onLocalFilesystem). False
  // for a network share, whose clients may serve a page from their own cache until a lock is taken:
  // there no read may skip the lock.
  virtual bool coherentFile(int fd) = 0;

  // --- The machine
  // The current boot's identity (Linux: /proc/sys/kernel/random/boot_id, without its line end);
  // "" when it cannot be read. A journal that records it tells, at the next start-up, whether the
  // machine went down since (what was only in the page cache is then lost).
  virtual std::string bootIdentity() = 0;
  // When the current boot began, in seconds since the epoch; 0 when it cannot be read. A file last
  // changed before it was last changed by a boot that is over.
  virtual std::time_t bootTime() = 0;
  // The coarse monotonic clock in nanoseconds (a few nanoseconds to read, a few milliseconds
  // fine): what bounds the time in which an index's header bytes seen equal are taken for no
  // change (runtime/ntx/sequencelock.h).
  virtual int64_t coarseNanos() = 0;
};

// The machine's own file system: what the program writes through.
FileSystem& localDisk();

// A file system that passes every call to another one: the base of one that watches or changes a
// few of them.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& base) : base_(base) {}
  FileSystem& base() const { return base_; }

  int createFile(const std::string& path, int flags, unsigned mode = 0666) override {
    return base_.createFile(path, flags, mode);
  }
  int createScratchFile(std::string& dir) override { return base_.createScratchFile(dir); }
  bool unlinkFile(const std::string& path) override { return base_.unlinkFile(path); }
  bool renameFile(const std::string& from, const std::string& to) override { return base_.renameFile(from, to); }
  bool moveFile(const std::string& from, const std::string& to) override { return base_.moveFile(from, to); }
  int writeAt(int fd, uint64_t offset, const char* data, size_t size) override {
    return base_.writeAt(fd, offset, data, size);
  }
  int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) override {
    return base_.rewriteAt(fd, offset, data, size);
  }
  int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) override {
    return base_.writeGatheredAt(fd, offset, parts, count);
  }
  int append(int fd, const char* data, size_t size) override { return base_.append(fd, data, size); }
  void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size) override {
    base_.storeMapped(fd, at, offset, data, size);
  }
  int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) override {
    return base_.rewriteMapped(fd, offset, data, size);
  }
  int setSize(int fd, uint64_t size) override { return base_.setSize(fd, size); }
  int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held = nullptr) override {
    return base_.reserveSpace(fd, from, bytes, held);
  }
  int roomForNewFile(const std::string& dir, uint64_t bytes) override { return base_.roomForNewFile(dir, bytes); }
  bool dataSync(int fd) override { return base_.dataSync(fd); }
  bool fileSync(int fd) override { return base_.fileSync(fd); }
  bool syncDirectoryOf(const std::string& path) override { return base_.syncDirectoryOf(path); }
  void startWriteback(int fd) override { base_.startWriteback(fd); }
  bool sendToDisk(int fd, int syncedFd) override { return base_.sendToDisk(fd, syncedFd); }
  uint64_t syncClock() override { return base_.syncClock(); }
  bool syncedSince(int fd, uint64_t clock) override { return base_.syncedSince(fd, clock); }
  std::string bootIdentity() override { return base_.bootIdentity(); }
  bool tryLock(int fd, off_t offset, off_t length, LockKind kind) override {
    return base_.tryLock(fd, offset, length, kind);
  }
  bool waitLock(int fd, off_t offset, off_t length, LockKind kind) override {
    return base_.waitLock(fd, offset, length, kind);
  }
  void unlock(int fd, off_t offset, off_t length) override { base_.unlock(fd, offset, length); }
  bool mapsFiles() override { return base_.mapsFiles(); }
  bool coherentFile(int fd) override { return base_.coherentFile(fd); }
  std::time_t bootTime() override { return base_.bootTime(); }
  int64_t coarseNanos() override { return base_.coarseNanos(); }

 private:
  FileSystem& base_;
};

// Another file system as it is, except that the tables and indexes opened through it map nothing
// and read their files with plain reads, as on a network share: for a job that opens many tables
// to read a few records of each, where mapping a file, faulting its pages in and taking the map
// down again cost more than the reads.
class MapsNothing : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  bool mapsFiles() override { return false; }
};

}  // namespace rt::fs
