// A headless sales window on a data directory made by the installation, with helpers that put
// records into its tables from outside (as another terminal would) and check that every index
// file finds every record of its table.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionary/catalogue.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/ntx/index.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "tests/support/indexstamp.h"
#include "tests/support/window.h"

namespace datafilestest {

using qbtest::Fields;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n) { return rt::Value::number(n); }
inline rt::Value D(int y, int m, int d) { return rt::Value::date(rt::Date::fromYmd(y, m, d)); }

class Fixture : public qbtest::Window {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {}) : Window(std::move(options)), names(h.dataDir()) {}

  rt::fs::Names names;

  bool has(const std::string& file) const { return rt::fs::exists(names, file); }
  void erase(const std::string& file) const { rt::fs::erase(names, file); }
  void write(const std::string& file, const std::string& bytes = "") const { rt::fs::writeAll(names, file, bytes); }

  // Creates an empty table (the index-only tables the installation leaves out).
  void makeTable(const std::string& file, const rt::dbf::Layout& layout) const {
    rt::dbf::createTable(*names.pathFor(file), layout, rt::Date::fromYmd(2026, 1, 2));
  }

  // Appends one record with the fields given, from a work area of its own; returns its number.
  uint32_t add(const std::string& table, const Fields& fields, bool deleted = false) const {
    rt::WorkArea a(names);
    EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
    EXPECT_TRUE(a.append());
    for (const auto& [name, value] : fields) a.setField(name, value);
    if (deleted) a.markDeleted();
    uint32_t r = a.recno();
    a.close();
    return r;
  }

  // Records of a table: all of them, or only those not marked deleted.
  uint32_t count(const std::string& table, bool liveOnly = false) const {
    rt::WorkArea a(names);
    EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
    uint32_t n = 0;
    if (liveOnly) {
      for (a.goTop(); !a.eof(); a.skip()) ++n;
    } else {
      n = a.recCount();
    }
    a.close();
    return n;
  }

  // The values of one field over the live records, in record order.
  std::vector<rt::Value> column(const std::string& table, const std::string& field) const {
    rt::WorkArea a(names);
    EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
    std::vector<rt::Value> out;
    for (a.goTop(); !a.eof(); a.skip()) out.push_back(a.field(field));
    a.close();
    return out;
  }

  // Records for every table of the catalogue (the optional ones the installation leaves out are
  // created), several per table, none in key order, some deleted.
  void fillCatalogueTables() const;

  // Checks one catalogue index file against its table: the key text stored, one entry per record
  // (deleted ones included) in ascending key order, every record found under its own key, and the
  // count of entries its header keeps, as its writer left it. Returns the key size.
  size_t checkIndex(const dictionary::IndexEntry& e) const {
    const std::optional<uint32_t> stamped = qbtest::stampedEntries(*names.find(e.indexFile()));
    rt::WorkArea a(names);
    EXPECT_TRUE(a.open(e.tableFile(), rt::OpenMode::Shared)) << e.table;
    const rt::expr::Functions functions = rt::expr::Functions::standard();
    auto order = rt::indexorder::NtxOrder::open(a, names, e.index, functions);
    EXPECT_EQ(order->keyText(), e.key) << e.index;
    rt::ntx::Index index(*names.find(e.indexFile()), true);
    uint32_t entries = 0;
    std::string previous;
    for (auto entry = index.first(); entry; entry = index.next(*entry)) {
      EXPECT_LE(previous, entry->key) << e.index;
      previous = entry->key;
      ++entries;
    }
    EXPECT_EQ(entries, a.recCount()) << e.index;
    EXPECT_EQ(stamped, std::optional<uint32_t>(entries)) << e.index << ": the count its header keeps";
    a.setShowDeleted(true);
    for (a.goTop(); !a.eof(); a.skip())
      EXPECT_TRUE(index.contains(order->keyOf(a), a.recno())) << e.index << " record " << a.recno();
    size_t keySize = index.keySize();
    order.reset();
    a.close();
    return keySize;
  }

  // Every catalogue index file that exists, checked; returns how many there were.
  int checkAllIndexes() const {
    int n = 0;
    for (const dictionary::IndexEntry& e : dictionary::catalogue()) {
      if (!has(e.indexFile())) continue;
      checkIndex(e);
      ++n;
    }
    return n;
  }

  // The keys of an index file in index order, with their record numbers.
  std::vector<std::pair<std::string, uint32_t>> keys(const std::string& indexFile) const {
    rt::ntx::Index index(*names.find(indexFile), true);
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto entry = index.first(); entry; entry = index.next(*entry)) out.emplace_back(entry->key, entry->recno);
    return out;
  }
};

}  // namespace datafilestest
