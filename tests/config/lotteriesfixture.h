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
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"
#include "tests/support/window.h"

namespace lotteriestest {

using qbtest::Fields;
using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n, int decimals = 0) { return rt::Value::number(n, decimals); }
inline rt::Value L(bool b) { return rt::Value::logical(b); }

class Fixture : public qbtest::Window {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "GERENTE"}) {}

  // Builds the index files of the tables these screens open.
  void buildIndexes() {
    buildIndexFiles({"LOTERIAS", "HORA", "GRUPOS", "PRIORIDA", "TODO_POR", "BS_NUMER", "BS_NUME2"});
  }

  // Appends records through every index file of the table (as another screen would).
  void add(const std::string& table, std::initializer_list<std::string> indexes, const std::vector<Fields>& records) {
    for (const Fields& rec : records) Window::add(table, indexes, rec);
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
  std::vector<Record> records(const std::string& table) { return qbtest::tableRecords(s, table, true); }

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
};

inline std::string text(const Record& r, const std::string& field) { return r.at(field).asText(); }

}  // namespace lotteriestest
