// Work tables written whole.
#include "runtime/dbf/worktable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include "runtime/dbf/fileio.h"
#include "runtime/dbf/format.h"
#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

size_t recordLengthOf(const Layout& layout) {
  size_t length = 1;
  for (const FieldDef& f : layout) length += static_cast<size_t>(f.length);
  return length;
}

namespace {

// A target that is an empty file nobody has open (the name a job took for its work table by
// creating the file) is written in place, under its open lock: a file renamed over it would be
// written out by the file system at once. A failed write leaves it empty again. False, with
// nothing done, for any other target.
bool writeIntoEmpty(fs::FileSystem& files, const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (!files.tryLock(fd, fs::kOpenLock, 1, fs::LockKind::Write) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != 0) {
    ::close(fd);
    return false;
  }
  const bool written = files.writeAt(fd, 0, bytes.data(), bytes.size()) == 0;
  if (!written) files.setSize(fd, 0);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) throw Error(texts::kWrite, path, true);
  return true;
}

}  // namespace

void writeWorkTable(const std::string& path, const Layout& layout, Date lastUpdate, std::string_view records,
                    fs::FileSystem& files) {
  validateLayout(layout);
  const size_t length = recordLengthOf(layout);
  if (records.size() % length != 0 || records.size() / length > UINT32_MAX) throw Error(texts::kWrite, path, true);
  if (fs::inUse(path)) throw Error(texts::kCreate, path, true);
  std::string bytes = encodeHeader(layout, lastUpdate, static_cast<uint32_t>(records.size() / length));
  bytes.reserve(bytes.size() + records.size() + 1);
  bytes += records;
  bytes += kEndOfFile;
  if (writeIntoEmpty(files, path, bytes)) return;
  std::string temp;
  const int fd = createTempBeside(files, path, &temp);
  const bool written = files.writeAt(fd, 0, bytes.data(), bytes.size()) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || !files.renameFile(temp, path)) {
    files.unlinkFile(temp);
    throw Error(texts::kWrite, path, true);
  }
}

}  // namespace rt::dbf
