// Bulk creation of an NTX file: entries are collected, sorted once (not at all when they came in
// order), and the pages are filled bottom-up into a balanced tree (never by inserting one by one).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::ntx {

class Builder {
 public:
  // `keySize` is 1..kMaxKeySize bytes (rt::Error otherwise).
  explicit Builder(size_t keySize);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Adds an entry; the key is blank-padded or cut to the key size.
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
  bool inOrder() const;  // the entries came in key (and record number) order
  void sortEntries(std::vector<uint32_t>& order) const;

  size_t keySize_;
  size_t count_ = 0;
  std::string records_;  // per entry: key bytes then the record number big-endian, so that one
                         // memcmp orders by key and then by record number
};

}  // namespace rt::ntx
