// The file system the tests hand the program: the machine's own, with every change that succeeded
// told to a watcher in the order it happened (the power-cut tests record them, the kill tests end
// the process at one of them), writes and syncs failed as a full or broken disk would, the syncs
// and the lock requests of tables and indexes counted (countingdisk.h), and the machine's boot and
// clock told as a test wants them (a restart "after a power cut", a read held inside one tick of
// the clock).
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/filesystem.h"
#include "tests/support/countingdisk.h"

namespace qbtest {

enum class ChangeKind {
  Write,      // bytes written at an offset (`mapped`: stored through a writable map of the file)
  Size,       // the file's size set
  Sync,       // the file's data forced to disk
  Create,     // a file that exists from then on (made empty when it did not exist before)
  Unlink,     // a name erased
  Rename,     // a name moved (`to`)
  DirSync,    // the entries of the directory `path` forced to disk
  Sent,       // the file's data sent to the disk, made durable by the next sync of any file
};

struct FileChange {
  ChangeKind kind = ChangeKind::Write;
  std::string path;        // the file's absolute name (the source of a rename; DirSync: the directory)
  uint64_t offset = 0;     // Write: where the bytes went; Size: the new size
  std::string_view bytes;  // Write: what was written
  std::string to;          // Rename: the new name
  bool mapped = false;     // Write: stored through a map rather than written
};

class TestDisk : public CountingDisk {
 public:

  // Told after every change that succeeded, in the order they happened; empty: nobody watches.
  std::function<void(const FileChange&)> watch;
  // Asked before every write that takes room on the disk and every reservation: an error number
  // (ENOSPC, EIO) fails it as the disk would.
  std::function<int()> writeFault;
  // Asked with the descriptor before every sync: an error number fails it.
  std::function<int(int)> syncFault;
  // Told of the descriptor before every data sync.
  std::function<void(int)> beforeSync;
  // Told of the descriptor at every start of a write-back.
  std::function<void(int)> onWriteback;
  // The machine's boot as the program is to see it (nullopt: the machine's own).
  std::optional<std::string> boot;
  std::optional<std::time_t> bootBegan;
  // The coarse clock as the program is to read it (empty: the machine's own).
  std::function<int64_t()> clock;
  // True: the tables and indexes opened while it is map nothing and read with plain I/O, as on a
  // network share (an open keeps what it chose until it is closed).
  bool plainReads = false;
  // True: every file is taken for one on a network share, not known to show one machine's writes
  // to another's reads as they are made (FileSystem::coherentFile), so no read skips a lock.
  bool networkShare = false;

  int createFile(const std::string& path, int flags, unsigned mode = 0666) override {
    const int fd = base().createFile(path, flags, mode);
    if (fd >= 0 && watch) {
      tell(change(ChangeKind::Create, absolute(path)));
      if (flags & O_TRUNC) tell(change(ChangeKind::Size, nameOf(fd), 0));
    }
    return fd;
  }
  bool unlinkFile(const std::string& path) override {
    const bool done = base().unlinkFile(path);
    if (done && watch) tell(change(ChangeKind::Unlink, absolute(path)));
    return done;
  }
  bool renameFile(const std::string& from, const std::string& to) override {
    const bool done = base().renameFile(from, to);
    if (done && watch) tellRename(from, to);
    return done;
  }
  bool moveFile(const std::string& from, const std::string& to) override {
    const bool done = base().moveFile(from, to);
    if (done && watch) tellRename(from, to);
    return done;
  }
  int writeAt(int fd, uint64_t offset, const char* data, size_t size) override {
    if (const int fault = writeFault ? writeFault() : 0) return fault;
    return rewriteAt(fd, offset, data, size);
  }
  int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) override {
    const int err = base().rewriteAt(fd, offset, data, size);
    if (!err && watch) tellWrite(fd, offset, std::string_view(data, size), false);
    return err;
  }
  int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) override {
    if (const int fault = writeFault ? writeFault() : 0) return fault;
    std::string bytes;
    if (watch)
      for (size_t i = 0; i < count; ++i) bytes.append(static_cast<const char*>(parts[i].iov_base), parts[i].iov_len);
    const int err = base().writeGatheredAt(fd, offset, parts, count);
    if (!err && watch) tellWrite(fd, offset, bytes, false);
    return err;
  }
  int append(int fd, const char* data, size_t size) override {
    const int err = base().append(fd, data, size);
    if (!err && watch) {
      const off_t end = ::lseek(fd, 0, SEEK_CUR);
      tellWrite(fd, end >= static_cast<off_t>(size) ? static_cast<uint64_t>(end) - size : 0,
                std::string_view(data, size), false);
    }
    return err;
  }
  void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size) override {
    base().storeMapped(fd, at, offset, data, size);
    if (watch) tellWrite(fd, offset, std::string_view(data, size), true);
  }
  int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) override {
    const int err = base().rewriteMapped(fd, offset, data, size);
    if (!err && watch) tellWrite(fd, offset, std::string_view(data, size), true);
    return err;
  }
  int setSize(int fd, uint64_t size) override {
    const int err = base().setSize(fd, size);
    if (!err && watch) tell(change(ChangeKind::Size, nameOf(fd), size));
    return err;
  }
  int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held = nullptr) override {
    if (const int fault = writeFault ? writeFault() : 0) {
      if (held) *held = false;
      return fault;
    }
    return base().reserveSpace(fd, from, bytes, held);
  }
  int roomForNewFile(const std::string& dir, uint64_t bytes) override {
    if (const int fault = writeFault ? writeFault() : 0) return fault;
    return base().roomForNewFile(dir, bytes);
  }
  bool dataSync(int fd) override {
    countSync();
    if (beforeSync) beforeSync(fd);
    if (failSync(fd)) return false;
    const bool done = timedSync(fd);
    if (done && watch) tell(change(ChangeKind::Sync, nameOf(fd)));
    return done;
  }
  // Recorded, watched and failed as any other data sync.
  bool dataSyncUnasked(int fd) override { return dataSync(fd); }
  bool fileSync(int fd) override {
    if (failSync(fd)) return false;
    const bool done = base().fileSync(fd);
    if (done && watch) tell(change(ChangeKind::Sync, nameOf(fd)));
    return done;
  }
  bool syncDirectoryOf(const std::string& path) override {
    const bool done = base().syncDirectoryOf(path);
    if (done && watch) tell(change(ChangeKind::DirSync, std::filesystem::path(absolute(path)).parent_path().string()));
    return done;
  }
  void startWriteback(int fd) override {
    if (onWriteback) onWriteback(fd);
    base().startWriteback(fd);
  }
  bool sendToDisk(int fd, int syncedFd) override {
    if (networkShare || failSync(fd)) return false;
    const bool done = base().sendToDisk(fd, syncedFd);
    if (done && watch) tell(change(ChangeKind::Sent, nameOf(fd)));
    return done;
  }
  std::string bootIdentity() override { return boot ? *boot : base().bootIdentity(); }
  bool mapsFiles() override { return !plainReads && base().mapsFiles(); }
  bool coherentFile(int fd) override { return !networkShare && base().coherentFile(fd); }
  std::time_t bootTime() override { return bootBegan ? *bootBegan : base().bootTime(); }
  int64_t coarseNanos() override { return clock ? clock() : base().coarseNanos(); }

  // The file a descriptor was opened by, by its absolute name; "" when it cannot be told.
  static std::string nameOf(int fd) {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? std::string() : p.string();
  }

 private:
  static std::string absolute(const std::string& path) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    const auto real = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, ec);
    if (ec) return path;
    return (real / std::filesystem::path(path).filename()).string();
  }
  static FileChange change(ChangeKind kind, std::string path, uint64_t offset = 0) {
    FileChange c;
    c.kind = kind;
    c.path = std::move(path);
    c.offset = offset;
    return c;
  }
  void tell(FileChange c) {
    if (watch) watch(c);
  }
  void tellWrite(int fd, uint64_t offset, std::string_view bytes, bool mapped) {
    FileChange c = change(ChangeKind::Write, nameOf(fd), offset);
    c.bytes = bytes;
    c.mapped = mapped;
    tell(std::move(c));
  }
  void tellRename(const std::string& from, const std::string& to) {
    FileChange c = change(ChangeKind::Rename, absolute(from));
    c.to = absolute(to);
    tell(std::move(c));
  }
  bool failSync(int fd) {
    if (const int fault = syncFault ? syncFault(fd) : 0) {
      errno = fault;
      return true;
    }
    return false;
  }
};

// The test disk of this process: every harness hands it to its terminal unless told otherwise.
inline TestDisk& disk() {
  static TestDisk d;
  return d;
}

// While one lives, the tables and indexes opened through disk() map nothing (TestDisk::plainReads).
class PlainReads {
 public:
  PlainReads() { disk().plainReads = true; }
  ~PlainReads() { disk().plainReads = false; }
  PlainReads(const PlainReads&) = delete;
  PlainReads& operator=(const PlainReads&) = delete;
};

// While one lives, the files opened through disk() are taken for ones on a network share
// (TestDisk::networkShare).
class NetworkShare {
 public:
  NetworkShare() { disk().networkShare = true; }
  ~NetworkShare() { disk().networkShare = false; }
  NetworkShare(const NetworkShare&) = delete;
  NetworkShare& operator=(const NetworkShare&) = delete;
};

// While one lives, the coarse clock of disk() reads `now` (nanoseconds), moved only by the test.
struct HeldClock {
  HeldClock() { disk().clock = [this] { return now; }; }
  ~HeldClock() { disk().clock = nullptr; }
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;
  int64_t now = 1'000'000'000;
};

}  // namespace qbtest
