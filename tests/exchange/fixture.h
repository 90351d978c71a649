// A headless sales window of agency 001 for the exchange screens: the index files these screens
// open, lotteries and sold amounts put in through their indexes, drives mapped to temporary
// directories, records and transfer files read back, and screens run until the keys run out.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/catalogue.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"
#include "tests/support/tempdir.h"
#include "tests/support/window.h"

namespace exchangetest {

using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n, int decimals = 0) { return rt::Value::number(n, decimals); }

inline const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);

class Fixture : public qbtest::Window {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "GERENTE"}) {
    s.g.no_agencia = "001";
  }

  // The index files of the tables the exchange screens open, with the catalogue's keys.
  void buildIndexes() {
    for (const char* table : {"LOTERIAS", "NUM_JUGA", "ILISTAS", "ACCIONES"})
      for (const dictionary::IndexEntry* e : dictionary::indexesOf(table))
        shell::buildIndexFile(s, e->table, e->index, e->key);
  }

  // Appends one record through the table's first catalogued index file.
  void add(const std::string& table, const qbtest::Fields& fields) {
    auto entries = dictionary::indexesOf(table);
    if (entries.empty())
      Window::add(table, {}, fields);
    else
      Window::add(table, {entries.front()->index}, fields);
  }

  void lottery(const std::string& code, const std::string& name) {
    add("LOTERIAS", {{"LOTERIA", T(code)}, {"NOMBRE", T(name)}, {"HORA_CIERR", T("11:50P")}});
  }

  // A day's sold amount of one number under one sign.
  void sold(const std::string& lottery, const std::string& mode, double number, const std::string& sign,
            double amount, rt::Date day = kDay) {
    add("NUM_JUGA", {{"FECHA", rt::Value::date(day)},
                     {"NO_LISTA", T("2")},
                     {"LOTERIA", T(lottery)},
                     {"TIPO", T(mode)},
                     {"NUMERO", N(number)},
                     {"SIGNO", T(sign)},
                     {"BOLIVARES", N(amount, 2)}});
  }

  // Every record of a table (deleted ones too), fields by name; a drive letter is allowed.
  std::vector<Record> records(const std::string& table) { return qbtest::tableRecords(s, table, true); }

  // A new temporary directory mapped as drive `letter`.
  const qbtest::TempDir& mapDrive(char letter) {
    drives_.push_back(std::make_unique<qbtest::TempDir>());
    s.t.names().mapDrive(letter, drives_.back()->path());
    return *drives_.back();
  }

  // The transfer files in the data directory, sorted.
  std::vector<std::string> transferFiles() {
    std::vector<std::string> out;
    for (const std::string& n : rt::fs::list(s.t.names(), "AT??????.DBF")) out.push_back(n);
    return out;
  }

  // Runs `what` over the scripted keys; true when the script ran out in a key wait without
  // time-out (the screen is then read with shown()), false when `what` returned.
  bool runUntilWait(const std::function<void()>& what) {
    try {
      what();
    } catch (const rt::term::KeysExhausted&) {
      s.t.forms().saveForm();
      s.t.areas().closeAll();
      return true;
    }
    return false;
  }

 private:
  std::vector<std::unique_ptr<qbtest::TempDir>> drives_;
};

inline std::string text(const Record& r, const std::string& field) { return r.at(field).asText(); }
inline double num(const Record& r, const std::string& field) { return r.at(field).asNumber(); }

}  // namespace exchangetest
