// Watching every change the program makes to its files (writes, size changes, syncs, creations,
// erasures, renames), for tests that rebuild what a disk holds after a power cut. Empty in the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt::fs {

enum class ChangeKind { Write, Size, Sync, Create, Unlink, Rename };

struct FileChange {
  ChangeKind kind = ChangeKind::Write;
  std::string path;        // the file's absolute name (the source of a rename)
  uint64_t offset = 0;     // Write: where the bytes went; Size: the new size
  std::string_view bytes;  // Write: what was written
  std::string to;          // Rename: the new name
};

// Test hook: called after every change that succeeded, in the order they happened.
inline std::function<void(const FileChange&)>& fileChangeHook() {
  static std::function<void(const FileChange&)> hook;
  return hook;
}

namespace detail {
void reportWrite(int fd, uint64_t offset, const char* data, size_t size);
void reportAppend(int fd, const char* data, size_t size);
void reportSize(int fd, uint64_t size);
void reportSync(int fd);
void reportPath(ChangeKind kind, const std::string& path, const std::string& to);
}  // namespace detail

// The write paths' calls; each costs one test while nobody watches.
inline void noteWrite(int fd, uint64_t offset, const char* data, size_t size) {
  if (fileChangeHook()) detail::reportWrite(fd, offset, data, size);
}
// A write that went to the end of the file (O_APPEND, or a plain write at the file position).
inline void noteAppend(int fd, const char* data, size_t size) {
  if (fileChangeHook()) detail::reportAppend(fd, data, size);
}
inline void noteSize(int fd, uint64_t size) {
  if (fileChangeHook()) detail::reportSize(fd, size);
}
inline void noteSync(int fd) {
  if (fileChangeHook()) detail::reportSync(fd);
}
// A file that exists from now on (made empty when it did not exist before).
inline void noteCreate(const std::string& path) {
  if (fileChangeHook()) detail::reportPath(ChangeKind::Create, path, "");
}
inline void noteUnlink(const std::string& path) {
  if (fileChangeHook()) detail::reportPath(ChangeKind::Unlink, path, "");
}
inline void noteRename(const std::string& from, const std::string& to) {
  if (fileChangeHook()) detail::reportPath(ChangeKind::Rename, from, to);
}

// Switch (off by default): tables and indexes write their shared first page with plain writes
// instead of through a writable shared map, as they do on a network share, so that every change
// is seen by the hook above.
void setPlainWrites(bool on);
bool plainWrites();

}  // namespace rt::fs
