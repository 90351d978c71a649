// The gate locks: one byte each beyond the table's own lock bytes, on a descriptor each terminal
// keeps open.
#include "store/gatelock.h"

#include <map>
#include <mutex>
#include <utility>

#include "runtime/fs/processid.h"

namespace store {
namespace {

// The gate files of every terminal of the process, by terminal and table path; opened on first use
// and kept (per process); opened again when the path now names another file (a table rebuilt by
// compaction is a new file).
rt::fs::OpenFile* gateFile(const std::string& path, const void* owner) {
  static std::mutex guard;
  static std::map<std::pair<const void*, std::string>, rt::fs::OpenFile> files;
  static pid_t openedBy = 0;
  std::lock_guard<std::mutex> hold(guard);
  if (const pid_t self = rt::fs::processId(); openedBy != self) {
    // A forked process shares the descriptions it inherited, and their locks with them: it
    // opens its own.
    files.clear();
    openedBy = self;
  }
  rt::fs::OpenFile& f = files[{owner, path}];
  if (f.isOpen() && f.stillAt(path)) return &f;
  if (f.open(path, rt::fs::OpenFile::Mode::Write)) return &f;
  files.erase({owner, path});
  return nullptr;
}

}  // namespace

GateLock::GateLock(const std::string& tablePath, Gate gate, const void* owner)
    : offset_(rt::fs::kGateBase + static_cast<off_t>(gate)) {
  file_ = owner ? gateFile(tablePath, owner) : own_.open(tablePath, rt::fs::OpenFile::Mode::Write) ? &own_ : nullptr;
  if (!file_) return;
  held_ = file_->waitLock(offset_, rt::fs::LockKind::Write);
}

void GateLock::release() {
  if (held_) file_->unlock(offset_);
  held_ = false;
}

GateLock::~GateLock() { release(); }

}  // namespace store
