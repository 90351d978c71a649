// The gate locks: one byte each beyond the table's own lock bytes, on a descriptor each terminal
// keeps open.
#include "store/gatelock.h"

#include <map>
#include <mutex>
#include <utility>

#include "runtime/fs/processid.h"

namespace store {

// A gate file a terminal keeps, and what is known of it being the file at its name.
struct KeptGateFile {
  rt::fs::OpenFile file;
  uint64_t foundUnder = 0;  // the stamp id of a look made before its name was last found to lead to it
  bool lookFirst = false;   // found not to be at its name: looked at before the next lock
};

namespace {

std::mutex& keptGuard() {
  static std::mutex guard;
  return guard;
}

// Whether `kept` is the file at `path`: its name looked at now, after the look that gave `seen`.
bool lookedAtName(KeptGateFile& kept, const std::string& path, const rt::fs::DirStamp* seen) {
  const bool at = kept.file.stillAt(path);
  kept.foundUnder = at && seen && seen->covers(path) ? seen->id : 0;
  kept.lookFirst = !at;
  return at;
}

// The gate files of every terminal of the process, by terminal and table path; opened on first use
// and kept (per process); opened again when the path now names another file (a table rebuilt by
// compaction is a new file). `unconfirmed` set when the file is given without a look at its name
// (AtName::Later), for atName() to confirm.
KeptGateFile* gateFile(const std::string& path, const void* owner, const rt::fs::DirStamp* seen,
                       GateLock::AtName atName, bool& unconfirmed) {
  static std::map<std::pair<const void*, std::string>, KeptGateFile> files;
  static pid_t openedBy = 0;
  std::lock_guard<std::mutex> hold(keptGuard());
  unconfirmed = false;
  if (const pid_t self = rt::fs::processId(); openedBy != self) {
    // A forked process shares the descriptions it inherited, and their locks with them: it
    // opens its own.
    files.clear();
    openedBy = self;
  }
  KeptGateFile& kept = files[{owner, path}];
  if (kept.file.isOpen() && !kept.lookFirst) {
    // No name made, removed or replaced in the directory since a look after which it was found there.
    if (seen && seen->covers(path) && seen->id == kept.foundUnder) return &kept;
    if (atName == GateLock::AtName::Later) {
      unconfirmed = true;
      return &kept;
    }
  }
  if (kept.file.isOpen() && lookedAtName(kept, path, seen)) return &kept;
  if (kept.file.open(path, rt::fs::OpenFile::Mode::Write)) {
    // At its name by its open, made after the look that gave `seen`.
    kept.foundUnder = seen && seen->covers(path) ? seen->id : 0;
    kept.lookFirst = false;
    return &kept;
  }
  files.erase({owner, path});
  return nullptr;
}

}  // namespace

GateLock::GateLock(const std::string& tablePath, Gate gate, const void* owner, const rt::fs::DirStamp* seen,
                   AtName atName)
    : path_(tablePath), offset_(rt::fs::kGateBase + static_cast<off_t>(gate)) {
  if (owner) {
    kept_ = gateFile(tablePath, owner, seen, atName, unconfirmed_);
    file_ = kept_ ? &kept_->file : nullptr;
  } else {
    file_ = own_.open(tablePath, rt::fs::OpenFile::Mode::Write) ? &own_ : nullptr;
  }
  if (!file_) return;
  held_ = file_->waitLock(offset_, rt::fs::LockKind::Write);
}

bool GateLock::atName(const rt::fs::DirStamp& stamp) {
  if (!unconfirmed_ || !kept_) return true;
  std::lock_guard<std::mutex> hold(keptGuard());
  unconfirmed_ = false;
  if (stamp.covers(path_) && stamp.id == kept_->foundUnder) return true;
  return lookedAtName(*kept_, path_, &stamp);
}

void GateLock::release() {
  if (held_) file_->unlock(offset_);
  held_ = false;
}

GateLock::~GateLock() { release(); }

}  // namespace store
