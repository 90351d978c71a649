// A data directory with DETASERI-like and NGANADOR-like tables for the index-order tests, and the
// invariant checked after each test: every open index holds exactly one key per record.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "runtime/dbf/table.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/ntx/ntx_reader.h"
#include "tests/runtime/ntx/tempdir.h"
#include "tests/support/testdisk.h"

namespace qbtest {

class OrderTest : public testing::Test {
 protected:
  OrderTest() : names(dir.path(), qbtest::disk()) {
    rt::dbf::createTable(dir.file("DETASERI.DBF"),
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                          {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"BOLIVARES", 'N', 10, 2},
                          {"VENDEDOR", 'C', 3, 0}, {"SIGNO", 'C', 1, 0}},
                         rt::Date::fromYmd(2026, 1, 2));
    rt::dbf::createTable(dir.file("NGANADOR.DBF"),
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"LOTERIA", 'C', 3, 0}, {"LUGAR", 'N', 1, 0},
                          {"NUMERO", 'N', 3, 0}},
                         rt::Date::fromYmd(2026, 1, 2));
  }

  // After every test: every index open in a work area of the test holds one key per record,
  // equal to the key its expression gives that record, and reads back through the independent reader.
  void TearDown() override {
    for (auto& area : areas)
      if (area->isOpen()) expectIndexesAgree(*area);
  }

  // Every index open in `area` holds one key per record, equal to the key its expression gives
  // that record, and reads back through the independent reader.
  void expectIndexesAgree(rt::WorkArea& area) {
    for (int i = 1; i <= static_cast<int>(area.orderCount()); ++i) {
      auto* order = dynamic_cast<rt::indexorder::NtxOrder*>(area.orderAt(i));
      if (!order) continue;
      order->flush();
      NtxScan scan = scanNtx(*names.find(order->fileName()));
      EXPECT_TRUE(scan.problems.empty()) << order->fileName();
      std::multimap<uint32_t, std::string> byRecord;
      for (auto& [k, r] : scan.entries) byRecord.emplace(r, k);
      uint32_t count = area.recCount();
      EXPECT_EQ(byRecord.size(), count) << order->fileName();
      for (uint32_t r = 1; r <= count; ++r) {
        area.goTo(r);
        ASSERT_EQ(byRecord.count(r), 1u) << order->fileName() << " record " << r;
        EXPECT_EQ(byRecord.find(r)->second, order->keyOf(area)) << order->fileName() << " record " << r;
      }
    }
  }

  // A work area that lives until the invariant has been checked.
  rt::WorkArea& newArea() { return *areas.emplace_back(std::make_unique<rt::WorkArea>(names)); }

  // Appends a DETASERI record.
  static void addSale(rt::WorkArea& a, rt::Date fecha, double serial, const std::string& vendedor,
                      const std::string& loteria, double bolivares = 1) {
    ASSERT_TRUE(a.append());
    a.setField("FECHA", rt::Value::date(fecha));
    a.setField("SERIAL", rt::Value::number(serial));
    a.setField("VENDEDOR", rt::Value::text(vendedor));
    a.setField("LOTERIA", rt::Value::text(loteria));
    a.setField("BOLIVARES", rt::Value::number(bolivares, 2));
    a.commit();
  }

  TempDir dir;
  rt::fs::Names names;
  rt::expr::Functions functions = rt::expr::Functions::standard();
  std::vector<std::unique_ptr<rt::WorkArea>> areas;
};

}  // namespace qbtest
