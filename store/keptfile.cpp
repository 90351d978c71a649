// The descriptors each terminal keeps of the files it locks bytes of.
#include "store/keptfile.h"

#include <map>
#include <mutex>
#include <tuple>

#include "runtime/fs/processid.h"

namespace store {
namespace {

std::mutex& keptGuard() {
  static std::mutex guard;
  return guard;
}

// Whether `kept` is the file at `path`: its name looked at now, after the look that gave `seen`.
bool lookedAtName(KeptFile& kept, const std::string& path, const rt::fs::DirStamp* seen) {
  const bool at = kept.file.stillAt(path);
  kept.foundUnder = at && seen && seen->covers(path) ? seen->id : 0;
  kept.lookFirst = !at;
  return at;
}

}  // namespace

KeptFile* keptFile(const std::string& path, const void* owner, KeptFor use, const rt::fs::DirStamp* seen,
                   AtName atName, bool& unconfirmed) {
  // Every terminal's kept files of the process, by terminal, use and path.
  static std::map<std::tuple<const void*, KeptFor, std::string>, KeptFile> files;
  static pid_t openedBy = 0;
  std::lock_guard<std::mutex> hold(keptGuard());
  unconfirmed = false;
  if (const pid_t self = rt::fs::processId(); openedBy != self) {
    // A forked process shares the descriptions it inherited, and their locks with them: it
    // opens its own.
    files.clear();
    openedBy = self;
  }
  KeptFile& kept = files[{owner, use, path}];
  if (kept.lent) return nullptr;
  kept.lent = use == KeptFor::Draws;
  if (kept.file.isOpen() && !kept.lookFirst) {
    // No name made, removed or replaced in the directory since a look after which it was found there.
    if (seen && seen->covers(path) && seen->id == kept.foundUnder) return &kept;
    if (atName == AtName::Later) {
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
  files.erase({owner, use, path});
  return nullptr;
}

bool confirmAtName(KeptFile& kept, const std::string& path, const rt::fs::DirStamp& stamp) {
  std::lock_guard<std::mutex> hold(keptGuard());
  if (stamp.covers(path) && stamp.id == kept.foundUnder) return true;
  return lookedAtName(kept, path, &stamp);
}

void giveBack(KeptFile& kept) {
  std::lock_guard<std::mutex> hold(keptGuard());
  kept.lent = false;
}

}  // namespace store
