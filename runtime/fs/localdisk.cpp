// The machine's own file system: each change made with the system's calls.
#include "runtime/fs/filesystem.h"

#include "runtime/fs/bootid.h"
#include "runtime/fs/datasync.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/filechanges.h"

namespace rt::fs {
namespace {

class LocalDisk final : public FileSystem {
 public:
  int createFile(const std::string& path, int flags, unsigned mode) override {
    return rt::fs::createFile(path, flags, mode);
  }
  bool unlinkFile(const std::string& path) override { return rt::fs::unlinkFile(path); }
  bool renameFile(const std::string& from, const std::string& to) override { return rt::fs::renameFile(from, to); }
  bool moveFile(const std::string& from, const std::string& to) override { return rt::fs::moveFile(from, to); }
  int writeAt(int fd, uint64_t offset, const char* data, size_t size) override {
    return rt::fs::writeAt(fd, offset, data, size);
  }
  int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) override {
    return rt::fs::rewriteAt(fd, offset, data, size);
  }
  int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) override {
    return rt::fs::writeGatheredAt(fd, offset, parts, count);
  }
  int append(int fd, const char* data, size_t size) override { return rt::fs::append(fd, data, size); }
  void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size) override {
    rt::fs::storeMapped(fd, at, offset, data, size);
  }
  int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) override {
    return rt::fs::rewriteMapped(fd, offset, data, size);
  }
  int setSize(int fd, uint64_t size) override { return rt::fs::setSize(fd, size); }
  int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held) override {
    return rt::fs::reserveSpace(fd, from, bytes, held);
  }
  int roomForNewFile(const std::string& dir, uint64_t bytes) override { return rt::fs::roomForNewFile(dir, bytes); }
  bool dataSync(int fd) override { return rt::fs::dataSync(fd); }
  bool fileSync(int fd) override { return rt::fs::fileSync(fd); }
  bool syncDirectoryOf(const std::string& path) override { return rt::fs::syncDirectoryOf(path); }
  void startWriteback(int fd) override { rt::fs::startWriteback(fd); }
  std::string bootIdentity() override { return rt::fs::bootIdentity(); }
  std::time_t bootTime() override { return rt::fs::bootTime(); }
};

}  // namespace

FileSystem& localDisk() {
  static LocalDisk disk;
  return disk;
}

}  // namespace rt::fs
