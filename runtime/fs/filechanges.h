// The changes the program makes to its files (writes, size changes, syncs, creations, erasures,
// renames), each made through a function here (a sync through dataSync, datasync.h): the one seam
// the tests fill. Before a write that takes room on the disk the write-fault hook is asked
// (diskspace.h), before a sync the sync-fault hook (datasync.h); after every change that succeeded
// the file-change hook below is told, in the order they happened. The power-cut tests record the
// changes through it, the kill tests end the process at one of them. All empty in the program.
#pragma once
#include <sys/uio.h>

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

// Writes all `size` bytes of `data` at `offset` of `fd` (through short writes and interrupted
// calls), the write-fault hook asked first. 0, or the error (ENOSPC when a write makes no
// progress).
int writeAt(int fd, uint64_t offset, const char* data, size_t size);
// The same for bytes the file holds already (a header field changed in place): such a write takes
// no room on the disk, so the write-fault hook is not asked.
int rewriteAt(int fd, uint64_t offset, const char* data, size_t size);
// Writes the bytes of `parts` (`count` of them) one after the other from `offset` of `fd`, as
// writeAt() does one buffer, without gathering them first; each call that stores some is told as
// one write. `parts` is used up as the bytes go out. 0, or the error.
int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count);
// Stores `size` bytes the file holds already at `offset` (within its first pages) through a
// writable shared map of them, for a rewrite that a plain write could not store: the page cache
// takes them, and the next sync tells whether they reached the disk. 0, or the error.
int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size);
// Stores `size` bytes at `at`, the place of byte `offset` of `fd`'s file in a writable shared map:
// four bytes aligned to four as one atomic store, else copied.
void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size);
// Writes all `size` bytes at the file position of `fd` (the end of the file for a descriptor
// opened O_APPEND). 0, or the error.
int append(int fd, const char* data, size_t size);
// Sets the size of the file of `fd` (cutting it, or growing it with zero bytes). 0, or the error.
int setSize(int fd, uint64_t size);
// Opens `path` with `flags` (O_CREAT and O_CLOEXEC added), permissions `mode` less the process's
// mask: a file that exists from then on, made empty when it did not exist before (or cut to
// nothing with O_TRUNC). The descriptor, or -1 with errno set.
int createFile(const std::string& path, int flags, unsigned mode = 0666);
// Erases the name `path`. False (errno set) when it cannot.
bool unlinkFile(const std::string& path);
// Renames `from` to `to`, replacing what `to` named. False (errno set) when it cannot.
bool renameFile(const std::string& from, const std::string& to);
// Renames `from` to `to` when `to` names nothing: refused atomically where the file system keeps
// hard links, after a check elsewhere. False (errno EEXIST when `to` exists) when it cannot.
bool moveFile(const std::string& from, const std::string& to);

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
