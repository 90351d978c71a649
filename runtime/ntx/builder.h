// Bulk creation of an NTX file: entries are collected, sorted once (not at all when they came in
// order), and the pages are filled bottom-up into a balanced tree (never by inserting one by one),
// written in one stream as they are completed. Entries beyond a bound of memory are sorted in runs
// on a scratch file and merged as the pages are written, so that a table of millions of records is
// indexed in a few tens of megabytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "runtime/fs/filesystem.h"

namespace rt::ntx {

class Builder {
 public:
  // The memory the entries take before they go to the scratch file in sorted runs (their sort
  // takes about as much again).
  static constexpr size_t kMemory = size_t{12} << 20;

  // `keySize` is 1..kMaxKeySize bytes (rt::Error otherwise). The scratch file and the index are
  // made and written through `files`, which must outlive the builder.
  explicit Builder(size_t keySize, size_t memory = kMemory, rt::fs::FileSystem& files = rt::fs::localDisk());
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Adds an entry; the key is blank-padded or cut to the key size. Throws rt::Error "cannot write
  // index" when the scratch file cannot be made or written.
  void add(std::string_view key, uint32_t recno);
  size_t size() const { return count_; }

  // Writes the index file at `path`, replacing any file there: the pages go to a temporary file
  // in the same directory that is synced and renamed over `path`, so a failure leaves no partial
  // index. `keyText` (at most 255 bytes) is stored in the header. No entries: an index with an
  // empty root page. Throws rt::Error "cannot write index" on any I/O failure, and (with retry
  // allowed) when the file at `path` is open anywhere, in this program or another terminal.
  // `forceToDisk` false: the file is not synced (an index of a work table that nothing needs
  // after a crash).
  void finish(const std::string& path, const std::string& keyText, int decimals, bool forceToDisk = true);

 private:
  struct Run {
    uint64_t at;     // its first byte on the scratch file
    size_t entries;  // how many
  };
  // The entries held in memory, their order (sorted when they did not come in order).
  std::vector<uint32_t> orderHeld() const;
  void sortEntries(std::vector<uint32_t>& order) const;
  // The entries held in memory written to the scratch file as one sorted run, and forgotten.
  void spill();

  rt::fs::FileSystem& files_;
  size_t keySize_;
  size_t memory_;
  size_t count_ = 0;
  std::string records_;  // per entry: key bytes then the record number big-endian, so that one
                         // memcmp orders by key and then by record number
  bool heldInOrder_ = true;  // the entries held came in order
  std::string last_;         // the last entry spilled (order is checked across runs)
  int scratch_ = -1;         // the scratch file of the runs (already unlinked), -1 while none
  std::string scratchDir_;   // the directory it was made in
  std::vector<Run> runs_;
};

}  // namespace rt::ntx
