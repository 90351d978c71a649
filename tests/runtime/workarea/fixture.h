// A scratch data directory with the names resolver over it, and a small sales table in it, for
// the work-area tests.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/dbf/scratch.h"

namespace rt::testing {

// DETASERI-like: FECHA D, SERIAL N8, NUMERO C3, BOLIVARES N10.2, PAGADO L.
inline const dbf::Layout& salesLayout() {
  static const dbf::Layout layout = {{"FECHA", 'D', 8, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                                     {"BOLIVARES", 'N', 10, 2}, {"PAGADO", 'L', 1, 0}};
  return layout;
}

class DataDir : public ::testing::Test {
 protected:
  Scratch dir;
  fs::Names names{dir.path(), qbtest::disk()};

  void create(const std::string& file, const dbf::Layout& layout = salesLayout()) {
    dbf::createTable(dir.file(file), layout, Date::fromYmd(2026, 1, 2));
  }
  // Appends one sales record per number text, serials 1, 2, … and amounts 1.50, 2.50, …
  void fill(WorkArea& a, const std::vector<std::string>& numbers) {
    for (const std::string& n : numbers) {
      ASSERT_TRUE(a.append());
      uint32_t r = a.recno();
      a.setField("FECHA", Value::date(Date::fromYmd(2026, 1, 2)));
      a.setField("SERIAL", Value::number(r));
      a.setField("NUMERO", Value::text(n));
      a.setField("BOLIVARES", Value::number(r + 0.5, 2));
      a.setField("PAGADO", Value::logical(r % 2 == 0));
    }
    a.commit();
    a.unlock();
  }
  // The NUMERO texts of the visible records from the current one onward.
  static std::string walk(WorkArea& a) {
    std::string out;
    for (; !a.eof(); a.skip(1)) out += a.field("NUMERO").asText() + " ";
    return out;
  }
};

}  // namespace rt::testing
