// A file of the data directory held open and read and written at offsets: what the journals
// beside the tables are written through. Every write is one call of the file system it was opened
// with; its locks are open-file-description locks (filelock.h).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/filelock.h"
#include "runtime/fs/filesystem.h"

namespace rt::fs {

class OpenFile {
 public:
  enum class Mode {
    Read,    // reading only; the file must exist
    Write,   // reading and writing; the file must exist
    Create,  // reading and writing; made empty when missing, and then durable in its directory
  };

  OpenFile() = default;
  // Closes the file, and with it every lock this open holds.
  ~OpenFile() { close(); }
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Opens `path` (closing what was open), its changes made through `files`, which must outlive the
  // open (the machine's own for an open that only reads or locks); false when it cannot, error()
  // telling why.
  bool open(const std::string& path, Mode mode, FileSystem& files = localDisk());
  bool isOpen() const { return fd_ >= 0; }
  // The descriptor, for a call that names this file beside another (FileSystem::sendToDisk); -1
  // when closed.
  int fd() const { return fd_; }
  void close();
  const std::string& path() const { return path_; }
  // The error number of the last call that failed.
  int error() const { return error_; }

  // At most `n` bytes from `offset` (to the end of the file by default); nullopt on a read error.
  std::optional<std::string> read(uint64_t offset = 0, size_t n = SIZE_MAX);
  // Writes `bytes` at `offset` in one call. 0, or the error: ENOSPC for a short write, or what
  // the file system failed it with.
  int write(uint64_t offset, std::string_view bytes);
  // Forces the written data to disk (FileSystem::dataSync). 0, or the error.
  int sync();
  // The same for a file that FileSystem::syncedSince() is never asked of (a journal, a table):
  // FileSystem::dataSyncUnasked.
  int syncUnasked();
  // Starts the written data towards the disk without waiting (FileSystem::startWriteback): a
  // hint, so that a sync after it waits for less.
  void startWriteback();
  // Sets aside the blocks of bytes [from, from + bytes) (FileSystem::reserveSpace). 0, or the error.
  int reserve(uint64_t from, uint64_t bytes);

  // The lock of `length` bytes (one by default) at `at`: one attempt, or waiting until granted
  // (false only on an error). A lock of several bytes is granted whole or not at all.
  bool tryLock(off_t at, LockKind kind, off_t length = 1);
  bool waitLock(off_t at, LockKind kind, off_t length = 1);
  // False when the system refused (the lock may then still be held).
  bool unlock(off_t at, off_t length = 1);

  // True while `path` still names the file this object has open (not erased or replaced since).
  bool stillAt(const std::string& path) const;

 private:
  FileSystem* files_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  // The open file's device and inode, read once (an open file's identity never changes).
  mutable bool known_ = false;
  mutable dev_t dev_ = 0;
  mutable ino_t ino_ = 0;
};

// Opens `path` for reading and writing through `files`, made empty when missing. A file made here
// is durable in its directory (FileSystem::syncDirectoryOf) before this returns, so that a step
// that writes it and syncs it may rely on finding it at its name after a power cut. The
// descriptor, or -1 with errno set; a file made whose directory could not be synced is erased
// again (the next attempt makes it anew).
int openOrCreateDurably(FileSystem& files, const std::string& path);

}  // namespace rt::fs
