// Maintenance of a table opened for exclusive use: zap empties it, pack removes the deleted
// records through a new file renamed over the old one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/dbf/fileio.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

void Table::zap() {
  if (!exclusive()) throw Error(texts::kExclusive, path_);
  tail_.clear();
  cacheCount_ = 0;
  blocks_.clear();
  unmap();
  if (diskCount_ == 0 && header_.recordCount == 0) {
    // Already empty (a work table emptied after every use): the file is left as it is, and
    // there is nothing to write or to force to disk. Emptied by this open, which holds the table
    // exclusively, and no record written since: known without a look at the file.
    if (emptiedHere_) return;
    struct stat st {};
    char last = 0;
    if (::fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) == header_.headerLength + 1ull &&
        readAllAt(fd_, &last, 1, header_.headerLength) && last == kEndOfFile) {
      emptiedHere_ = true;
      return;
    }
  }
  char eof = kEndOfFile;
  if (files_.writeAt(fd_, header_.headerLength, &eof, 1) != 0) throw Error(texts::kWrite, path_, true);
  writeCountToFile(0);
  diskCount_ = 0;
  if (files_.setSize(fd_, header_.headerLength + 1ull) != 0) throw Error(texts::kWrite, path_, true);
  changed_ = true;
  unsynced_ = true;
  emptiedHere_ = true;
}

void Table::pack() {
  if (!exclusive()) throw Error(texts::kExclusive, path_);
  emptiedHere_ = false;
  flushTail();
  const size_t rl = header_.recordLength;
  std::string head(header_.headerLength, '\0');
  if (!readAllAt(fd_, head.data(), head.size(), 0)) throw Error(texts::kRead, path_, true);

  std::string temp;
  int out = createTempBeside(files_, path_, &temp);
  struct stat st {};
  if (::fstat(fd_, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  auto fail = [&](const char* what) {
    ::close(out);
    files_.unlinkFile(temp);
    throw Error(what, path_, true);
  };
  uint32_t kept = 0;
  uint64_t outAt = header_.headerLength;
  const uint32_t perBlock = static_cast<uint32_t>(std::max<size_t>(1, (1 << 20) / rl));
  std::string block, packed;
  for (uint32_t first = 1; first <= diskCount_; first += perBlock) {
    uint32_t n = std::min(perBlock, diskCount_ - first + 1);
    block.resize(static_cast<size_t>(n) * rl);
    if (!readAllAt(fd_, block.data(), block.size(), recordOffset(first))) fail(texts::kRead);
    packed.clear();
    for (uint32_t i = 0; i < n; ++i) {
      const char* r = block.data() + static_cast<size_t>(i) * rl;
      if (r[0] == '*') continue;
      packed.append(r, rl);
      ++kept;
    }
    if (files_.writeAt(out, outAt, packed.data(), packed.size()) != 0) fail(texts::kWrite);
    outAt += packed.size();
  }
  char eof = kEndOfFile;
  if (!today_.empty()) putDate(&head[1], today_);
  putCount(&head[kCountOffset], kept);
  if (files_.writeAt(out, outAt, &eof, 1) != 0 || files_.writeAt(out, 0, head.data(), head.size()) != 0) fail(texts::kWrite);
  // The new file must be ours alone before anyone can find it under the table's name.
  if (!files_.tryLock(out, fs::kOpenLock, 1, fs::LockKind::Write)) fail(texts::kLock);
  try {
    commitTemp(files_, out, temp, path_);
  } catch (...) {
    ::close(out);
    throw;
  }
  unmap();
  ::close(fd_);
  fd_ = out;
  diskCount_ = kept;
  header_.recordCount = kept;
  cacheCount_ = 0;
  blocks_.clear();
  changed_ = false;
}

}  // namespace rt::dbf
