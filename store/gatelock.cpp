// The gate locks: one byte each beyond the table's own lock bytes, on a descriptor each terminal
// keeps open.
#include "store/gatelock.h"

namespace store {

GateLock::GateLock(const std::string& tablePath, Gate gate, rt::fs::KeptFiles* kept, const rt::fs::DirStamp* seen,
                   rt::fs::AtName atName)
    : path_(tablePath), offset_(rt::fs::kGateBase + static_cast<off_t>(gate)) {
  if (kept) {
    keptFiles_ = kept;
    kept_ = kept->give(tablePath, {rt::fs::KeptFor::Gates, seen, nullptr, atName}, unconfirmed_);
    file_ = kept_ ? &kept_->file : nullptr;
  } else {
    file_ = own_.open(tablePath, rt::fs::OpenFile::Mode::Write) ? &own_ : nullptr;
  }
  if (!file_) return;
  held_ = file_->waitLock(offset_, rt::fs::LockKind::Write);
}

bool GateLock::atName(const rt::fs::DirStamp& stamp) {
  if (!unconfirmed_ || !kept_) return true;
  unconfirmed_ = false;
  return keptFiles_->confirm(*kept_, path_, stamp);
}

void GateLock::release() {
  if (held_) file_->unlock(offset_);
  held_ = false;
}

GateLock::~GateLock() { release(); }

}  // namespace store
