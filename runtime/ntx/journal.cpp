// The undo journal of an index file: written before a change of several pages, read back to roll
// such a change back when its writer stopped halfway.
//
// Layout: "QBNTXJ1\0", u64 file size, u32 page count, the header page, then per page u32 offset and
// the page's bytes, and last a u64 FNV-1a hash of everything before it (little-endian).
#include "runtime/ntx/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/fs/checksum.h"
#include "runtime/ntx/format.h"

namespace rt::ntx {

namespace {

constexpr char kMagic[8] = {'Q', 'B', 'N', 'T', 'X', 'J', '1', '\0'};

void putU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}
uint64_t getU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::string journalPath(const std::string& indexPath) {
  size_t slash = indexPath.rfind('/');
  size_t dot = indexPath.rfind('.');
  std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? indexPath.substr(0, dot)
                                                                                           : indexPath;
  return stem + ".NTJ";
}

}  // namespace

Journal::Journal(const std::string& indexPath, rt::fs::FileSystem& files)
    : files_(files), path_(journalPath(indexPath)) {}

bool Journal::discard(const std::string& indexPath, rt::fs::FileSystem& files) {
  const std::string path = journalPath(indexPath);
  return files.unlinkFile(path) || ::access(path.c_str(), F_OK) != 0;
}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

bool Journal::openFile(bool create) {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ >= 0 || !create || errno != ENOENT) return fd_ >= 0;
  fd_ = files_.createFile(path_, O_RDWR);
  return fd_ >= 0;
}

bool Journal::record(std::string_view header, uint64_t fileSize,
                     const std::vector<std::pair<uint32_t, const std::string*>>& pages) {
  if (!openFile(true)) return false;
  std::string out;
  out.reserve(sizeof kMagic + 8 + 4 + header.size() + pages.size() * (4 + kPageSize) + 8);
  out.append(kMagic, sizeof kMagic);
  putU64(out, fileSize);
  unsigned char n[4];
  putU32(n, static_cast<uint32_t>(pages.size()));
  out.append(reinterpret_cast<char*>(n), 4);
  out += header;
  for (const auto& [off, bytes] : pages) {
    putU32(n, off);
    out.append(reinterpret_cast<char*>(n), 4);
    out += *bytes;
  }
  putU64(out, rt::fs::fnv1a(out.data(), out.size()));
  // Not forced to disk: the index's header carries the unsynced mark (unsyncedmark.h), and what a
  // power cut leaves is built again, not put back. A stopped process's writes are all there.
  return files_.writeAt(fd_, 0, out.data(), out.size()) == 0;
}

int Journal::reserve(uint64_t pages) {
  if (!openFile(true)) return errno ? errno : EIO;
  // The journal is only ever written from its start and never cut short: space set aside once
  // through this open stays set aside.
  const uint64_t bytes = sizeof kMagic + 8 + 4 + kPageSize + pages * (4 + kPageSize) + 8;
  if (bytes <= reserved_) return 0;
  const int err = files_.reserveSpace(fd_, 0, bytes);
  if (err == 0) reserved_ = bytes;
  return err;
}

std::optional<Journal::Before> Journal::load() {
  if (!openFile(false)) return std::nullopt;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  constexpr size_t kFixed = sizeof kMagic + 8 + 4 + kPageSize;
  size_t size = static_cast<size_t>(st.st_size);
  if (size < kFixed + 8 || size > (64u << 20)) return std::nullopt;
  std::string in(size, '\0');
  size_t done = 0;
  while (done < size) {
    ssize_t r = ::pread(fd_, in.data() + done, size - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    done += static_cast<size_t>(r);
  }
  auto* p = reinterpret_cast<const unsigned char*>(in.data());
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return std::nullopt;
  uint32_t count = getU32(p + 16);
  size_t used = kFixed + static_cast<size_t>(count) * (4 + kPageSize);
  if (count > size / kPageSize || used + 8 > size) return std::nullopt;
  if (getU64(p + used) != rt::fs::fnv1a(in.data(), used)) return std::nullopt;  // a journal cut off, or an older one's tail
  Before b;
  b.fileSize = getU64(p + 8);
  b.header.assign(in.data() + 20, kPageSize);
  for (size_t i = 0, at = kFixed; i < count; ++i, at += 4 + kPageSize)
    b.pages.emplace_back(getU32(p + at), in.substr(at + 4, kPageSize));
  return b;
}

}  // namespace rt::ntx
