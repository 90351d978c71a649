// The file-change reports behind the hook: descriptors resolved to the names they were opened by.
#include "runtime/fs/filechanges.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace rt::fs {

namespace {

std::atomic<bool> plain{false};

std::string nameOf(int fd) {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? std::string() : p.string();
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  const auto real = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, ec);
  if (ec) return path;
  return (real / std::filesystem::path(path).filename()).string();
}

void report(FileChange&& c) {
  if (fileChangeHook()) fileChangeHook()(c);
}

}  // namespace

namespace detail {

void reportWrite(int fd, uint64_t offset, const char* data, size_t size) {
  FileChange c;
  c.kind = ChangeKind::Write;
  c.path = nameOf(fd);
  c.offset = offset;
  c.bytes = std::string_view(data, size);
  report(std::move(c));
}

void reportAppend(int fd, const char* data, size_t size) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  reportWrite(fd, end >= static_cast<off_t>(size) ? static_cast<uint64_t>(end) - size : 0, data, size);
}

void reportSize(int fd, uint64_t size) {
  FileChange c;
  c.kind = ChangeKind::Size;
  c.path = nameOf(fd);
  c.offset = size;
  report(std::move(c));
}

void reportSync(int fd) {
  FileChange c;
  c.kind = ChangeKind::Sync;
  c.path = nameOf(fd);
  report(std::move(c));
}

void reportPath(ChangeKind kind, const std::string& path, const std::string& to) {
  FileChange c;
  c.kind = kind;
  c.path = absolute(path);
  if (!to.empty()) c.to = absolute(to);
  report(std::move(c));
}

}  // namespace detail

void setPlainWrites(bool on) { plain.store(on, std::memory_order_relaxed); }
bool plainWrites() { return plain.load(std::memory_order_relaxed); }

}  // namespace rt::fs
