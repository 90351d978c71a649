// A work area: opening and closing, fields, and the record buffer with its orders kept in step.
#include "runtime/workarea/workarea.h"

#include <exception>
#include <utility>

#include "runtime/dbf/codec.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/samename.h"
#include "runtime/value/text.h"

namespace rt {

WorkArea::WorkArea(const fs::Names& names) : names_(&names), unmapped_(names.files()) {}

WorkArea::~WorkArea() {
  try {
    close();
  } catch (...) {
    // a destructor cannot report; close() is called explicitly where failures matter
  }
}

void WorkArea::requireOpen() const {
  if (!table_) throw Error("No hay tabla abierta en el \xa0rea de trabajo");
}

bool WorkArea::open(const std::string& name, OpenMode mode) {
  close();
  std::string withExt = fs::withDefaultExtension(name, ".DBF");
  std::optional<fs::Location> loc = names_->locate(withExt);
  // Only the program's own tables are fitted after a power cut; a drive's file is as it was given.
  const bool own = loc && loc->dir == names_->dataDir();
  auto openAt = [&](const std::string& path) {
    return dbf::Table::open(path, mode == OpenMode::Exclusive ? dbf::Access::Exclusive : dbf::Access::Shared,
                            own ? dbf::ShortEnd::FitIfCut : dbf::ShortEnd::Refuse,
                            withoutMaps_ ? unmapped_ : names_->files());
  };
  // The name as given first, whose open answers whether the file is there; then the name in any case.
  std::unique_ptr<dbf::Table> table;
  const std::optional<std::string> exact = names_->exactPath(withExt);
  try {
    if (!exact) throw Error(texts::kOpen, withExt, true);
    table = openAt(*exact);
  } catch (const Error&) {
    const std::optional<std::string> path = names_->find(withExt);
    if (!path) throw Error(texts::kOpen, withExt, true);
    if (path == exact) throw;  // the file is there and could not be opened: that failure stands
    table = openAt(*path);
  }
  if (!table) return false;
  table_ = std::move(table);
  table_->setToday(today_);
  std::string base = loc ? loc->name : withExt;
  size_t dot = base.rfind('.');
  alias_ = upper(dot == std::string::npos ? base : base.substr(0, dot));
  blank_.assign(table_->recordLength(), ' ');
  buf_ = orig_ = blank_;
  dirty_ = false;
  found_ = false;
  // The count the open has just read from the header, and the first records from the same read
  // (load() takes them while the table keeps them): nothing else happened since. They are
  // forgotten once the open is over, or once the orders added right after it are
  // (keepOpenedForOrders()).
  struct ForgetOpened {
    dbf::Table& table;
    bool keep;
    ~ForgetOpened() {
      if (!keep) table.forgetOpenedRecords();
    }
  } forget{*table_, std::exchange(keepOpened_, false)};
  topAt(table_->header().recordCount);
  return true;
}

void WorkArea::forgetOpened() {
  keepOpened_ = false;
  if (table_) table_->forgetOpenedRecords();
}

void WorkArea::close() {
  if (!table_) return;
  std::exception_ptr failure;
  try {
    flushRecord();
    for (const auto& o : orders_) o->flush();
    table_->flush(false);
  } catch (...) {
    failure = std::current_exception();
  }
  table_.reset();  // closing the file releases its locks, whatever happened above
  orders_.clear();
  active_ = 0;
  orderInStep_ = false;
  filter_ = nullptr;
  locateCond_ = nullptr;
  locks_.clear();
  alias_.clear();
  dirty_ = false;
  keysPending_ = false;
  eof_ = bof_ = true;
  found_ = false;
  recno_ = 0;
  buf_.clear();
  orig_.clear();
  if (failure) std::rethrow_exception(failure);
}

void WorkArea::setToday(Date today) {
  today_ = today;
  if (table_) table_->setToday(today);
}

// --- Fields ---

int WorkArea::fieldCount() const { return table_ ? static_cast<int>(table_->fields().size()) : 0; }

int WorkArea::fieldIndex(const std::string& name) const {
  if (!table_) return 0;
  if (const int n = table_->fieldNumber(name)) return n;
  // the name trimmed and upper-cased as it is compared, with no copy made
  const std::string_view wanted = namePart(name);
  const dbf::Layout& fields = table_->fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (sameName(fields[i].name, wanted)) return static_cast<int>(i) + 1;
  return 0;
}

const dbf::FieldDef& WorkArea::fieldDef(int pos) const {
  if (pos < 1 || pos > fieldCount()) throw Error(texts::kNoField, std::to_string(pos));
  return table_->fields()[static_cast<size_t>(pos - 1)];
}

size_t WorkArea::fieldOffset(int pos) const {
  fieldDef(pos);  // in range
  return table_->offsetOf(static_cast<size_t>(pos - 1));
}

std::vector<std::string> WorkArea::fieldNames() const {
  std::vector<std::string> names;
  if (table_)
    for (const dbf::FieldDef& f : table_->fields()) names.push_back(f.name);
  return names;
}

Value WorkArea::field(int pos) const {
  const dbf::FieldDef& def = fieldDef(pos);
  size_t off = table_->offsetOf(static_cast<size_t>(pos - 1));
  return dbf::decodeField(def, std::string_view(buf_.data() + off, static_cast<size_t>(def.length)));
}

Value WorkArea::field(const std::string& name) const {
  int pos = fieldIndex(name);
  if (pos == 0) throw Error(texts::kNoField, name);
  return field(pos);
}

void WorkArea::setField(int pos, const Value& v) {
  const dbf::FieldDef& def = fieldDef(pos);
  if (eof_) return;
  dbf::encodeField(def, v, buf_.data() + table_->offsetOf(static_cast<size_t>(pos - 1)));
  dirty_ = true;
}

void WorkArea::setField(const std::string& name, const Value& v) {
  int pos = fieldIndex(name);
  if (pos == 0) throw Error(texts::kNoField, name);
  setField(pos, v);
}

Money WorkArea::amount(const std::string& name) const {
  const int pos = fieldIndex(name);
  if (pos == 0) throw Error(texts::kNoField, name);
  return amount(pos);
}

Money WorkArea::amount(int pos) const {
  const dbf::FieldDef& def = fieldDef(pos);
  return dbf::decodeAmount(def, std::string_view(buf_.data() + table_->offsetOf(static_cast<size_t>(pos - 1)),
                                                 static_cast<size_t>(def.length)));
}

void WorkArea::setAmount(const std::string& name, Money amount) {
  const int pos = fieldIndex(name);
  if (pos == 0) throw Error(texts::kNoField, name);
  setAmount(pos, amount);
}

void WorkArea::setAmount(int pos, Money amount) {
  const dbf::FieldDef& def = fieldDef(pos);
  if (eof_) return;
  dbf::encodeAmount(def, amount, buf_.data() + table_->offsetOf(static_cast<size_t>(pos - 1)));
  dirty_ = true;
}

// --- Record buffer ---

void WorkArea::load(uint32_t recno) {
  if (!table_->readAsOpened(recno, buf_.data())) table_->read(recno, buf_.data());
  orig_ = buf_;
  recno_ = recno;
  eof_ = false;
  dirty_ = false;
}

void WorkArea::setEof() {
  recno_ = table_->count() + 1;
  buf_ = blank_;
  orig_ = blank_;
  eof_ = true;
  dirty_ = false;
}

std::string WorkArea::keyWith(const Order& o, const std::string& record) {
  std::string saved = std::move(buf_);
  buf_ = record;
  struct Restore {
    std::string& buf;
    std::string& saved;
    ~Restore() { buf = std::move(saved); }
  } restore{buf_, saved};
  return o.keyOf(*this);
}

void WorkArea::flushRecord() {
  if (!table_ || eof_) return;
  if (keysPending_) {
    // A new record: written whole first, then its key goes into every order, once.
    if (dirty_ && buf_ != orig_) table_->write(recno_, buf_.data());
    orig_ = buf_;
    dirty_ = false;
    keysPending_ = false;
    orderInStep_ = false;
    for (const auto& o : orders_) o->insert(o->keyOf(*this), recno_);
    return;
  }
  if (!dirty_) return;
  if (buf_ == orig_) {  // fields set to what they held: nothing to write, nothing to sync
    dirty_ = false;
    return;
  }
  // The keys before and after of the orders whose key fields the change touches; an order whose
  // key reads none of the changed bytes keeps its entry.
  struct Rekey {
    size_t order;
    std::string before, after;
  };
  std::vector<Rekey> keys;
  for (size_t i = 0; i < orders_.size(); ++i) {
    const Order& o = *orders_[i];
    if (!o.sameKeyBytes(orig_, buf_)) keys.push_back({i, keyWith(o, orig_), o.keyOf(*this)});
  }
  table_->write(recno_, buf_.data());
  orig_ = buf_;
  dirty_ = false;
  for (const Rekey& k : keys) {
    if (k.before == k.after) continue;
    orders_[k.order]->remove(k.before, recno_);
    orders_[k.order]->insert(k.after, recno_);
    orderInStep_ = false;
  }
}

}  // namespace rt
