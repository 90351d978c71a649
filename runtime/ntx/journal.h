// The undo journal of an index file: the pages a change of several pages will overwrite, kept
// beside the index (same name, extension NTJ) so that a change cut off halfway can be rolled back.
// A journal is written before the header marked for it, and the marked header is the journal's own
// header with the marks added, so that a roll-back tells a journal that is not the mark's. Neither
// is forced to disk: the header carries the unsynced mark first (unsyncedmark.h), and an index a
// power cut stopped in the middle of changes is built again rather than rolled back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fs/filesystem.h"

namespace rt::ntx {

// While a change of several pages is being written, the index header carries this mark at
// kPendingAt (bytes the format leaves zero); whoever next reads the header rolls the change back.
constexpr size_t kPendingAt = 1020;
constexpr char kPendingMark[4] = {'Q', 'B', 'J', '1'};

class Journal {
 public:
  // The journal beside the index at `indexPath`, written through `files` (which must outlive it).
  Journal(const std::string& indexPath, rt::fs::FileSystem& files);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The state before a change: the header page, the file's size and the pages it overwrites
  // (offset, page bytes). Written in one write; false when the journal cannot be written.
  bool record(std::string_view header, uint64_t fileSize, const std::vector<std::pair<uint32_t, const std::string*>>& pages);

  struct Before {
    std::string header;
    uint64_t fileSize = 0;
    std::vector<std::pair<uint32_t, std::string>> pages;
  };
  // Sets aside the disk space of a journal of `pages` pages (the file created when missing, its
  // size unchanged). 0, or the error (ENOSPC: the disk lacks the space).
  int reserve(uint64_t pages);
  // The recorded state; nullopt when there is no journal or it does not check.
  std::optional<Before> load();
  // Removes the journal beside the index at `indexPath` (an index built again: what it holds is the
  // old file's). False when it is there still.
  static bool discard(const std::string& indexPath, rt::fs::FileSystem& files);

 private:
  bool openFile(bool create);
  rt::fs::FileSystem& files_;
  std::string path_;
  int fd_ = -1;
  uint64_t reserved_ = 0;  // bytes from the start set aside through fd_
};

}  // namespace rt::ntx
