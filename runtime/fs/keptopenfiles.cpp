// The files a terminal keeps open between its steps.
#include "runtime/fs/keptopenfiles.h"

#include <utility>

#include "runtime/fs/processid.h"

namespace rt::fs {

KeptOpenFiles::Kept* KeptOpenFiles::lend(const std::string& path) {
  if (files_.empty()) return nullptr;
  if (openedBy_ != processId()) {
    files_.clear();  // the child's copies of its parent's descriptors closed, never used
    return nullptr;
  }
  const auto at = files_.find(path);
  if (at == files_.end() || at->second.lent || !at->second.file.isOpen()) return nullptr;
  at->second.lent = true;
  return &at->second;
}

void KeptOpenFiles::keep(const std::string& path, OpenFile file, uint64_t foundUnder, uint64_t sizeAtLeast) {
  if (const pid_t self = processId(); openedBy_ != self) {
    files_.clear();
    openedBy_ = self;
  }
  const auto [at, made] = files_.try_emplace(path);
  if (!made) return;  // `file` closed as it goes
  at->second.file = std::move(file);
  at->second.foundUnder = foundUnder;
  at->second.sizeAtLeast = sizeAtLeast;
}

void KeptOpenFiles::drop(Kept& kept) {
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if (&it->second == &kept) {
      files_.erase(it);
      return;
    }
  }
}

}  // namespace rt::fs
