// The hook through which an index orders a work area's table and serves its seeks. The work
// area keeps every open order in step on every write of a record.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fs/dirstamp.h"
#include "runtime/value/value.h"

namespace rt {

class WorkArea;

// Keys gathered for one insertMany(): their bytes back to back, the i-th ending at ends[i], each
// with its record number. Held in three buffers, not one string per key.
struct KeyBatch {
  std::string bytes;
  std::vector<size_t> ends;
  std::vector<uint32_t> recnos;

  size_t size() const { return recnos.size(); }
  std::string_view key(size_t i) const {
    const size_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(from, ends[i] - from);
  }
  void reserve(size_t keys, size_t keyBytes) {
    bytes.reserve(keys * keyBytes);
    ends.reserve(keys);
    recnos.reserve(keys);
  }
};

// Where the records of a range of keys lie in the table: every record with a key in the range is
// one of records first … last.
struct KeySpan {
  bool known = false;  // false: the order cannot tell (any record may have such a key)
  uint32_t first = 1, last = 0;  // first > last: no record has such a key
  bool empty() const { return known && first > last; }
};

// How many entries a range of keys has, and where their records lie (KeySpan).
struct KeyTally {
  uint64_t count = 0;
  KeySpan span;
};

// An index that orders a work area's table and serves its seeks; the work area keeps every
// open order in step on every write of a record.
class Order {
 public:
  virtual ~Order() = default;
  virtual const std::string& fileName() const = 0;
  // Key bytes of the work area's current record buffer as it is now.
  virtual std::string keyOf(const WorkArea& area) const = 0;
  // True when records holding `a` and `b` (their bytes, flag byte first) are known to have the
  // same key here without building it: every byte the key is made of is alike in both. False
  // when they differ there, or the order cannot tell which bytes its key reads.
  virtual bool sameKeyBytes(std::string_view /*a*/, std::string_view /*b*/) const { return false; }
  // Adds the key of the work area's current record buffer, with `recno`, to `batch`.
  virtual void addKey(const WorkArea& area, uint32_t recno, KeyBatch& batch) const {
    batch.bytes += keyOf(area);
    batch.ends.push_back(batch.bytes.size());
    batch.recnos.push_back(recno);
  }
  // Key bytes to seek for a value (a text may be shorter than the key: prefix seek).
  virtual std::string seekKey(const Value& v) const = 0;
  virtual void insert(const std::string& key, uint32_t recno) = 0;   // rt::Error on damage
  virtual void remove(const std::string& key, uint32_t recno) = 0;
  // Inserts every (key, recno), as one change where the index can (see ntx::Index::insertMany).
  virtual void insertMany(const std::vector<std::pair<std::string, uint32_t>>& entries) {
    for (const auto& [key, recno] : entries) insert(key, recno);
  }
  // The same, the entries' keys free to be taken.
  virtual void insertMany(std::vector<std::pair<std::string, uint32_t>>&& entries) {
    insertMany(static_cast<const std::vector<std::pair<std::string, uint32_t>>&>(entries));
  }
  // The same for keys gathered by addKey().
  virtual void insertMany(KeyBatch&& batch) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    entries.reserve(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) entries.emplace_back(std::string(batch.key(i)), batch.recnos[i]);
    insertMany(std::move(entries));
  }
  // Movement; each returns a record number, 0 when there is none.
  virtual uint32_t seek(const std::string& keyPrefix) = 0;  // first entry beginning with it
  // The records of the entries whose keys' first bytes lie from `low` to `high` (key bytes as
  // seekKey() gives them, each compared on its own length), read in one look at the order (see
  // ntx::Index::recnoSpan); an order that cannot tell says so. The position is left as it was.
  virtual KeySpan keySpan(const std::string& /*low*/, const std::string& /*high*/) { return {}; }
  // How many entries have keys from `low` to `high` (as keySpan() takes them); nullopt when the
  // order cannot tell.
  virtual std::optional<uint64_t> keyCount(const std::string& /*low*/, const std::string& /*high*/) {
    return std::nullopt;
  }
  // keyCount() and keySpan() of the same entries, in one look at the order; nullopt when the
  // order cannot tell.
  virtual std::optional<KeyTally> keyTally(const std::string& /*low*/, const std::string& /*high*/) {
    return std::nullopt;
  }
  virtual uint32_t first() = 0;
  virtual uint32_t last() = 0;
  virtual uint32_t next() = 0;      // after the current position
  virtual uint32_t previous() = 0;
  // Sets the current position to the entry (key, recno); false when absent.
  virtual bool position(const std::string& key, uint32_t recno) = 0;
  // For each key of `batch` with its record number, true when the order holds exactly that entry,
  // as position() tells; an order that cannot look them up together asks position() for each (the
  // position then moves).
  virtual std::vector<bool> holdsEach(const KeyBatch& batch) {
    std::vector<bool> held(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) held[i] = position(std::string(batch.key(i)), batch.recnos[i]);
    return held;
  }
  // holdsEach(), then the position put on the first entry as first() does, its record number (0:
  // none) into `top`: both in one look at the order where it can.
  virtual std::vector<bool> holdsEachThenFirst(const KeyBatch& batch, uint32_t& top) {
    std::vector<bool> held = holdsEach(batch);
    top = first();
    return held;
  }
  // The file behind the order looked at again (rt::Error when it is no longer the one opened: another
  // file at its name, another key), then how many entries it holds; nullopt when the order cannot
  // tell.
  virtual std::optional<uint64_t> entryCount() { return std::nullopt; }
  // Only the file behind the order looked at again, as entryCount() looks at it (the same
  // rt::Error), its entries left uncounted.
  virtual void checkFile() { entryCount(); }
  // The looks at the order's file name that follow made under `stamp`, a stamp of its directory
  // taken before them (rt::fs::KeptListing::stamp()), until lookUnder(nullptr): a name found at the
  // file under a stamp is not looked at again under the same one. `stamp` must outlive its use.
  virtual void lookUnder(const rt::fs::DirStamp*) {}
  // How many entries the order's file held at its last look under the lock (no look of its own);
  // nullopt when it cannot tell so.
  virtual std::optional<uint64_t> entriesSeen() { return std::nullopt; }
  // Every entry of the order's file read and checked in key order (rt::Error "damaged index" for
  // keys out of order); nothing for an order that cannot tell.
  virtual void checkWhole() {}
  // The key of the entry at the current position ("" when there is none, or the order cannot tell).
  virtual std::string positionKey() const { return {}; }
  // Writes what the order still keeps in memory; the work area calls it on commit and close.
  virtual void flush() {}
  // Forces what the order wrote since its last sync to disk; the work area calls it on commit,
  // after the table's own sync.
  virtual void sync() {}
  // Writes what the order keeps in memory and starts writing to disk what sync() would force,
  // without waiting: a hint that makes the next sync() quicker.
  virtual void startWriteback() {}
  // Holds the order's changes back from the file until releaseChanges() writes them at once:
  // meanwhile other terminals see the order as it was, and those that must wait for it wait.
  // flush() and sync() release them first. Nothing for an order that writes nothing by itself.
  virtual void holdChanges() {}
  virtual void releaseChanges() {}
  // Sets aside the disk space that `inserts` new keys may need (pages split up to the root, and
  // the journal of such a change). 0, or the error (ENOSPC: the disk lacks the space).
  virtual int reserve(uint32_t /*inserts*/) { return 0; }
  // Ahead of a change that gives the order `inserts` new keys, made once a step's journal is on
  // disk: what the file must have on disk before such a change written without waiting for the
  // disk (an NTX file's unsynced mark, when the change is likely to overwrite several pages). True
  // when forceMarkAhead() is due before the change, done after the journal's sync while the disk
  // has the mark already. Nothing is lost by leaving it undone: the change then does it itself.
  virtual bool markAhead(uint32_t /*inserts*/) { return false; }
  virtual void forceMarkAhead() {}
  // Instead of forceMarkAhead(), where the file system allows: what markAhead() put on sent to the
  // disk ahead of the sync of another file (`syncedFd`, the step's journal) of the same file
  // system, which makes it durable with its own. True when so; then markAheadSynced() once that
  // sync succeeded. False: forceMarkAhead() is still due.
  virtual bool sendMarkAhead(int /*syncedFd*/) { return false; }
  virtual void markAheadSynced() {}
};

}  // namespace rt
