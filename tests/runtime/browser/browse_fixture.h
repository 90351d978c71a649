// A harness terminal with a small table PRUEBA open in work area 1 for the browser tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/dbf/table.h"
#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/keys/keys.h"
#include "tests/support/harness.h"

namespace qbtest {

struct Row {
  const char* nombre;
  double monto;
};

class BrowseTest : public ::testing::Test {
 protected:
  // Creates PRUEBA (NOMBRE C 8, MONTO N 7 2, FECHA D, ACTIVO L) holding `rows`, opens it shared.
  void open(const std::vector<Row>& rows) {
    rt::dbf::createTable(h.dataDir() + "/PRUEBA.DBF",
                         {{"NOMBRE", 'C', 8, 0}, {"MONTO", 'N', 7, 2}, {"FECHA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}},
                         h.clock().today());
    ASSERT_TRUE(t().use("PRUEBA"));
    for (const Row& r : rows) {
      ASSERT_TRUE(area().append());
      area().setField("NOMBRE", rt::Value::text(r.nombre));
      area().setField("MONTO", rt::Value::number(r.monto, 2));
      area().setField("FECHA", rt::Value::date(h.clock().today()));
      area().setField("ACTIVO", rt::Value::logical(r.monto > 10));
      area().unlock();
    }
    area().goTop();
  }
  void indexByName() {
    area().addOrder(rt::indexorder::NtxOrder::create(area(), t().names(), "PRUEBA", "NOMBRE", functions));
    area().goTop();
  }
  rt::Terminal& t() { return h.terminal(); }
  rt::WorkArea& area() { return t().areas().current(); }
  std::string name() { return rt::Value(area().field("NOMBRE")).asText(); }
  // The NOMBRE cells of the data rows (screen rows 3 …), trimmed, until the first blank row.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int r = 3; r < 25; ++r) {
      std::string cell = h.text(r, 1, 8);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      if (cell.empty()) break;
      out.push_back(cell);
    }
    return out;
  }
  // Runs the browser in its default rectangle with the keys given (Esc is added at the end).
  void browse(std::initializer_list<int> keys) {
    h.press(keys);
    h.press(rt::key::Esc);
    t().browse();
    EXPECT_EQ(h.keys().scriptLeft(), 0u);
  }

  rt::testing::Harness h;
  rt::expr::Functions functions = rt::expr::Functions::standard();
};

}  // namespace qbtest
