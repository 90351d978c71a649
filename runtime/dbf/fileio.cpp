// Whole reads at an offset; temporary files beside a table, renamed over it.
#include "runtime/dbf/fileio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

namespace {

// The directory to place a sibling file in: "." when the path has no slash, "/" for a file at the
// root, otherwise everything before the last slash, e.g. "/data/t.dbf" gives "/data".
std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

int createTempBeside(fs::FileSystem& files, const std::string& target, std::string* tempPath) {
  std::random_device rd;
  static const char* hex = "0123456789ABCDEF";
  // Only a name that is already taken (EEXIST) earns another try; any other failure ends the loop
  // at once, and so do 100 taken names, both ending in the throw below.
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint32_t r = rd();
    std::string name = "QB";
    // Six hex digits from the low 24 bits of one draw, lowest nibble first.
    for (int i = 0; i < 6; ++i) name += hex[(r >> (4 * i)) & 0xF];
    std::string path = dirOf(target) + "/" + name + ".$$$";
    int fd = files.createFile(path, O_RDWR | O_EXCL);
    if (fd >= 0) {
      *tempPath = path;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  throw Error(texts::kCreate, target, true);
}

bool readAllAt(int fd, char* out, size_t size, uint64_t offset) {
  while (size > 0) {
    // pread leaves the descriptor's offset alone. A short read moves on and reads the rest, an
    // interrupted call is retried, and zero (end of file) or an error gives false.
    ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

void commitTemp(fs::FileSystem& files, int tempFd, const std::string& tempPath, const std::string& target) {
  // Syncing before the rename means the target's name never points at data not yet on disk. The
  // directory sync's own result is not checked.
  if (!files.fileSync(tempFd) || !files.renameFile(tempPath, target)) {
    files.unlinkFile(tempPath);
    throw Error(texts::kWrite, target, true);
  }
  files.syncDirectoryOf(target);
}

}  // namespace rt::dbf
