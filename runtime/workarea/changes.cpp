// A work area's changes: append, record locks, commit, the deleted mark, pack, zap, replace over
// all records and the copy of the field list.
#include <algorithm>
#include <exception>

#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/workarea/workarea.h"

namespace rt {

// Several records' locks are let go in one call over the stretch from the lowest to the highest:
// every record lock the table's open holds lies in locks_ whenever this runs (those a look at a
// record or an append takes for itself are let go before it returns), so the stretch holds no
// other lock of this open, and letting go bytes it does not hold changes nothing. Other opens'
// locks, this terminal's included, are never touched by it.
void WorkArea::releaseLocks() {
  if (table_ && !locks_.empty()) {
    if (locks_.size() == 1) {
      table_->unlockRecord(locks_.front());
    } else {
      const auto [low, high] = std::minmax_element(locks_.begin(), locks_.end());
      table_->unlockRecords(*low, *high - *low + 1);
    }
  }
  locks_.clear();
}

bool WorkArea::isLocked(uint32_t recno) const {
  if (!table_) return false;
  if (table_->exclusive()) return true;
  return std::find(locks_.begin(), locks_.end(), recno) != locks_.end();
}

// A terminal stopped between writing a new record and adding its key (killed, powered off) leaves
// the record out of the order. New records are the last ones: the newest few are checked when an
// order is opened, and one found missing gets its key. A record whose lock is held is being
// written right now by its terminal and is left to it.
// The newest records are read in one read and their keys looked up without any record lock. A
// record caught so while its terminal writes it gives either a key the order already holds for it
// (the one it had, or the one its terminal has just added: that terminal sees to the rest), or a
// key the order lacks, which sends it to the locked check: read again under its lock, or left to
// its terminal while that holds the lock. An open of a sound order thus takes no record lock, and
// its keys are looked up together in one read of the order.
uint32_t WorkArea::mendTail(Order& o, uint32_t count, uint32_t tail, std::optional<uint32_t>* top) {
  const uint32_t n = count;
  if (top) top->reset();
  if (n == 0) return 0;
  const uint32_t first = n > tail ? n - tail + 1 : 1;
  const size_t rl = table_->recordLength();
  std::string records(static_cast<size_t>(n - first + 1) * rl, ' ');
  table_->readRun(first, n - first + 1, records.data());
  std::string saved = std::move(buf_);
  const bool savedDirty = dirty_;
  struct Restore {
    std::string& buf;
    std::string& saved;
    bool& dirty;
    bool savedDirty;
    ~Restore() {
      buf = std::move(saved);
      dirty = savedDirty;
    }
  } restore{buf_, saved, dirty_, savedDirty};
  uint32_t leftToWriters = 0;
  KeyBatch keys;
  for (uint32_t r = first; r <= n; ++r) {
    if (isLocked(r) && !table_->exclusive()) {  // ours: this terminal is writing it
      ++leftToWriters;
      continue;
    }
    buf_.assign(records, static_cast<size_t>(r - first) * rl, rl);
    o.addKey(*this, r, keys);
  }
  uint32_t topRecno = 0;
  const std::vector<bool> held = top ? o.holdsEachThenFirst(keys, topRecno) : o.holdsEach(keys);
  if (top) *top = topRecno;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (held[i]) continue;
    if (top) top->reset();  // a key given below moves the position and may come first
    const uint32_t r = keys.recnos[i];
    if (!table_->tryLockRecord(r)) {  // its terminal is writing it and adds its key itself
      ++leftToWriters;
      continue;
    }
    try {
      table_->read(r, buf_.data());
      const std::string key = o.keyOf(*this);
      if (!o.position(key, r)) o.insert(key, r);
    } catch (...) {
      table_->unlockRecord(r);
      throw;
    }
    table_->unlockRecord(r);
  }
  return leftToWriters;
}

// An order holds one entry per record of its table, deleted ones included, and its file keeps the
// count of its entries (Order::entryCount()). A count short of the table's tells of records
// without their keys: the newest records checked are as many more as are missing, so that an old
// copy of the index put back (the records added since are the newest) gets every key it lacks.
// After that, records still missing that no terminal is writing mean a file that does not match
// its table (a copy from another time, damage): it is not used. More entries than records are
// left to the reads that meet them (an entry past the table's end is damage there).
// Other terminals may append meanwhile: the count of records is read before the mend and after
// the entries, so that their records count neither as missing nor as too few.
void WorkArea::matchOrder(Order& o, uint32_t count, std::optional<uint32_t>* top, std::optional<uint64_t> before) {
  constexpr uint32_t kTail = 32;       // the newest records always checked
  constexpr uint32_t kMostMissing = 4096;  // more missing than this: not mended, the file is refused
  // The order's open (or the step's look, checkOrders()) has just read the header under the lock.
  if (!before) before = o.entriesSeen();
  if (!before) before = o.entryCount();  // a file that keeps no count: counted once
  uint32_t tail = kTail;
  if (before && *before < count) {
    if (count - *before > kMostMissing) throw Error(texts::kIndexStale, o.fileName());
    tail += static_cast<uint32_t>(count - *before);
  }
  const uint32_t leftToWriters = mendTail(o, count, tail, top);
  if (!before) return;
  std::optional<uint64_t> entries = o.entriesSeen();  // as the mend's reads and writes left it
  if (!entries) entries = o.entryCount();
  if (entries && *entries + leftToWriters < count) throw Error(texts::kIndexStale, o.fileName());
}

namespace {

// An order's looks at its name made under a stamp for as long as this lives.
class LookingUnder {
 public:
  LookingUnder(Order& o, const fs::DirStamp* stamp) : o_(stamp ? &o : nullptr) {
    if (o_) o_->lookUnder(stamp);
  }
  ~LookingUnder() {
    if (o_) o_->lookUnder(nullptr);
  }
  LookingUnder(const LookingUnder&) = delete;
  LookingUnder& operator=(const LookingUnder&) = delete;

 private:
  Order* o_;
};

}  // namespace

void WorkArea::checkOrderFiles(const fs::DirStamp* stamp) {
  if (!isOpen()) return;
  for (const std::unique_ptr<Order>& o : orders_) {
    LookingUnder under(*o, stamp);
    o->checkFile();
  }
}

void WorkArea::checkOrdersWhole() {
  requireOpen();
  for (const std::unique_ptr<Order>& o : orders_) o->checkWhole();
}

void WorkArea::checkOrders(const fs::DirStamp* stamp) {
  requireOpen();
  if (orders_.empty()) return;
  flushRecord();
  const uint32_t n = table_->count();
  for (const std::unique_ptr<Order>& o : orders_) {
    // As many entries as records: nothing to mend (a step's check, unlike an open, then reads no record).
    const std::optional<uint64_t> entries = [&] {
      LookingUnder under(*o, stamp);
      return o->entryCount();
    }();
    if (entries && *entries == n) continue;
    matchOrder(*o, n, nullptr, entries);
  }
  orderInStep_ = false;
}

int WorkArea::reserveAppends(uint32_t records) {
  requireOpen();
  if (records == 0) return 0;
  if (int err = table_->reserve(records)) return err;
  for (const std::unique_ptr<Order>& o : orders_)
    if (int err = o->reserve(records)) return err;
  return 0;
}

bool WorkArea::append() {
  requireOpen();
  flushRecord();
  releaseLocks();
  uint32_t r = table_->append(blank_.data());
  if (r == 0) return false;
  if (!table_->exclusive()) locks_.push_back(r);
  buf_ = orig_ = blank_;
  recno_ = r;
  eof_ = bof_ = false;
  dirty_ = false;
  found_ = false;
  keysPending_ = !orders_.empty();
  orderInStep_ = false;
  return true;
}

uint32_t WorkArea::appendRecords(const std::vector<std::string>& records, const std::function<void()>& written) {
  requireOpen();
  if (records.empty()) return 0;
  flushRecord();
  releaseLocks();
  std::string bytes;
  bytes.reserve(records.size() * blank_.size() + 1);  // and the end-of-file mark the write adds
  for (const std::string& r : records) {
    if (r.size() != blank_.size()) throw Error("Record length", table_->path());
    bytes += r;
  }
  const auto n = static_cast<uint32_t>(records.size());
  const uint32_t first = table_->appendRun(std::move(bytes), n);
  if (first == 0) return 0;
  // The records are written whole before any key of theirs is in an order.
  orderInStep_ = false;
  found_ = false;
  try {
    if (written) written();
    // Every order's keys, each record in the buffer once for all of them.
    std::vector<KeyBatch> keys(orders_.size());
    {
      std::string saved = std::move(buf_);
      struct Restore {
        std::string& buf;
        std::string& saved;
        ~Restore() { buf = std::move(saved); }
      } restore{buf_, saved};
      for (uint32_t k = 0; k < n; ++k) {
        buf_ = records[k];
        for (size_t i = 0; i < orders_.size(); ++i) {
          orders_[i]->addKey(*this, first + k, keys[i]);
          // The first key's length sets aside room for the others.
          if (k == 0) keys[i].reserve(n, keys[i].bytes.size());
        }
      }
    }
    for (size_t i = 0; i < orders_.size(); ++i) {
      orders_[i]->insertMany(std::move(keys[i]));
      if (written) written();
    }
  } catch (...) {
    table_->unlockRecords(first, n);
    setEof();
    throw;
  }
  table_->unlockRecords(first, n);
  // The last record current: its bytes are the ones just written, not read back.
  buf_ = orig_ = records.back();
  recno_ = first + n - 1;
  eof_ = false;
  dirty_ = false;
  bof_ = false;
  keysPending_ = false;
  return first;
}

std::string WorkArea::recordWith(const std::vector<std::pair<std::string, Value>>& values) const {
  requireOpen();
  std::string rec = blank_;
  for (const auto& [name, v] : values) {
    const int pos = fieldIndex(name);
    if (pos == 0) throw Error(texts::kNoField, name);
    dbf::encodeField(fieldDef(pos), v, rec.data() + table_->offsetOf(static_cast<size_t>(pos - 1)));
  }
  return rec;
}

void WorkArea::readRecords(uint32_t first, uint32_t n, char* out) {
  requireOpen();
  flushRecord();
  table_->readRun(first, n, out);
}

dbf::Table& WorkArea::tableForReads() {
  requireOpen();
  flushRecord();
  return *table_;
}

bool WorkArea::lock() {
  requireOpen();
  flushRecord();
  if (eof_ || table_->exclusive()) return true;
  if (isLocked(recno_)) {
    unlockOthers();
    return true;
  }
  releaseLocks();
  return addLock();
}

void WorkArea::unlockOthers() {
  if (!table_ || !isLocked(recno_)) {
    releaseLocks();
    return;
  }
  for (uint32_t r : locks_)
    if (r != recno_) table_->unlockRecord(r);
  locks_.assign(1, recno_);
}

bool WorkArea::addLock() {
  requireOpen();
  flushRecord();
  if (eof_ || table_->exclusive() || isLocked(recno_)) return true;
  if (!table_->tryLockRecord(recno_)) return false;
  locks_.push_back(recno_);
  load(recno_);  // what another terminal wrote before the lock was granted
  orderInStep_ = false;
  return true;
}

void WorkArea::writeRecord() {
  if (table_) flushRecord();
}

void WorkArea::waitLock() {
  if (lock()) return;
  if (!table_->waitLockRecord(recno_)) throw Error(texts::kLock, table_->path(), true);
  locks_.push_back(recno_);
  load(recno_);
  orderInStep_ = false;
}

void WorkArea::unlock() {
  if (!table_) return;
  flushRecord();
  releaseLocks();
}

void WorkArea::commit() {
  if (!table_) return;
  flushRecord();
  for (const auto& o : orders_) o->flush();
  table_->flush(true);
  for (const auto& o : orders_) o->sync();
}

void WorkArea::holdIndexChanges() {
  if (table_) table_->holdAppends();
  for (const auto& o : orders_) o->holdChanges();
}

void WorkArea::appendsUnderGate(bool on) {
  if (table_) table_->appendsUnderGate(on);
}

void WorkArea::releaseIndexChanges() {
  if (table_) table_->releaseAppends();
  std::exception_ptr failure;
  for (const auto& o : orders_) {
    try {
      o->releaseChanges();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void WorkArea::writeOut() {
  if (!table_) return;
  flushRecord();
  for (const auto& o : orders_) o->flush();
  table_->flush(false);
}

void WorkArea::startCommit() {
  if (!table_) return;
  writeOut();
  table_->startWriteback();
  for (const auto& o : orders_) o->startWriteback();
}

void WorkArea::markDeleted() {
  requireOpen();
  if (eof_) return;
  buf_[0] = '*';
  dirty_ = true;
}

void WorkArea::setRecordBytes(const std::string& bytes) {
  requireOpen();
  if (eof_) return;
  if (bytes.size() != buf_.size()) throw Error("Record length", table_->path());
  buf_ = bytes;
  dirty_ = true;
}

void WorkArea::recall() {
  requireOpen();
  if (eof_) return;
  buf_[0] = ' ';
  dirty_ = true;
}

void WorkArea::pack() {
  requireOpen();
  if (!table_->exclusive()) throw Error(texts::kExclusive, table_->path());
  flushRecord();
  uint32_t n = table_->count();
  if (!orders_.empty())
    for (uint32_t r = 1; r <= n; ++r) {
      load(r);
      for (const auto& o : orders_) o->remove(o->keyOf(*this), r);
    }
  table_->pack();
  n = table_->count();
  if (!orders_.empty())
    for (uint32_t r = 1; r <= n; ++r) {
      load(r);
      for (const auto& o : orders_) o->insert(o->keyOf(*this), r);
    }
  orderInStep_ = false;
  goTop();
}

void WorkArea::zap() {
  requireOpen();
  if (!table_->exclusive()) throw Error(texts::kExclusive, table_->path());
  flushRecord();
  uint32_t n = table_->count();
  if (!orders_.empty())
    for (uint32_t r = 1; r <= n; ++r) {
      load(r);
      for (const auto& o : orders_) o->remove(o->keyOf(*this), r);
    }
  table_->zap();
  orderInStep_ = false;
  goTop();
}

int WorkArea::replaceWhere(const std::function<bool()>& condition, const std::function<void()>& assign) {
  requireOpen();
  flushRecord();
  // Walk in record order, so that a change of a key field never makes a record be met twice.
  int saved = active_;
  active_ = 0;
  int changed = 0;
  try {
    for (goTop(); !eof_; skip(1)) {
      if (!condition()) continue;
      bool wasLocked = isLocked(recno_);
      waitLock();
      assign();
      flushRecord();
      if (!wasLocked && !table_->exclusive()) {
        table_->unlockRecord(recno_);
        locks_.erase(std::remove(locks_.begin(), locks_.end(), recno_), locks_.end());
      }
      ++changed;
    }
  } catch (...) {
    active_ = saved;
    orderInStep_ = false;
    throw;
  }
  active_ = saved;
  orderInStep_ = false;
  return changed;
}

void WorkArea::copyStructure(const std::string& target) {
  requireOpen();
  std::string withExt = fs::withDefaultExtension(target, ".DBF");
  std::optional<std::string> path = names_->pathFor(withExt);
  if (!path) throw Error(texts::kCreate, withExt, true);
  if (fs::inUse(*path)) throw Error(texts::kCreate, withExt, true);
  dbf::createTable(*path, table_->fields(), today_, names_->files());
}

}  // namespace rt
