// The mark that lets an index's changes of several pages go without forcing their journal to disk.
//
// A change of several pages overwrites pages in place. A stop of the process leaves what it wrote
// in the system's cache, where the next writer finds the journal and rolls the change back; only a
// power cut (the machine's boot ends) can lose or tear what was not forced to disk. So before the
// first such change, the header carries this mark, naming the machine's current boot, and it is
// forced to disk; from then on the changes and their journals are written without waiting for the
// disk. Every open that writes relying on the mark holds a read lock on its byte of the file
// (rt::fs::kIndexMarkLock) until it closes. A mark that names another boot and that nobody holds
// was left by terminals a power cut may have stopped (or by a terminal of another machine that
// stopped): the pages may be torn, the index is not trusted and is built again from its table
// (runtime/indexorder). A mark of this boot that nobody holds was left by a killed process, whose
// writes the system still has. The mark comes off when the file is closed by a store that relied
// on it, after the whole file was forced to disk.
//
// On the header page the mark takes bytes kUnsyncedAt.. (format.h: bytes the format leaves zero):
// "QBU1", eight bytes of the boot's identity and four of the store that put it there, so that a
// store knows a mark it forced to disk itself from one whose writer may have been killed before
// forcing it (Header::unsynced holds the bytes; empty: no mark).
#pragma once
#include <string>

#include "runtime/fs/filesystem.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

// New mark bytes for the machine's current boot as `files` tells it (kUnsyncedSize bytes), each
// call's its own.
std::string unsyncedMark(rt::fs::FileSystem& files);

// Whether `header` (a header page) carries a mark, and whether it is another boot's.
bool markedUnsynced(const unsigned char* header);
bool unsyncedFromAnotherBoot(rt::fs::FileSystem& files, const unsigned char* header);
// Whether the file open at `fd`, whose header page is `header`, cannot be trusted: it carries
// another boot's mark that no other open holds.
bool untrustedAfterCut(rt::fs::FileSystem& files, int fd, const unsigned char* header);

// An index whose header carries another boot's mark: pages may have been torn by a power cut. The
// text is the damaged index's; runtime/indexorder builds the file again from its table instead.
class UntrustedAfterCut : public rt::Error {
 public:
  explicit UntrustedAfterCut(const std::string& path) : rt::Error(rt::texts::kIndexDamaged, path) {}
};

// Held while a terminal builds again an index that another boot's mark left untrusted: the old
// file's index lock, written. Every terminal that meets the mark waits for it there, and then finds
// the file at the name built (and goes on with that) or builds it itself.
class AfterCutBuild {
 public:
  // Whether the file opened at `fd` (its path `path`) cannot be trusted (untrustedAfterCut()): its
  // header read, and when it carries another boot's mark, read again under the index lock (read);
  // asked before the open lock a store takes, so that the asking holds back no build. The caller
  // keeps the descriptor (a trusted file's store is opened on it); no lock is left held on it.
  // Throws rt::Error "cannot take the index lock".
  static bool untrusted(rt::fs::FileSystem& files, int fd, const std::string& path);
  // Opens the file at `path` and waits for its index lock. Throws rt::Error "cannot open index".
  AfterCutBuild(const std::string& path, rt::fs::FileSystem& files);
  ~AfterCutBuild();
  AfterCutBuild(const AfterCutBuild&) = delete;
  AfterCutBuild& operator=(const AfterCutBuild&) = delete;
  // Whether the file at the name is still the one held and still cannot be trusted: then its header
  // into `header` (the key text to build with). Throws "damaged index" when the header cannot be
  // read at all, or when another terminal has the file open still (a terminal of another machine
  // reading it since before the cut): it is not built again under that terminal.
  bool stillUntrusted(Header& header) const;

 private:
  rt::fs::FileSystem& files_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace rt::ntx
