// Building the sales indexes again after a power cut.
#include "sales/powercut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datafiles/catalogue.h"
#include "datafiles/indexbuild.h"
#include "runtime/value/error.h"
#include "runtime/fs/bootid.h"
#include "runtime/fs/datasync.h"
#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"

namespace sales {

bool writtenBeforeLastBoot(const JournalContents& jc) {
  return jc.sound && !jc.complete && !jc.boot.empty() && jc.boot != rt::fs::bootIdentity();
}

void fitCountToFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char h[12];
  struct stat st {};
  if (::pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && ::fstat(fd, &st) == 0) {
    const uint64_t headerLength = h[8] | h[9] << 8;
    const uint64_t recordLength = h[10] | h[11] << 8;
    uint64_t count = h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint64_t>(h[7]) << 24;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    bool fitted = true, changed = false;
    if (recordLength > 0 && size >= headerLength && headerLength + count * recordLength > size) {
      // The count reached the disk, the records it counts did not (or a cut shortened the file):
      // the count becomes the whole records the file holds.
      count = (size - headerLength) / recordLength;
      const unsigned char c[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                  static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
      fitted = ::pwrite(fd, c, sizeof c, 4) == static_cast<ssize_t>(sizeof c);
      changed = true;
    }
    const uint64_t end = headerLength + count * recordLength;
    if (fitted && (changed || size != end + 1) && ::pwrite(fd, "\x1a", 1, static_cast<off_t>(end)) == 1 &&
        ::ftruncate(fd, static_cast<off_t>(end + 1)) == 0)
      rt::fs::dataSync(fd);
  }
  ::close(fd);
}

void fitWorkTable(shell::Session& s) {
  if (const auto path = s.t.names().find(rt::fs::withDefaultExtension(s.g.arch_tem, ".DBF"))) fitCountToFile(*path);
}

bool rebuildStoreIndexes(shell::Session& s) {
  bool all = true;
  for (const char* table : {"SERIALES", "DETASERI", "NUM_JUGA"}) {
    try {
      rt::WorkArea a(s.t.names());
      if (!a.open(table, rt::OpenMode::Exclusive)) {
        all = false;
        continue;
      }
      fitCountToFile(a.path());
      // Opened again: closing the descriptor above gave up this process's locks on the file.
      if (!a.open(table, rt::OpenMode::Exclusive)) {
        all = false;
        continue;
      }
      for (const datafiles::IndexEntry* e : datafiles::indexesOf(table)) {
        // A change the index journal would roll back belongs to the index being replaced.
        rt::fs::erase(s.t.names(), std::string(e->index) + ".NTJ");
        datafiles::buildIndex(s, a, *e);
      }
      a.close();
    } catch (const rt::Error&) {
      all = false;
    }
  }
  return all;
}

}  // namespace sales
