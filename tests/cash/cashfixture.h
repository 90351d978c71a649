// A headless sales window for the cash screens: the index files of TAB_RENG and INGR_GAS built,
// line items and movements put in through their index files, records read back, and the screen
// as the user saw it where a script of keys ran out.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"
#include "tests/support/window.h"

namespace cashtest {

using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n) { return rt::Value::number(n, 2); }

class Fixture : public qbtest::Window {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {})
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "VENDEDOR"}) {
    snapOnAltC();
    buildIndexFiles({"TCODIGO", "TDESCRIP", "IGFECHA"});
  }

  // Line items (code, description, type) appended through both index files.
  void items(const std::vector<std::tuple<std::string, std::string, std::string>>& list) {
    for (const auto& [code, desc, type] : list)
      add("TAB_RENG", {"TCODIGO", "TDESCRIP"}, {{"CODIGO", T(code)}, {"DESCRIPCIO", T(desc)}, {"TIPO_MOVIM", T(type)}});
  }

  // One movement appended through IGFECHA.
  void movement(rt::Date date, const std::string& seller, const std::string& code, const std::string& desc,
                double income, double expense) {
    add("INGR_GAS", {"IGFECHA"},
        {{"FECHA", rt::Value::date(date)}, {"HORA", T("09:00:00AM")}, {"VENDEDOR", T(seller)}, {"CODIGO", T(code)},
         {"DESCRIPCIO", T(desc)}, {"MONTO_INGR", N(income)}, {"MONTO_GAST", N(expense)}});
  }

  // Every record of a table in record order (deleted ones too), fields by name.
  std::vector<Record> records(const std::string& table) {
    return qbtest::tableRecords(s, table, true);
  }

  // Runs `what` over the scripted keys; true when the script ran out in a key wait (the screen is
  // then read with shown()), false when `what` returned.
  bool runUntilWait(const std::function<void()>& what) {
    return qbtest::runUntilKeysRunOut(s, what);
  }

  int bells() {
    int n = 0;
    for (const rt::SoundEvent& e : h.keys().sounds()) n += e.hertz == 0 ? 1 : 0;
    return n;
  }
};

inline std::string text(const Record& r, const std::string& field) { return rt::trimRight(r.at(field).asText()); }

}  // namespace cashtest
