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

namespace {

// Bytes past the records the header counts (an append whose new count never reached the disk)
// are cut, the end-of-file mark put back after the last counted record: no reader, whether it
// goes by the count or reads on to the end, then meets a record the table does not hold. To be
// called with the table held for exclusive use.
void cutPastCount(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char h[12];
  struct stat st {};
  if (::pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && ::fstat(fd, &st) == 0) {
    const uint64_t count = h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint64_t>(h[7]) << 24;
    const uint64_t end = (h[8] | h[9] << 8) + count * (h[10] | h[11] << 8);
    if (static_cast<uint64_t>(st.st_size) > end + 1 && ::pwrite(fd, "\x1a", 1, static_cast<off_t>(end)) == 1 &&
        ::ftruncate(fd, static_cast<off_t>(end + 1)) == 0)
      rt::fs::dataSync(fd);
  }
  ::close(fd);
}

}  // namespace

bool rebuildStoreIndexes(shell::Session& s) {
  bool all = true;
  for (const char* table : {"SERIALES", "DETASERI", "NUM_JUGA"}) {
    try {
      rt::WorkArea a(s.t.names());
      if (!a.open(table, rt::OpenMode::Exclusive)) {
        all = false;
        continue;
      }
      cutPastCount(a.path());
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
