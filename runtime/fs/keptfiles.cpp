// The files a terminal keeps open between its steps.
#include "runtime/fs/keptfiles.h"

#include <utility>

#include "runtime/fs/processid.h"

namespace rt::fs {

namespace {

// Whether a use's file is lent to one user at a time (else shared by all of them).
bool lends(KeptFor use) { return use != KeptFor::Gates; }

// Whether a use's file is opened by give() (else by its user, and handed over by keep()).
bool opensHere(KeptFor use) { return use != KeptFor::Journals; }

// The id of `stamp` when it makes a promise about `path` (else 0).
uint64_t promiseOf(const DirStamp* stamp, const std::string& path) {
  return stamp && stamp->covers(path) ? stamp->id : 0;
}

}  // namespace

KeptFiles::Set& KeptFiles::setOf(KeptFor use) {
  if (const pid_t self = processId(); openedBy_ != self) {
    // A forked process shares the descriptions it inherited, and their locks with them: the child's
    // copies of its parent's descriptors closed, never used.
    for (Set& set : sets_) set.clear();
    openedBy_ = self;
  }
  return sets_[static_cast<size_t>(use)];
}

bool KeptFiles::lookAtName(Kept& kept, const std::string& path, uint64_t lookedLast) {
  const bool at = kept.file.stillAt(path);
  kept.foundUnder = at ? lookedLast : 0;
  kept.lookFirst = !at;
  return at;
}

KeptFiles::Kept* KeptFiles::give(const std::string& path, const Wanted& wanted, bool& unconfirmed) {
  unconfirmed = false;
  Set& set = setOf(wanted.use);
  const auto [at, made] = set.try_emplace(path);
  Kept& kept = at->second;
  if (kept.lent) return nullptr;
  kept.lent = lends(wanted.use);
  if (kept.file.isOpen() && !kept.lookFirst) {
    // No name made, removed or replaced in the directory since a look after which it was found there.
    const uint64_t promise = promiseOf(wanted.seen, path);
    if (promise != 0 && promise == kept.foundUnder) return &kept;
    if (wanted.atName == AtName::Later) {
      unconfirmed = true;
      return &kept;
    }
  }
  const uint64_t lookedLast = promiseOf(wanted.lookedLast ? wanted.lookedLast : wanted.seen, path);
  if (kept.file.isOpen() && lookAtName(kept, path, lookedLast)) return &kept;
  if (opensHere(wanted.use) && kept.file.open(path, OpenFile::Mode::Write)) {
    // At its name by its open, made after the last look.
    kept.foundUnder = lookedLast;
    kept.lookFirst = false;
    return &kept;
  }
  set.erase(at);
  return nullptr;
}

bool KeptFiles::confirm(Kept& kept, const std::string& path, const DirStamp& stamp) {
  const uint64_t promise = promiseOf(&stamp, path);
  if (promise != 0 && promise == kept.foundUnder) return true;
  return lookAtName(kept, path, promise);
}

void KeptFiles::keep(KeptFor use, const std::string& path, OpenFile file, uint64_t foundUnder, uint64_t sizeAtLeast) {
  const auto [at, made] = setOf(use).try_emplace(path);
  if (!made) return;  // `file` closed as it goes
  at->second.file = std::move(file);
  at->second.foundUnder = foundUnder;
  at->second.sizeAtLeast = sizeAtLeast;
}

void KeptFiles::drop(Kept& kept) {
  for (Set& set : sets_)
    for (auto it = set.begin(); it != set.end(); ++it)
      if (&it->second == &kept) {
        set.erase(it);
        return;
      }
}

}  // namespace rt::fs
