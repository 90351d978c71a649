// A headless sales window for the lottery, group and limit-table tests: the index files of those
// tables built, records put in through their index files, the records and index keys read back,
// and the screen as the user saw it where a script of keys ran out.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ntx/index.h"
#include "runtime/term/headless.h"
#include "runtime/terminal/harness.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"

namespace lotteriestest {

using Fields = std::vector<std::pair<std::string, rt::Value>>;
using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n, int decimals = 0) { return rt::Value::number(n, decimals); }
inline rt::Value L(bool b) { return rt::Value::logical(b); }

class Fixture {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {}) : h(std::move(options)), s{h.terminal(), {}} {
    s.g.nven = "1";
    s.g.tipo_user = "GERENTE";
    s.t.forms().setEdgesLeave(true);
  }

  // Builds the index files of the tables these screens open.
  void buildIndexes() {
    shell::buildIndexFile(s, "LOTERIAS", "LOTERIAS", "LOTERIA");
    shell::buildIndexFile(s, "LOTERIAS", "HORA", "IHORA(HORA_CIERR)+LOTERIA");
    shell::buildIndexFile(s, "GRUPOS", "GRUPOS", "GRUPO+STR(PRIORIDAD,1)");
    shell::buildIndexFile(s, "GRUPOS", "PRIORIDA", "PRIORIDAD");
    shell::buildIndexFile(s, "TODO_POR", "TODO_POR", "LOTERIA+TIPO+SIGNO");
    shell::buildIndexFile(s, "BS_NUMER", "BS_NUMER", "LOTERIA+TIPO+SIGNO");
    shell::buildIndexFile(s, "BS_NUMER", "BS_NUME2", "LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO");
  }

  // Appends records through every index file of the table (as another screen would).
  void add(const std::string& table, std::initializer_list<std::string> indexes, const std::vector<Fields>& records) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, table, indexes));
    rt::WorkArea& a = s.t.areas().current();
    for (const Fields& rec : records) {
      ASSERT_TRUE(a.append());
      for (const auto& [name, value] : rec) a.setField(name, value);
      a.commit();
    }
    s.t.areas().closeAll();
  }

  // A lottery with every day flag "S" and the values given.
  void addLottery(const std::string& code, const std::string& name, const std::string& opens,
                  const std::string& closes, Fields more = {}) {
    Fields f = {{"LOTERIA", T(code)}, {"NOMBRE", T(name)}, {"HORA_APERT", T(opens)}, {"HORA_CIERR", T(closes)}};
    for (const char* day : {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"})
      f.emplace_back(day, T("S"));
    for (auto& m : more) f.push_back(std::move(m));
    add("LOTERIAS", {"LOTERIAS", "HORA"}, {f});
  }

  // Every record of a table (deleted ones too), fields by name.
  std::vector<Record> records(const std::string& table) {
    std::vector<Record> out;
    s.t.areas().select(1);
    EXPECT_TRUE(s.t.use(table, rt::OpenMode::Shared));
    rt::WorkArea& a = s.t.areas().current();
    a.setShowDeleted(true);
    for (a.goTop(); !a.eof(); a.skip()) {
      Record r;
      for (const std::string& name : a.fieldNames()) r[name] = a.field(name);
      out.push_back(std::move(r));
    }
    s.t.areas().closeAll();
    return out;
  }

  // The keys of an index file in index order, with their record numbers.
  std::vector<std::pair<std::string, uint32_t>> keys(const std::string& indexFile) {
    rt::ntx::Index index(*s.t.names().find(indexFile), true);
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto entry = index.first(); entry; entry = index.next(*entry)) out.emplace_back(entry->key, entry->recno);
    return out;
  }

  // Runs `what` over the scripted keys; true when the script ran out in a key wait (the screen is
  // then read with shown()), false when `what` returned.
  bool runUntilWait(const std::function<void()>& what) {
    return qbtest::runUntilKeysRunOut(s, what);
  }

  std::string shown(int row, int col, int len) const {
    return h.shownRowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(len));
  }

  rt::testing::Harness h;
  shell::Session s;
};

inline std::string text(const Record& r, const std::string& field) { return r.at(field).asText(); }

}  // namespace lotteriestest
