// Reading a table back in a test: every record in record order through a work area of its own,
// each as the test wants it (fields by name, or texts of its own making).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"

namespace qbtest {

using Record = std::map<std::string, rt::Value>;

// `row` of the work area on every record of `table` (found through `names`) in record order;
// deleted ones too when `withDeleted`. A table that does not open is recorded as a failure.
template <class Row>
std::vector<Row> tableRows(const rt::fs::Names& names, const std::string& table, bool withDeleted,
                           const std::function<Row(rt::WorkArea&)>& row) {
  std::vector<Row> out;
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
  a.setShowDeleted(withDeleted);
  for (a.goTop(); !a.eof(); a.skip()) out.push_back(row(a));
  return out;
}

// Every record of `table` in record order, fields by name; deleted ones too when `withDeleted`.
inline std::vector<Record> tableRecords(const rt::fs::Names& names, const std::string& table, bool withDeleted) {
  return tableRows<Record>(names, table, withDeleted, [](rt::WorkArea& a) {
    Record r;
    for (const std::string& name : a.fieldNames()) r[name] = a.field(name);
    return r;
  });
}

}  // namespace qbtest
