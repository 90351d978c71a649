// Fitting a table's record count and its file's length to each other.
#include "runtime/dbf/fitcount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "runtime/dbf/fileio.h"
#include "runtime/dbf/format.h"
#include "runtime/fs/filelock.h"

namespace rt::dbf {

namespace {

// What the header says of the file's records, and the file's length.
struct Shape {
  uint64_t headerLength = 0;
  uint64_t recordLength = 0;
  uint64_t count = 0;
  uint64_t size = 0;
  bool shortOfRecords() const { return headerLength + count * recordLength > size; }
};

// False when the file cannot be read, or is not long enough for its header to say anything.
bool readShape(int fd, Shape& s, struct stat& st) {
  char h[12];
  if (!readAllAt(fd, h, sizeof h, 0) || ::fstat(fd, &st) != 0) return false;
  s.headerLength = static_cast<uint8_t>(h[8]) | static_cast<uint8_t>(h[9]) << 8;
  s.recordLength = static_cast<uint8_t>(h[10]) | static_cast<uint8_t>(h[11]) << 8;
  s.count = getCount(h + kCountOffset);
  s.size = static_cast<uint64_t>(st.st_size);
  return s.recordLength > 0 && s.size >= s.headerLength;
}

// The count brought down to the whole records the file holds, the end-of-file mark after the last
// counted one and nothing past it; synced when anything changed. False when a write failed.
bool fit(fs::FileSystem& files, int fd, const Shape& s) {
  uint64_t count = s.count;
  bool changed = false;
  if (s.shortOfRecords()) {
    count = (s.size - s.headerLength) / s.recordLength;
    char c[4];
    putCount(c, static_cast<uint32_t>(count));
    if (files.writeAt(fd, kCountOffset, c, sizeof c) != 0) return false;
    changed = true;
  }
  const uint64_t end = s.headerLength + count * s.recordLength;
  if (!changed && s.size == end + 1) return true;
  const char eof = '\x1a';
  if (files.writeAt(fd, end, &eof, 1) != 0 || files.setSize(fd, end + 1) != 0) return false;
  return files.dataSync(fd);
}

}  // namespace

void fitCountToFile(fs::FileSystem& files, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  Shape s;
  struct stat st {};
  if (readShape(fd, s, st)) fit(files, fd, s);
  ::close(fd);
}

bool fitShortAfterPowerCut(fs::FileSystem& files, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool whole = false;
  if (files.waitLock(fd, fs::kHeaderLock, 1, fs::LockKind::Write)) {
    Shape s;
    struct stat st {};
    if (readShape(fd, s, st) && S_ISREG(st.st_mode)) {
      // Whole seconds: a file changed in the boot's first second is not taken for an earlier one's.
      const std::time_t boot = files.bootTime();
      if (!s.shortOfRecords()) whole = true;
      else if (boot > 0 && st.st_mtim.tv_sec < boot) whole = fit(files, fd, s);
    }
    files.unlock(fd, fs::kHeaderLock, 1);
  }
  ::close(fd);
  return whole;
}

}  // namespace rt::dbf
