// Fitting a table's record count and its file's length to each other.
#include "runtime/dbf/fitcount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "runtime/dbf/fileio.h"
#include "runtime/dbf/format.h"
#include "runtime/fs/datasync.h"

namespace rt::dbf {

void fitCountToFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  char h[12];
  struct stat st {};
  if (readAllAt(fd, h, sizeof h, 0) && ::fstat(fd, &st) == 0) {
    const uint64_t headerLength = static_cast<uint8_t>(h[8]) | static_cast<uint8_t>(h[9]) << 8;
    const uint64_t recordLength = static_cast<uint8_t>(h[10]) | static_cast<uint8_t>(h[11]) << 8;
    uint64_t count = getCount(h + kCountOffset);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    bool fitted = true, changed = false;
    if (recordLength > 0 && size >= headerLength && headerLength + count * recordLength > size) {
      count = (size - headerLength) / recordLength;
      char c[4];
      putCount(c, static_cast<uint32_t>(count));
      fitted = writeAllAt(fd, c, sizeof c, kCountOffset);
      changed = true;
    }
    const uint64_t end = headerLength + count * recordLength;
    const char eof = '\x1a';
    if (fitted && (changed || size != end + 1) && writeAllAt(fd, &eof, 1, end) &&
        ::ftruncate(fd, static_cast<off_t>(end + 1)) == 0)
      fs::dataSync(fd);
  }
  ::close(fd);
}

}  // namespace rt::dbf
