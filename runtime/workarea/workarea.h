// One work area: a table opened shared or exclusive, its current record and record buffer,
// movement in record or index order through the deleted mark and the filter, locks, changes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
#include "runtime/value/money.h"
#include "runtime/value/value.h"
#include "runtime/workarea/order.h"

namespace rt {

enum class OpenMode { Shared, Exclusive };

class WorkArea {
 public:
  // `names` resolves table names and must outlive the area.
  explicit WorkArea(const fs::Names& names);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // --- Opening ---
  // Closes what is open, then opens the table `name` (".DBF" added to a name without an
  // extension; a drive letter allowed) and goes to its first record. False when refused
  // because of another open (an exclusive open while any other exists; a shared one while an
  // exclusive one exists). rt::Error when the file is missing or not a sound table.
  bool open(const std::string& name, OpenMode mode);
  // The next open() keeps the records it read with the table's header (see Table::readAsOpened)
  // for the orders added right after it: until addOrdersAtTop() ends or forgetOpened(). The
  // caller calls forgetOpened() whatever happens, so that nothing read later comes from them.
  void keepOpenedForOrders() { keepOpened_ = true; }
  void forgetOpened();
  // Both in one: keepOpenedForOrders() when made, forgetOpened() when it goes.
  class OpenedForOrders {
   public:
    explicit OpenedForOrders(WorkArea& area) : area_(area) { area_.keepOpenedForOrders(); }
    ~OpenedForOrders() { area_.forgetOpened(); }
    OpenedForOrders(const OpenedForOrders&) = delete;
    OpenedForOrders& operator=(const OpenedForOrders&) = delete;

   private:
    WorkArea& area_;
  };
  // While one lives, open() opens the table through a file system that maps nothing
  // (fs::MapsNothing over the names' own), and the orders opened on it then read their index files
  // through the same: for a job that opens many tables to read a few records of each. The table
  // keeps the way it was opened until it is closed.
  class OpenedWithoutMaps {
   public:
    explicit OpenedWithoutMaps(WorkArea& area) : area_(area) { area_.withoutMaps_ = true; }
    ~OpenedWithoutMaps() { area_.withoutMaps_ = false; }
    OpenedWithoutMaps(const OpenedWithoutMaps&) = delete;
    OpenedWithoutMaps& operator=(const OpenedWithoutMaps&) = delete;

   private:
    WorkArea& area_;
  };
  // The file system the open table is changed through (its orders' files too); the names' own
  // when nothing is open.
  fs::FileSystem& files() const { return table_ ? table_->files() : names_->files(); }
  // Writes the record buffer and what memory holds, releases every lock, closes; orders dropped.
  // Does nothing when nothing is open.
  void close();
  bool isOpen() const { return table_ != nullptr; }
  bool exclusive() const { return table_ && table_->exclusive(); }
  // The name the area answers to: the file name without drive and extension, upper case.
  const std::string& alias() const { return alias_; }
  // The table's file path ("" when closed).
  std::string path() const { return table_ ? table_->path() : std::string(); }
  // The date written into the header of tables changed through this area.
  void setToday(Date today);

  // --- Fields (positions are 1-based) ---
  int fieldCount() const;
  // Position of a field by name (case-insensitive); 0 when the table has none of that name.
  int fieldIndex(const std::string& name) const;
  // Name, type, width and decimals of field `pos`; rt::Error when out of range.
  const dbf::FieldDef& fieldDef(int pos) const;
  // Where field `pos` begins in a record's bytes (the deleted flag at 0); rt::Error when out of
  // range.
  size_t fieldOffset(int pos) const;
  std::vector<std::string> fieldNames() const;
  // The field's value in the record buffer (blank at end of file). rt::Error for an unknown field.
  Value field(int pos) const;
  Value field(const std::string& name) const;
  // Changes the field in the record buffer; written on commit, unlock, movement or close.
  // Ignored at end of file. rt::Error for an unknown field, a wrong type or a number too wide.
  void setField(int pos, const Value& v);
  void setField(const std::string& name, const Value& v);
  // The amount a numeric field holds in whole cents (dbf::decodeAmount), and the amount written
  // into it as setField writes its number with two decimals; the same rt::Error as theirs.
  Money amount(const std::string& name) const;
  void setAmount(const std::string& name, Money amount);
  // The same by the field's position (fieldIndex()).
  Money amount(int pos) const;
  void setAmount(int pos, Money amount);
  // The record buffer's raw bytes (flag byte first), for keys and the browser.
  const std::string& recordBytes() const { return buf_; }
  // Replaces the record buffer by `bytes` (the flag byte first, the record's length), written like
  // a field change; ignored at end of file. rt::Error for bytes of another length.
  void setRecordBytes(const std::string& bytes);
  // The key that order `o` (one of this area's) gives a record holding `bytes`.
  std::string keyOfBytes(const Order& o, const std::string& bytes) { return keyWith(o, bytes); }

  // --- Movement (deleted records hidden unless shown; the filter applies) ---
  void goTop();
  void goBottom();
  // Goes to record `recno` even when deleted or filtered out; out of range: end of file.
  void goTo(uint32_t recno);
  // Moves n visible records (negative: backwards). Past the last: end of file; before the
  // first: stays on the first with bof() true.
  void skip(long n = 1);
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  // The current record number; count + 1 at end of file.
  uint32_t recno() const { return recno_; }
  // Records of the table, deleted ones included (another terminal's appends are seen); 0 when
  // nothing is open.
  uint32_t recCount();
  // Shows (true) or hides (false, the default) the records marked deleted.
  void setShowDeleted(bool show) { showDeleted_ = show; }
  // Only records for which `condition` (evaluated with the record current) holds are visible.
  void setFilter(std::function<bool()> condition) { filter_ = std::move(condition); }
  void clearFilter() { filter_ = nullptr; }
  // From the top, the first visible record where `condition` holds; true when found, else end
  // of file. continueLocate() goes on from the record after the current one.
  bool locate(std::function<bool()> condition);
  bool continueLocate();
  // True after a locate, continue or seek that found its record.
  bool found() const { return found_; }

  // --- Orders ---
  // Adds an open index; the first one added becomes the controlling order.
  void addOrder(std::unique_ptr<Order> order);
  // Adds the open indexes `orders` as addOrder() does each, then goes to the top as goTop() does:
  // the record count read once for all of it, and the first entry of the order that comes to
  // control looked up in the same look at it as its newest records' check. `countJustRead`: the
  // count the area knows was read just before the orders were opened (by the open of the table)
  // and is taken as it is, as one read now would be (another terminal's appends since are its own
  // to give keys, and the movement reads the count again for an entry past it).
  void addOrdersAtTop(std::vector<std::unique_ptr<Order>> orders, bool countJustRead = false);
  void clearOrders();
  // Every open order checked against the table as an open checks it (matchOrder()): its file
  // still the one at its name with its key, its entries those of the records. Made where a step
  // relies on the orders, since the area may have stayed open long. rt::Error as matchOrder().
  // `stamp`: a stamp of the directory of a look made before the check (Order::lookUnder()): a name
  // found at its file under the same stamp is not looked at again.
  void checkOrders(const fs::DirStamp* stamp = nullptr);
  // Only that every open order's file is still the one at its name with its key (Order::checkFile()),
  // its entries left as they are: for reads that write nothing. Nothing for a closed area.
  // `stamp` as checkOrders() takes it.
  void checkOrderFiles(const fs::DirStamp* stamp = nullptr);
  // Every open order's file read whole and checked in key order (Order::checkWhole()): for the
  // tables whose orders decide a limit, at their open.
  void checkOrdersWhole();
  // Makes order n (1-based) control movement and seeks; 0 means record order.
  void setOrder(int n);
  int order() const { return active_; }
  size_t orderCount() const { return orders_.size(); }
  Order* orderAt(int n) const;
  // Finds the first visible record whose key begins with the value's key in the controlling
  // order. On failure: false, end of file, every field blank. rt::Error without an order. The
  // record an entry leads to is read and its own key checked: a record whose key does not begin
  // with the value's, while the order still holds the entry that led there and no terminal is
  // changing the record, is a damaged order (rt::Error "damaged index" naming its file), never a
  // record not found; so is an entry past the table's last record (in every movement).
  bool seek(const Value& v);
  // Where the records whose keys lie from `low` to `high` (values as seek() takes them, a text a
  // prefix) in the open order of index file `index` (its name, ".NTX" left out) stand in the table
  // (Order::keySpan): the last one within the record count, no record when there is none; not
  // known when no such order is open or the order cannot tell. The area is left where it was.
  KeySpan keySpan(const std::string& index, const Value& low, const Value& high);
  // How many entries of that order have such keys (Order::keyCount); nullopt as keySpan() says
  // not known.
  std::optional<uint64_t> keyCount(const std::string& index, const Value& low, const Value& high);
  // Both in one look at the order (Order::keyTally); the count not read, the span's last record
  // may lie past it (records appended since the caller read it, or a damaged order).
  std::optional<KeyTally> keyTally(const std::string& index, const Value& low, const Value& high);

  // --- Changes and locks ---
  // Appends a blank record, makes it current and holds its lock (other locks of the area are
  // released). False when its lock could not be taken (nothing appended). The orders get the
  // record's key when the record is first written (unlock, commit, movement, close), after the
  // record itself: other terminals never meet an index entry whose record is not yet written.
  bool append();
  // Appends `records` (each the record's bytes, flag byte first) as new last records in one write,
  // then gives every order their keys, each order in one change (Order::insertMany); the records
  // stay locked until then, and the last one is current afterwards (no lock held). Returns the
  // first one's number, or 0 when their locks could not be taken (nothing appended). rt::Error for
  // bytes of another length (nothing appended) or a failed write; a failure after the table write
  // leaves the records with their keys missing from an order, as a stop there would. `written`,
  // when given, is called once the records are written and again after each order took their keys.
  uint32_t appendRecords(const std::vector<std::string>& records, const std::function<void()>& written = nullptr);
  // The bytes of a blank record with the fields of `values` (name, value) set as setField sets
  // them, for appendRecords: a record appended and filled in one write. rt::Error for an unknown
  // field, a wrong type or a number too wide (nothing written).
  std::string recordWith(const std::vector<std::pair<std::string, Value>>& values) const;
  // Copies the bytes of records first … first + n - 1 (within the count, deleted ones too) into
  // `out` (n × the record length), in one read of a shared table.
  void readRecords(uint32_t first, uint32_t n, char* out);
  // The open table itself, the record buffer written first, for a job that reads runs of its
  // records straight from the file (from several threads at once for a shared open, see
  // dbf::readInParts) while the area is left alone. rt::Error when nothing is open.
  dbf::Table& tableForReads();
  // Sets aside the disk space of `records` appends: the records and their keys in every open
  // order. 0, or the error (ENOSPC: the disk lacks the space); nothing is changed either way.
  int reserveAppends(uint32_t records);
  // Locks the current record in one attempt, releasing the area's other locks, and reads the
  // record again (another terminal may have changed it). True at once for an exclusive open or
  // at end of file.
  bool lock();
  // Locks the current record in one attempt as lock() does, keeping the area's other locks: for a
  // run of records changed under their locks and let go together (unlock()). A caller that must
  // wait for a record lets the others go first (waitLock() does), so that no terminal waits while
  // holding records another may be waiting for.
  bool addLock();
  // Locks the current record, waiting until granted, then reads it again.
  void waitLock();
  // Writes the record buffer (as unlock() does), keeping the area's locks.
  void writeRecord();
  // Lets go every lock of the area but the current record's (every one at end of file), writing
  // nothing.
  void unlockOthers();
  // Writes the record buffer and releases every lock of the area.
  void unlock();
  bool isLocked(uint32_t recno) const;
  // Writes the record buffer and what the orders and the table keep in memory, then forces to disk
  // what changed: the table first, then its index files. Files nothing was written to are left.
  void commit();
  // Writes what commit() writes and forces nothing to disk (a later commit() does).
  void writeOut();
  // Writes what commit() writes and starts writing to disk, without waiting, what commit() would
  // force (the table and its index files): a hint, so that the commit() that follows waits for
  // less. The files may reach the disk in any order meanwhile, as they may by themselves anyway.
  void startCommit();
  // Holds back the key changes of every open order (Order::holdChanges()) until
  // releaseIndexChanges(), which writes each order's at once (rt::Error on a failed write, the
  // other orders released even so); commit(), writeOut(), startCommit() and close() release them
  // too. For a run of changes of a few records that other terminals may see at its end: one write
  // of each changed index instead of one per record. The table's append lock is kept meanwhile
  // from the first append (Table::holdAppends()). See HeldIndexChanges.
  void holdIndexChanges();
  void releaseIndexChanges();
  // The table's appends made under a gate every appender of it holds, until called with false
  // (dbf::Table::appendsUnderGate()).
  void appendsUnderGate(bool on);
  // Marks the current record deleted / live again (written like a field change).
  void markDeleted();
  void recall();
  bool deleted() const { return !eof_ && !buf_.empty() && buf_[0] == '*'; }
  // Removes the deleted records (exclusive only, rt::Error otherwise); orders follow. Goes top.
  void pack();
  // Removes every record (exclusive only, rt::Error otherwise); orders follow. End of file.
  void zap();
  // For every visible record from the top where `condition` holds, runs `assign` (which sets
  // fields) with the record current and locked, and writes it. Returns the records changed.
  int replaceWhere(const std::function<bool()>& condition, const std::function<void()>& assign);
  // Creates an empty table `target` (".DBF" added without an extension) with this table's
  // fields, replacing an existing one. rt::Error when the target is open anywhere or unwritable.
  void copyStructure(const std::string& target);

 private:
  void requireOpen() const;
  void load(uint32_t recno);        // reads the record and makes it current
  void setEof();                    // end of file: recno count+1, blank buffer
  void flushRecord();               // writes a changed buffer and keeps the orders in step
  bool visible();                   // the current record passes the deleted mark and filter
  Order* activeOrder() const { return active_ > 0 ? orders_[static_cast<size_t>(active_ - 1)].get() : nullptr; }
  Order* orderOfFile(const std::string& index);  // the open order of index file `index` (".NTX" left out)
  void syncOrder();                 // puts the controlling order's position on the current record
  uint32_t rawStep(int dir);        // the next candidate record in the current order (0: none)
  void settleForward(uint32_t r);   // from candidate r on, the first visible record or eof
  uint32_t settleBackward(uint32_t r);  // from candidate r back, the first visible; 0 when none
  void releaseLocks();
  // Gives the newest `tail` of the `count` records missing from `o` their keys; with `top`, also
  // puts `o`'s position on its first entry, whose record number goes there (nullopt: not looked
  // up). Returns how many of them were left to the terminals writing them (their locks held).
  uint32_t mendTail(Order& o, uint32_t count, uint32_t tail, std::optional<uint32_t>* top = nullptr);
  // mendTail() on the newest records, more of them when `o`'s file holds fewer entries than the
  // `count` records; then rt::Error "index not up to date" (kIndexStale, naming the file) when
  // records other than those being written still lack their keys.
  // `entries`: what o.entryCount() has just given, when asked already.
  void matchOrder(Order& o, uint32_t count, std::optional<uint32_t>* top = nullptr,
                  std::optional<uint64_t> entries = std::nullopt);
  // goTop() on a record count just read; `first`: the controlling order's first() already asked.
  void topAt(uint32_t count, std::optional<uint32_t> first = std::nullopt);
  // Record `r` as order `o` gave it, checked to lie within the table (the count read again first).
  uint32_t inTable(const Order& o, uint32_t r);
  // True when the entry at `o`'s position (record `r`) and the record disagree for good: read
  // again while no terminal holds its lock, the record's key is not the entry's and the entry is
  // still in the order, every time over a short while (a terminal changing the record writes its
  // keys right after it, or holds them back for a moment).
  bool entryDisagrees(Order& o, uint32_t r);
  std::string keyWith(const Order& o, const std::string& record);

  const fs::Names* names_;
  fs::MapsNothing unmapped_;  // the names' file system, mapping nothing (OpenedWithoutMaps)
  bool withoutMaps_ = false;
  std::unique_ptr<dbf::Table> table_;
  std::string alias_;
  Date today_;
  std::string buf_;     // current record as the program sees it
  std::string orig_;    // the same record as the file held it when loaded
  std::string blank_;   // a blank record
  bool dirty_ = false;
  bool keysPending_ = false;  // the current record was appended and is not in the orders yet
  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool showDeleted_ = false;
  std::function<bool()> filter_;
  std::function<bool()> locateCond_;
  std::vector<std::unique_ptr<Order>> orders_;
  int active_ = 0;
  bool orderInStep_ = false;  // the controlling order's position is the current record
  bool keepOpened_ = false;   // the next open keeps what it read for the orders (keepOpenedForOrders)
  uint32_t countCache_ = 0;   // record count as last read (it never falls while the table is open)
  std::vector<uint32_t> locks_;
};

}  // namespace rt
