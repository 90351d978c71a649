// An NTX index file serving as an order of a work area: the key expression stored in the file,
// compiled against the table's fields, gives every record's key; seeks and walks go to the tree.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/expr/expression.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/bytekey.h"
#include "runtime/indexorder/record_scope.h"
#include "runtime/ntx/index.h"
#include "runtime/workarea/order.h"

namespace rt::indexorder {

// What the program expects of an index file it opens by name: the key text stored in it and the
// table it orders (its file name without extension, upper case).
struct IndexExpectation {
  std::string keyText;
  std::string table;
};
// The expectation for an index file name (upper case, ".NTX" included); nullopt for a file the
// program does not list, which is opened as it is.
using IndexCatalogue = std::optional<IndexExpectation> (*)(const std::string& file);
// The catalogue every NtxOrder::open() checks a file against; process-wide, none at first (the
// program's catalogue sets it when it is linked in).
void setIndexCatalogue(IndexCatalogue catalogue);

// Told while this process builds again an index file a power cut may have torn (NtxOrder::open):
// `file` the index file's name (upper case, ".NTX" included), `done` of the table's `total`
// records read, first with 0 and last with `total` once the file is built (or with `done` as far
// as it went when the build failed, `failed` true). The terminal shows it; process-wide, none at
// first.
using RebuildProgress = std::function<void(const std::string& file, uint32_t done, uint32_t total, bool failed)>;
void setRebuildProgress(RebuildProgress progress);
RebuildProgress rebuildProgress();

class NtxOrder final : public Order {
 public:
  // Opens the index file `name` (".NTX" added to a name without extension) for the table open in
  // `area`, shared or exclusive as the area's table is. The key text read from the file is compiled
  // with `functions` against the table's fields. Throws rt::Error "cannot open index" (missing,
  // refused) or "damaged index" (a damaged file, or a key text that does not compile here). A file
  // the catalogue (setIndexCatalogue) lists must store the catalogue's key text, order the table
  // open in `area`, and have the key size (and decimals) that key gives over this table: else
  // "foreign index" (rt::texts::kIndexForeign, naming the file) and the file is not used. A file a
  // power cut left untrusted (ntx/unsyncedmark.h) is first built again from the table, with the
  // key text it stores, by the first terminal that meets it (the others wait for it); the area's
  // record is put back where it was.
  static std::unique_ptr<NtxOrder> open(WorkArea& area, const fs::Names& names, const std::string& name,
                                        const expr::Functions& functions);

  // Builds the index file `name` (".NTX" added to a name without extension, an existing file
  // replaced) over every record of the table open in `area`, deleted ones included, with the key
  // `keyText`, ascending, equal keys allowed; then opens it. An empty table gives an empty index
  // that keeps its key text. Key sizes: a text key the length of its value for the first record
  // (or the blank record), a date 8, a logical 1, a number the width and decimals of its field
  // when the key is one numeric field, else 10 with the value's decimals. The area is left on its
  // first record in record order. Throws rt::Error for a key text that does not compile or whose
  // key is wider than 256 bytes, and "cannot write index" when the file cannot be written.
  static std::unique_ptr<NtxOrder> create(WorkArea& area, const fs::Names& names, const std::string& name,
                                          const std::string& keyText, const expr::Functions& functions);

  // Settles a held-back insert and flushes (errors of a damaged file are swallowed here).
  ~NtxOrder() override;
  NtxOrder(const NtxOrder&) = delete;
  NtxOrder& operator=(const NtxOrder&) = delete;

  const std::string& fileName() const override { return fileName_; }
  const std::string& keyText() const { return index_.keyText(); }
  std::string keyOf(const WorkArea& area) const override;
  // Compared on the fields a key made straight from the bytes reads (ByteKey::sameFields).
  bool sameKeyBytes(std::string_view a, std::string_view b) const override { return bytes_ && bytes_->sameFields(a, b); }
  // The key as keyOf() gives it, the key size wide, straight into the batch.
  void addKey(const WorkArea& area, uint32_t recno, KeyBatch& batch) const override;
  // Numbers and dates become full keys through the key codec; a text is a prefix (cut to the key).
  std::string seekKey(const Value& v) const override;
  void insert(const std::string& key, uint32_t recno) override;
  void remove(const std::string& key, uint32_t recno) override;
  void insertMany(const std::vector<std::pair<std::string, uint32_t>>& entries) override;
  void insertMany(std::vector<std::pair<std::string, uint32_t>>&& entries) override;
  void insertMany(KeyBatch&& batch) override;
  uint32_t seek(const std::string& keyPrefix) override;
  KeySpan keySpan(const std::string& low, const std::string& high) override;
  std::optional<uint64_t> keyCount(const std::string& low, const std::string& high) override;
  std::optional<KeyTally> keyTally(const std::string& low, const std::string& high) override;
  uint32_t first() override;
  uint32_t last() override;
  uint32_t next() override;
  uint32_t previous() override;
  bool position(const std::string& key, uint32_t recno) override;
  // All in one read of the index (ntx::Index::containsEach); the position is left as it was.
  std::vector<bool> holdsEach(const KeyBatch& batch) override;
  // The same and first(), in that one read.
  std::vector<bool> holdsEachThenFirst(const KeyBatch& batch, uint32_t& top) override;
  // ntx::Index::checkedEntries(); nullopt for a file that keeps one entry per key (unique: made
  // by another program), whose entries are fewer than the records.
  std::optional<uint64_t> entryCount() override;
  // ntx::Index::checkFile().
  void checkFile() override;
  void lookUnder(const rt::fs::DirStamp* stamp) override { index_.lookUnder(stamp); }
  // The count the header held at the store's last look under the lock (ntx::Header::entries).
  std::optional<uint64_t> entriesSeen() override;
  // ntx::Index::walkAll().
  void checkWhole() override;
  std::string positionKey() const override { return current_ ? current_->key : std::string(); }
  // Writes what an exclusive open still buffers (also done when the order is destroyed).
  void flush() override;
  void sync() override;
  void startWriteback() override;
  int reserve(uint32_t inserts) override { return index_.reserve(inserts); }
  bool markAhead(uint32_t inserts) override { return index_.markAhead(inserts); }
  void forceMarkAhead() override { index_.forceMarkAhead(); }
  bool sendMarkAhead(int syncedFd) override { return index_.sendMarkAhead(syncedFd); }
  void markAheadSynced() override { index_.markAheadSynced(); }
  void holdChanges() override { index_.holdChanges(); }
  void releaseChanges() override;
  const ntx::Index& index() const { return index_; }
  // An exclusive open of a file whose loss at a stop is harmless (a terminal's work table's index,
  // built anew whenever it is opened): never journalled nor forced to disk from here on.
  void setScratch() { index_.setScratch(); }

 private:
  // `fd` >= 0: the file already opened at `path`, taken over by the store; -1: opened by it.
  NtxOrder(const WorkArea& area, std::string path, std::string fileName, const expr::Functions& functions,
           fs::FileSystem& files, int fd = -1);
  void checkAgainstCatalogue(const WorkArea& area) const;  // throws "foreign index"
  // walk(index) for a read over a stretch of the file (keyCount(), keyTally()).
  template <typename Walk>
  auto readStretch(Walk&& walk);
  // The index file at `path` written over every record of the table open in `area` (create()),
  // the records read in runs; `progress` (when given) told the records read so far, of how many.
  static void build(fs::FileSystem& files, WorkArea& area, const std::string& path, const std::string& keyText,
                    const expr::Functions& functions,
                    const std::function<void(uint32_t done, uint32_t total)>& progress = {});
  static void buildAgainAfterCut(fs::FileSystem& files, WorkArea& area, const std::string& path,
                                 const expr::Functions& functions);
  uint32_t moveTo(std::optional<ntx::Entry> e);
  void settle();  // makes a held-back insert real


  std::string fileName_;
  ntx::Index index_;
  RecordScope scope_;
  expr::Expression key_;
  std::unique_ptr<ByteKey> bytes_;  // the key straight from the record's bytes, where it can be
  std::optional<ntx::Entry> current_;  // the position; nullopt before the first movement or after a failed seek
  // Exclusive opens only: the last insert, held back because the work area often removes it right
  // away (an appended blank record whose key its first write changes). Every other use settles it.
  bool holdInserts_;
  std::optional<ntx::Entry> pending_;
};

}  // namespace rt::indexorder
