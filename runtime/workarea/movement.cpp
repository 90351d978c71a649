// A work area's movement: top, bottom, go to, skip, seek and locate, in record order or in the
// controlling order, through the deleted mark and the filter.
#include <chrono>
#include <thread>

#include "runtime/workarea/workarea.h"

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"

namespace rt {

namespace {

// How long a disagreement between an entry and its record is looked at again before the index is
// taken for damaged: real time, since the terminal changing the record is another process.
constexpr int kDisagreeAttempts = 10;
constexpr auto kDisagreePause = std::chrono::milliseconds(10);

}  // namespace

uint32_t WorkArea::inTable(const Order& o, uint32_t r) {
  if (r <= countCache_) return r;
  countCache_ = table_->count();  // another terminal may have appended since
  if (r > countCache_) throw Error(texts::kIndexDamaged, o.fileName());
  return r;
}

bool WorkArea::entryDisagrees(Order& o, uint32_t r) {
  const std::string entry = o.positionKey();
  if (entry.empty()) return false;  // an order that cannot tell
  std::string bytes(blank_.size(), ' ');
  for (int attempt = 1;; ++attempt) {
    const bool mine = table_->exclusive() || isLocked(r);
    if (mine || table_->tryLockRecord(r)) {
      try {
        table_->read(r, bytes.data());
      } catch (...) {
        if (!mine) table_->unlockRecord(r);
        throw;
      }
      if (!mine) table_->unlockRecord(r);
      if (keyWith(o, bytes) == entry || !o.position(entry, r)) return false;  // they agree, or the change ended
      if (mine || attempt == kDisagreeAttempts) return true;
    } else if (attempt == kDisagreeAttempts) {
      return false;  // its terminal is changing it still: taken as not there
    }
    std::this_thread::sleep_for(kDisagreePause);
  }
}

bool WorkArea::visible() {
  if (!showDeleted_ && buf_[0] == '*') return false;
  return !filter_ || filter_();
}

void WorkArea::syncOrder() {
  Order* o = activeOrder();
  if (!o || orderInStep_ || eof_) return;
  if (!o->position(keyWith(*o, orig_), recno_)) {
    // another terminal may have changed the record since it was read: read it again
    load(recno_);
    o->position(o->keyOf(*this), recno_);
  }
  orderInStep_ = true;
}

uint32_t WorkArea::rawStep(int dir) {
  if (Order* o = activeOrder()) return dir > 0 ? o->next() : o->previous();
  if (dir > 0) return recno_ < countCache_ ? recno_ + 1 : 0;
  return recno_ > 1 ? std::min(recno_ - 1, countCache_) : 0;
}

void WorkArea::settleForward(uint32_t r) {
  while (r != 0) {
    if (const Order* o = activeOrder()) inTable(*o, r);
    load(r);
    if (visible()) return;
    r = rawStep(+1);
  }
  setEof();
}

uint32_t WorkArea::settleBackward(uint32_t r) {
  while (r != 0) {
    if (const Order* o = activeOrder()) inTable(*o, r);
    load(r);
    if (visible()) return r;
    r = rawStep(-1);
  }
  return 0;
}

uint32_t WorkArea::recCount() {
  return table_ ? table_->count() : 0;
}

void WorkArea::goTop() {
  requireOpen();
  flushRecord();
  topAt(table_->count());
}

void WorkArea::topAt(uint32_t count, std::optional<uint32_t> first) {
  countCache_ = count;
  found_ = false;
  uint32_t r;
  if (Order* o = activeOrder()) {
    r = first ? *first : o->first();
    orderInStep_ = true;
  } else {
    r = countCache_ >= 1 ? 1 : 0;
  }
  if (r == 0) {
    // No record to land on: the end of the file (setEof()) past the count the caller has just
    // read, not read again.
    recno_ = countCache_ + 1;
    buf_ = blank_;
    orig_ = blank_;
    eof_ = true;
    dirty_ = false;
  } else {
    settleForward(r);
  }
  bof_ = eof_;
}

void WorkArea::goBottom() {
  requireOpen();
  flushRecord();
  countCache_ = table_->count();
  found_ = false;
  uint32_t r;
  if (Order* o = activeOrder()) {
    r = o->last();
    orderInStep_ = true;
  } else {
    r = countCache_;
  }
  if (settleBackward(r) == 0) {
    setEof();
    bof_ = true;
  } else {
    bof_ = false;
  }
}

void WorkArea::goTo(uint32_t recno) {
  requireOpen();
  flushRecord();
  countCache_ = table_->count();
  found_ = false;
  bof_ = false;
  orderInStep_ = false;
  if (recno < 1 || recno > countCache_) setEof();
  else load(recno);
}

void WorkArea::skip(long n) {
  requireOpen();
  flushRecord();
  if (!activeOrder() || eof_) countCache_ = table_->count();  // steps in an order need no count
  found_ = false;
  bof_ = false;
  if (n == 0) {
    if (!eof_) load(recno_);  // read the record again as the file holds it now
    return;
  }
  if (n > 0) {
    for (long i = 0; i < n && !eof_; ++i) {
      syncOrder();
      settleForward(rawStep(+1));
    }
    return;
  }
  for (long i = 0; i < -n; ++i) {
    uint32_t r;
    if (eof_) {
      if (Order* o = activeOrder()) {
        r = o->last();
        orderInStep_ = true;
      } else {
        r = countCache_;
      }
    } else {
      syncOrder();
      r = rawStep(-1);
    }
    if (settleBackward(r) == 0) {
      goTop();
      bof_ = true;
      return;
    }
  }
}

Order* WorkArea::orderOfFile(const std::string& index) {
  requireOpen();
  for (const std::unique_ptr<Order>& open : orders_)
    if (upper(open->fileName()) == upper(index) + ".NTX") return open.get();
  return nullptr;
}

KeySpan WorkArea::keySpan(const std::string& index, const Value& low, const Value& high) {
  Order* o = orderOfFile(index);
  if (!o) return {};
  flushRecord();
  KeySpan span = o->keySpan(o->seekKey(low), o->seekKey(high));
  if (span.known && span.last > recCount()) span.last = recCount();
  return span;
}

std::optional<uint64_t> WorkArea::keyCount(const std::string& index, const Value& low, const Value& high) {
  Order* o = orderOfFile(index);
  if (!o) return std::nullopt;
  flushRecord();
  return o->keyCount(o->seekKey(low), o->seekKey(high));
}

std::optional<KeyTally> WorkArea::keyTally(const std::string& index, const Value& low, const Value& high) {
  Order* o = orderOfFile(index);
  if (!o) return std::nullopt;
  flushRecord();
  return o->keyTally(o->seekKey(low), o->seekKey(high));
}

bool WorkArea::seek(const Value& v) {
  requireOpen();
  Order* o = activeOrder();
  if (!o) throw Error("La tabla no tiene \xa1ndice activo", alias_);
  flushRecord();
  // No count read here: a table's count never falls while it is open shared (pack and zap need it
  // alone), inTable() reads it again for an entry past the count known, and a seek that finds
  // nothing reads it to stand at the end.
  bof_ = false;
  std::string key = o->seekKey(v);
  uint32_t r = o->seek(key);
  orderInStep_ = true;
  int asked = 0;  // times the order was asked again after a record changed under it
  while (r != 0) {
    load(inTable(*o, r));
    if (visible()) {
      if (o->keyOf(*this).compare(0, key.size(), key) == 0) {
        found_ = true;
        return true;
      }
      if (entryDisagrees(*o, r)) throw Error(texts::kIndexDamaged, o->fileName());
      // The record changed meanwhile (or is changing): the order is asked again.
      const uint32_t again = o->seek(key);
      if (again == r) {
        load(r);  // the record as its terminal left it
        if (visible() && o->keyOf(*this).compare(0, key.size(), key) == 0) {
          found_ = true;
          return true;
        }
        break;
      }
      if (++asked >= kDisagreeAttempts) break;
      r = again;
      continue;
    }
    r = o->next();
  }
  setEof();
  found_ = false;
  return false;
}

bool WorkArea::locate(std::function<bool()> condition) {
  requireOpen();
  locateCond_ = std::move(condition);
  goTop();
  while (!eof_) {
    if (locateCond_()) return found_ = true;
    skip(1);
  }
  return found_ = false;
}

bool WorkArea::continueLocate() {
  requireOpen();
  if (!locateCond_ || eof_) return found_ = false;
  skip(1);
  while (!eof_) {
    if (locateCond_()) return found_ = true;
    skip(1);
  }
  return found_ = false;
}

// --- Orders ---

void WorkArea::addOrder(std::unique_ptr<Order> order) {
  requireOpen();
  flushRecord();
  matchOrder(*order, table_->count());
  orders_.push_back(std::move(order));
  if (active_ == 0 && orders_.size() == 1) active_ = 1;
  orderInStep_ = false;
}

void WorkArea::addOrdersAtTop(std::vector<std::unique_ptr<Order>> orders, bool countJustRead) {
  requireOpen();
  // What the open kept for the newest records' check and the landing on the top serves them alone.
  struct ForgetOpened {
    WorkArea& area;
    ~ForgetOpened() { area.forgetOpened(); }
  } forget{*this};
  flushRecord();
  // Another terminal may append meanwhile: its records are its own to give keys, and the movement
  // reads the count again for an entry past this one (inTable()).
  const uint32_t n = countJustRead ? countCache_ : table_->count();
  std::optional<uint32_t> first;
  for (std::unique_ptr<Order>& order : orders) {
    const bool controls = active_ == 0 && orders_.empty();
    matchOrder(*order, n, controls ? &first : nullptr);
    orders_.push_back(std::move(order));
    if (controls) active_ = 1;
  }
  orderInStep_ = false;
  topAt(n, first);
}

void WorkArea::clearOrders() {
  flushRecord();
  orders_.clear();
  active_ = 0;
  orderInStep_ = false;
}

void WorkArea::setOrder(int n) {
  if (n < 0 || n > static_cast<int>(orders_.size())) throw Error("No existe el \xa1ndice n\xa3mero", std::to_string(n));
  flushRecord();
  active_ = n;
  orderInStep_ = false;
}

Order* WorkArea::orderAt(int n) const {
  if (n < 1 || n > static_cast<int>(orders_.size())) return nullptr;
  return orders_[static_cast<size_t>(n - 1)].get();
}

}  // namespace rt
