#include "runtime/indexorder/ntx_order.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "runtime/ntx/builder.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/keycodec.h"
#include "runtime/ntx/unsyncedmark.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"

namespace rt::indexorder {

namespace {

// The key bytes of the expression for the record the scope reads, `keySize` wide.
std::string computeKey(const expr::Expression& key, const RecordScope& scope, size_t keySize, int decimals) {
  if (key.type() == Type::Text) {
    std::string out;
    key.appendText(scope, out);
    out.resize(keySize, ' ');
    return out;
  }
  return ntx::valueKey(key.eval(scope), keySize, decimals);
}

// True when every key of `batch` is `ks` bytes long, back to back.
bool packed(const KeyBatch& batch, size_t ks) {
  bool all = batch.bytes.size() == batch.size() * ks;
  for (size_t i = 0; all && i < batch.size(); ++i) all = batch.ends[i] == (i + 1) * ks;
  return all;
}

std::string indexName(const std::string& name) { return fs::withDefaultExtension(name, ".NTX"); }

// The descriptor of an index file opened for a store, closed unless taken.
struct HeldFile {
  int fd = -1;
  ~HeldFile() { drop(); }
  void drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int take() { return std::exchange(fd, -1); }
};

int openForStore(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY); }

// Opens the index file `file` names into `held`, its path into `path`: the name as given first,
// whose open answers whether the file is there, then the name in any case. rt::Error "cannot open
// index" when there is no such file or it cannot be opened.
void openIndexFile(const fs::Names& names, const std::string& file, HeldFile& held, std::string& path) {
  if (std::optional<std::string> exact = names.exactPath(file)) {
    if ((held.fd = openForStore(*exact)) >= 0) {
      path = *exact;
      return;
    }
  }
  std::optional<std::string> found = names.find(file);
  if (!found) throw rt::Error(rt::texts::kIndexOpen, file);
  path = *found;
  if ((held.fd = openForStore(path)) < 0) throw rt::Error(rt::texts::kIndexOpen, path);
}

// The key size and decimals of an index of `keyText` over the table of `area`, given the key of one
// record (`sample`): a text the length of its value, a date 8, a logical 1, a number the width and
// decimals of its field when the key is one numeric field, else 10 with the value's decimals.
struct KeyShape {
  size_t size = 0;
  int decimals = 0;
};
KeyShape shapeOf(const Value& sample, const WorkArea& area, const std::string& keyText) {
  switch (sample.type()) {
    case Type::Text: return {sample.asText().size(), 0};
    case Type::Date: return {8, 0};
    case Type::Logical: return {1, 0};
    case Type::Number: {
      const int pos = area.fieldIndex(trim(keyText));
      if (pos > 0 && area.fieldDef(pos).type == 'N')
        return {static_cast<size_t>(area.fieldDef(pos).length), area.fieldDef(pos).decimals};
      return {10, sample.decimals()};
    }
  }
  return {};
}

IndexCatalogue gCatalogue = nullptr;

// The compiled keys of the index files opened so far, each by its key text, its size and decimals,
// and the fields (with the alias) of the table it was compiled over: a compilation reads nothing
// else, so an open of the same key over a table of the same fields takes it from here. Only keys
// compiled with the standard functions, which never change, are kept; a key that does not compile
// is compiled (and refused) at every open. A job that opens many index files (the prize
// computation opens sixteen) compiles each key once in the process.
struct CompiledKey {
  expr::Expression key;
  std::shared_ptr<const ByteKey> bytes;  // null: the engine builds its keys
};

class CompiledKeys {
 public:
  static CompiledKeys& kept() {
    static CompiledKeys keys;
    return keys;
  }
  // What a compilation of `keyText` over the table open in `area` gives is told by this text.
  static std::string nameOf(const WorkArea& area, const std::string& keyText, size_t keySize, int decimals) {
    const int fields = area.fieldCount();
    std::string name;
    name.reserve(32 + area.alias().size() + keyText.size() + static_cast<size_t>(fields) * 16);
    name.append(std::to_string(keySize)).append(1, ',').append(std::to_string(decimals)).append(1, ',');
    name.append(area.alias()).append(1, ',').append(std::to_string(keyText.size())).append(1, ',').append(keyText);
    for (int pos = 1; pos <= fields; ++pos) {
      const dbf::FieldDef& f = area.fieldDef(pos);
      const char shape[5] = {'\0', f.type, static_cast<char>(f.length), static_cast<char>(f.decimals), '\0'};
      name.append(shape, 4).append(f.name);
    }
    return name;
  }
  std::optional<CompiledKey> find(const std::string& name) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto at = keys_.find(name);
    if (at == keys_.end()) return std::nullopt;
    return at->second;
  }
  void keep(std::string name, CompiledKey key) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (keys_.size() >= kMost) keys_.clear();
    keys_.emplace(std::move(name), std::move(key));
  }

 private:
  static constexpr size_t kMost = 256;
  std::mutex mutex_;
  std::unordered_map<std::string, CompiledKey> keys_;
};

RebuildProgress& progressTold() {
  static RebuildProgress progress;
  return progress;
}

// The records read in one run of a build.
constexpr size_t kBuildRun = 256 * 1024;

}  // namespace

void setIndexCatalogue(IndexCatalogue catalogue) { gCatalogue = catalogue; }
void setRebuildProgress(RebuildProgress progress) { progressTold() = std::move(progress); }
RebuildProgress rebuildProgress() { return progressTold(); }

void NtxOrder::checkAgainstCatalogue(const WorkArea& area) const {
  const std::optional<IndexExpectation> want = gCatalogue ? gCatalogue(fileName_) : std::nullopt;
  if (!want) return;
  bool sound = upper(trim(index_.keyText())) == upper(trim(want->keyText)) && area.alias() == upper(want->table);
  if (sound) {
    // The record the area holds now (the blank record at the end): the catalogue's keys are as
    // wide for every record.
    scope_.attach(area);
    const Value sample = key_.eval(scope_);
    const KeyShape shape = shapeOf(sample, area, index_.keyText());
    sound = shape.size == index_.keySize() && (sample.type() != Type::Number || shape.decimals == index_.decimals());
  }
  if (!sound) throw rt::Error(rt::texts::kIndexForeign, index_.path());
}
NtxOrder::NtxOrder(const WorkArea& area, std::string path, std::string fileName, const expr::Functions& functions,
                   fs::FileSystem& files,
                   int fd)
    : fileName_(std::move(fileName)), index_(path, !area.exclusive(), ntx::PageAccess::Mapped, fd, files), scope_(area), holdInserts_(area.exclusive()) {
  const bool standard = &functions == &expr::Functions::standard();
  std::string name;
  if (standard) {
    name = CompiledKeys::nameOf(area, index_.keyText(), index_.keySize(), index_.decimals());
    if (std::optional<CompiledKey> known = CompiledKeys::kept().find(name)) {
      key_ = std::move(known->key);
      if (known->bytes) bytes_ = std::make_unique<ByteKey>(*known->bytes);
      return;
    }
  }
  try {
    key_ = expr::Expression::compile(index_.keyText(), functions, scope_);
  } catch (const rt::Error&) {
    throw rt::Error(rt::texts::kIndexDamaged, path);  // a key text this table and program cannot evaluate
  }
  bytes_ = ByteKey::compile(index_.keyText(), area, functions, index_.keySize(), index_.decimals());
  if (standard)
    CompiledKeys::kept().keep(std::move(name), {key_, bytes_ ? std::make_shared<const ByteKey>(*bytes_) : nullptr});
}

std::unique_ptr<NtxOrder> NtxOrder::open(WorkArea& area, const fs::Names& names, const std::string& name,
                                         const expr::Functions& functions) {
  const std::string file = indexName(name);
  const std::string fileName = upper(file);
  HeldFile held;
  std::string path;
  openIndexFile(names, file, held, path);
  // Through the file system its table was opened through: an area opened to map nothing
  // (WorkArea::OpenedWithoutMaps) maps none of its index files either.
  fs::FileSystem& files = area.files();
  // A file found untrusted is built again before it is opened as a store (whose open would hold
  // back the build); one found so by the store's own look (it became so meanwhile) too, once more.
  // A trusted file's store is opened on the descriptor the look read the header on.
  std::unique_ptr<NtxOrder> order;
  for (int attempt = 0; !order; ++attempt) {
    if (held.fd < 0 && (held.fd = openForStore(path)) < 0) throw rt::Error(rt::texts::kIndexOpen, path);
    if (ntx::AfterCutBuild::untrusted(files, held.fd, path)) {
      held.drop();  // the file is replaced under its name: the store opens the new one
      buildAgainAfterCut(files, area, path, functions);
      if ((held.fd = openForStore(path)) < 0) throw rt::Error(rt::texts::kIndexOpen, path);
    }
    try {
      order.reset(new NtxOrder(area, path, fileName, functions, files, held.take()));
    } catch (const ntx::UntrustedAfterCut&) {
      if (attempt == 2) throw;
    }
  }
  order->checkAgainstCatalogue(area);
  return order;
}

// The terminals that meet the file untrusted wait in turn on its index lock; the first builds the
// file again (a new file renamed over the name, the old one's journal removed first), the others
// then find the name on the new file and open that. A stop halfway leaves the old file, mark and
// all, for the next terminal to build. No terminal has the old file open as a store meanwhile
// (each asks first, open()), unless one of another machine had it open since before the cut: the
// file is then reported damaged rather than replaced under it.
void NtxOrder::buildAgainAfterCut(fs::FileSystem& files, WorkArea& area, const std::string& path,
                                  const expr::Functions& functions) {
  ntx::AfterCutBuild hold(path, files);
  ntx::Header header;
  if (!hold.stillUntrusted(header)) return;
  if (!ntx::Journal::discard(path, files)) throw rt::Error(rt::texts::kIndexWrite, path);
  const uint32_t at = area.recno();
  const RebuildProgress told = rebuildProgress();
  const std::string file = upper(path.substr(path.rfind('/') + 1));
  uint32_t done = 0, total = 0;
  try {
    build(files, area, path, header.keyText, functions, [&](uint32_t d, uint32_t t) {
      done = d;
      total = t;
      if (told) told(file, d, t, false);
    });
  } catch (...) {
    if (told) told(file, done, total, true);
    throw;
  }
  area.goTo(at);
}

std::unique_ptr<NtxOrder> NtxOrder::create(WorkArea& area, const fs::Names& names, const std::string& name,
                                           const std::string& keyText, const expr::Functions& functions) {
  std::string file = indexName(name);
  std::optional<std::string> path = names.pathFor(file);
  if (!path) throw rt::Error(rt::texts::kIndexWrite, file);
  build(names.files(), area, *path, keyText, functions);
  area.goTo(1);
  return std::unique_ptr<NtxOrder>(new NtxOrder(area, *path, upper(file), functions, names.files()));
}

void NtxOrder::build(fs::FileSystem& files, WorkArea& area, const std::string& path, const std::string& keyText,
                     const expr::Functions& functions, const std::function<void(uint32_t done, uint32_t total)>& progress) {
  if (keyText.size() >= ntx::kKeyTextSize) throw rt::Error(rt::texts::kIndexKey, keyText);
  RecordScope scope(area);
  expr::Expression key = expr::Expression::compile(keyText, functions, scope);

  area.goTo(1);  // the first record, or the blank record of an empty table
  const KeyShape shape = shapeOf(key.eval(scope), area, keyText);
  const size_t keySize = shape.size;
  const int decimals = shape.decimals;
  if (keySize == 0 || keySize > ntx::kMaxKeySize) throw rt::Error(rt::texts::kIndexKey, keyText);

  // The records read in runs, each key built from the record's bytes where the key allows it, by the
  // expression on the record made current otherwise.
  const std::unique_ptr<ByteKey> bytes = ByteKey::compile(keyText, area, functions, keySize, decimals);
  const size_t length = area.tableForReads().recordLength();
  const uint32_t perRun = static_cast<uint32_t>(std::max<size_t>(1, kBuildRun / length));
  std::string records(static_cast<size_t>(perRun) * length, '\0');
  std::string k;
  ntx::Builder builder(keySize, ntx::Builder::kMemory, files);
  const uint32_t count = area.recCount();
  if (progress) progress(0, count);
  for (uint32_t first = 1; first <= count;) {
    const uint32_t n = std::min(perRun, count - first + 1);
    area.readRecords(first, n, records.data());
    for (uint32_t i = 0; i < n; ++i) {
      k.clear();
      if (!bytes || !bytes->build(std::string_view(records).substr(static_cast<size_t>(i) * length, length), k)) {
        area.goTo(first + i);
        k = computeKey(key, scope, keySize, decimals);
      }
      builder.add(k, first + i);
    }
    first += n;
    if (progress) progress(first - 1, count);
  }
  builder.finish(path, keyText, decimals, true);
}

std::string NtxOrder::keyOf(const WorkArea& area) const {
  std::string key;
  if (bytes_ && bytes_->build(area.recordBytes(), key)) return key;
  scope_.attach(area);
  return computeKey(key_, scope_, index_.keySize(), index_.decimals());
}

void NtxOrder::addKey(const WorkArea& area, uint32_t recno, KeyBatch& batch) const {
  const size_t start = batch.bytes.size();
  if (!bytes_ || !bytes_->append(area.recordBytes(), batch.bytes)) {
    scope_.attach(area);
    batch.bytes += computeKey(key_, scope_, index_.keySize(), index_.decimals());
  }
  batch.bytes.resize(start + index_.keySize(), ' ');
  batch.ends.push_back(batch.bytes.size());
  batch.recnos.push_back(recno);
}

std::string NtxOrder::seekKey(const Value& v) const {
  if (v.isText()) return v.asText().substr(0, index_.keySize());
  return ntx::valueKey(v, index_.keySize(), index_.decimals());
}

NtxOrder::~NtxOrder() {
  try {
    settle();
  } catch (const rt::Error&) {
    // a damaged file: nothing more can be written to it
  }
}

void NtxOrder::settle() {
  if (!pending_) return;
  ntx::Entry e = std::move(*pending_);
  pending_.reset();
  index_.insert(e.key, e.recno);
}

void NtxOrder::flush() {
  settle();
  index_.flush();
}

void NtxOrder::sync() {
  settle();
  index_.sync();
}

void NtxOrder::releaseChanges() {
  settle();
  index_.releaseChanges();
}

void NtxOrder::startWriteback() {
  settle();
  index_.startWriteback();
}

void NtxOrder::insert(const std::string& key, uint32_t recno) {
  settle();
  if (holdInserts_) pending_ = ntx::Entry{key, recno};
  else index_.insert(key, recno);
}

void NtxOrder::insertMany(const std::vector<std::pair<std::string, uint32_t>>& entries) {
  insertMany(std::vector<std::pair<std::string, uint32_t>>(entries));
}

void NtxOrder::insertMany(std::vector<std::pair<std::string, uint32_t>>&& entries) {
  settle();
  std::vector<ntx::Entry> all;
  all.reserve(entries.size());
  for (auto& [key, recno] : entries) all.push_back({std::move(key), recno});
  index_.insertMany(std::move(all));
}

void NtxOrder::insertMany(KeyBatch&& batch) {
  if (!packed(batch, index_.keySize())) return Order::insertMany(std::move(batch));  // keys of other sizes: as single entries
  settle();
  index_.insertMany(batch.bytes, batch.recnos);
}

std::vector<bool> NtxOrder::holdsEach(const KeyBatch& batch) {
  if (!packed(batch, index_.keySize())) return Order::holdsEach(batch);  // keys of other sizes: one by one
  settle();
  return index_.containsEach(batch.bytes, batch.recnos);
}

std::vector<bool> NtxOrder::holdsEachThenFirst(const KeyBatch& batch, uint32_t& top) {
  if (!packed(batch, index_.keySize())) return Order::holdsEachThenFirst(batch, top);
  settle();
  std::optional<ntx::Entry> e;
  std::vector<bool> held = index_.containsEach(batch.bytes, batch.recnos, &e);
  top = moveTo(std::move(e));
  return held;
}

void NtxOrder::remove(const std::string& key, uint32_t recno) {
  if (pending_ && pending_->recno == recno && pending_->key == key) {
    pending_.reset();  // inserted and removed again: the tree never needs to hear of it
    return;
  }
  settle();
  index_.remove(key, recno);
}

uint32_t NtxOrder::seek(const std::string& keyPrefix) {
  settle();
  return moveTo(index_.seek(keyPrefix));
}

KeySpan NtxOrder::keySpan(const std::string& low, const std::string& high) {
  settle();
  KeySpan span;
  span.known = true;
  if (const auto found = index_.recnoSpan(low, high)) {
    span.first = found->first;
    span.last = found->second;
  }
  return span;
}

template <typename Walk>
auto NtxOrder::readStretch(Walk&& walk) {
  settle();
  // A count reads a stretch of the file once: in large reads of its own rather than through the
  // map, each page of which costs a fault the first time (an open that reads in plain reads
  // already counts that way, in one bracket of its own). Changes this open holds back, or keeps
  // unwritten (exclusive), are in its own pages alone.
  if (!holdInserts_ && !index_.store().inBatch() && index_.store().mapped()) {
    ntx::Index reader(index_.path(), true, ntx::PageAccess::ReadAhead, -1, index_.store().files());
    return walk(reader);
  }
  return walk(index_);
}

std::optional<uint64_t> NtxOrder::keyCount(const std::string& low, const std::string& high) {
  return readStretch([&](ntx::Index& index) { return index.countBetween(low, high); });
}

std::optional<KeyTally> NtxOrder::keyTally(const std::string& low, const std::string& high) {
  const ntx::Index::Tally t = readStretch([&](ntx::Index& index) { return index.tallyBetween(low, high); });
  KeyTally tally;
  tally.count = t.count;
  tally.span.known = true;
  if (t.count > 0) {
    tally.span.first = t.least;
    tally.span.last = t.greatest;
  }
  return tally;
}

std::optional<uint64_t> NtxOrder::entryCount() {
  settle();
  return index_.checkedEntries();
}

void NtxOrder::checkFile() {
  settle();
  index_.checkFile();
}

std::optional<uint64_t> NtxOrder::entriesSeen() {
  settle();
  const ntx::Header& h = index_.store().header();
  if (!h.counted || h.unique) return std::nullopt;
  return h.entries;
}

void NtxOrder::checkWhole() {
  settle();
  index_.walkAll();
}

uint32_t NtxOrder::first() {
  settle();
  return moveTo(index_.first());
}

uint32_t NtxOrder::last() {
  settle();
  return moveTo(index_.last());
}

uint32_t NtxOrder::moveTo(std::optional<ntx::Entry> e) {
  current_ = std::move(e);
  return current_ ? current_->recno : 0;
}

uint32_t NtxOrder::next() {
  settle();
  if (!current_) return 0;
  auto e = index_.next(*current_);
  if (!e) return 0;
  return moveTo(std::move(e));
}

uint32_t NtxOrder::previous() {
  settle();
  if (!current_) return 0;
  auto e = index_.previous(*current_);
  if (!e) return 0;
  return moveTo(std::move(e));
}

bool NtxOrder::position(const std::string& key, uint32_t recno) {
  settle();
  if (!index_.contains(key, recno)) return false;
  current_ = ntx::Entry{key.substr(0, index_.keySize()), recno};
  current_->key.resize(index_.keySize(), ' ');
  return true;
}

}  // namespace rt::indexorder
