// A headless sales window for the sales-limits tests: lotteries, game modes, limits and
// per-number rows put into the tables with their index files, the screen run over scripted keys,
// and readers of the stored rows and of the index files' agreement with their tables.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/saleslimits.h"
#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/ntx/index.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace saleslimitstest {

class Fixture : public qbtest::Window {
 public:
  Fixture() : Window(rt::testing::HarnessOptions{}, {.edgesLeave = true}) {
    buildIndexFiles({"LOTERIAS", "TIPOLOTE", "TODO_POR", "BS_NUMER", "BS_NUME2"});
    addLottery("AAA", "PRIMERA");
    addLottery("BBB", "SEGUNDA");
    addMode("AAA", "3", 3);
    addMode("AAA", "2", 2);
    addMode("BBB", "3", 3);
  }

  // Appends a record through every index file of its table, with every table closed first (a
  // screen whose script ran out leaves its tables open).
  void add(const std::string& table, std::initializer_list<std::string> indexes, const qbtest::Fields& fields) {
    s.t.areas().closeAll();
    Window::add(table, indexes, fields);
  }
  void addLottery(const std::string& code, const std::string& name, const std::string& cerrada = "N") {
    add("LOTERIAS", {"LOTERIAS"}, {{"LOTERIA", T(code)}, {"NOMBRE", T(name)}, {"HORA_CIERR", T("11:00P")},
                                   {"CERRADA", T(cerrada)}});
  }
  void addMode(const std::string& lot, const std::string& mode, int digits) {
    add("TIPOLOTE", {"TIPOLOTE"}, {{"LOTERIA", T(lot)}, {"TIPO", T(mode)}, {"NO_DIGITOS", N(digits)}});
  }
  void addLimits(const std::string& lot, const std::string& mode, double normal, double layoff) {
    add("TODO_POR", {"TODO_POR"}, {{"LOTERIA", T(lot)}, {"TIPO", T(mode)}, {"BOLIVARES2", N(normal, 2)},
                                   {"BOLIVARES1", N(layoff, 2)}});
  }
  void addRow(const std::string& lot, const std::string& mode, int number, const std::string& sign, double bs) {
    add("BS_NUMER", {"BS_NUMER", "BS_NUME2"}, {{"LOTERIA", T(lot)}, {"TIPO", T(mode)}, {"NUMERO", N(number)},
                                               {"SIGNO", T(sign)}, {"BOLIVARES", N(bs, 2)}});
  }

  // Runs the screen over the keys pressed so far; true when it returned, false when it was still
  // waiting for a key when the script ran out (the screen is then read with shown()).
  bool run() {
    try {
      config::editSalesLimits(s);
    } catch (const rt::term::KeysExhausted&) {
      return false;
    }
    return true;
  }

  // Live rows of a table in record order, each with `fields` joined by "|" (numbers with two
  // decimals, texts as stored).
  std::vector<std::string> rows(const std::string& table, const std::vector<std::string>& fields) {
    s.t.areas().closeAll();
    s.t.areas().select(1);
    EXPECT_TRUE(s.t.use(table, rt::OpenMode::Shared));
    rt::WorkArea& a = s.t.areas().current();
    std::vector<std::string> out;
    for (a.goTop(); !a.eof(); a.skip()) {
      std::string line;
      for (const std::string& f : fields) {
        if (!line.empty()) line += "|";
        const rt::Value v = a.field(f);
        if (v.isNumber()) {
          char buf[32];
          std::snprintf(buf, sizeof buf, "%.2f", v.asNumber());
          line += buf;
        } else {
          line += v.asText();
        }
      }
      out.push_back(line);
    }
    s.t.areas().closeAll();
    return out;
  }
  // BS_NUMER rows as "LOT|T|NUMERO|S|BOLIVARES".
  std::vector<std::string> limitRows() { return rows("BS_NUMER", {"LOTERIA", "TIPO", "NUMERO", "SIGNO", "BOLIVARES"}); }

  // Every index file of `table` holds exactly one entry per record, under the record's own key.
  void checkIndexes(const std::string& table, std::initializer_list<std::string> indexes) {
    s.t.areas().closeAll();
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open(table, rt::OpenMode::Shared));
    const rt::expr::Functions functions = rt::expr::Functions::standard();
    for (const std::string& ix : indexes) {
      auto order = rt::indexorder::NtxOrder::open(a, s.t.names(), ix, functions);
      rt::ntx::Index index(*s.t.names().find(ix + ".NTX"), true);
      uint32_t entries = 0;
      for (auto e = index.first(); e; e = index.next(*e)) ++entries;
      EXPECT_EQ(entries, a.recCount()) << ix;
      a.setShowDeleted(true);
      for (a.goTop(); !a.eof(); a.skip())
        EXPECT_TRUE(index.contains(order->keyOf(a), a.recno())) << ix << " record " << a.recno();
    }
    a.close();
  }

  static rt::Value T(const std::string& v) { return rt::Value::text(v); }
  static rt::Value N(double v, int decimals = 0) { return rt::Value::number(v, decimals); }
};

}  // namespace saleslimitstest
