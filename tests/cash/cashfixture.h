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
#include "runtime/terminal/harness.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/sessionrun.h"

namespace cashtest {

using Record = qbtest::Record;

inline rt::Value T(std::string s) { return rt::Value::text(std::move(s)); }
inline rt::Value N(double n) { return rt::Value::number(n, 2); }

class Fixture {
 public:
  explicit Fixture(rt::testing::HarnessOptions options = {}) : h(std::move(options)), s{h.terminal(), {}} {
    s.g.nven = "1";
    s.g.tipo_user = "VENDEDOR";
    s.t.forms().setEdgesLeave(true);
    rt::Keyboard& kb = s.t.keyboard();
    kb.setAbortEnabled(true);
    kb.setAbortHandler([this] {
      snaps.push_back(h.dump());
      if (onSnap) onSnap();
    });
    shell::buildIndexFile(s, "TAB_RENG", "TCODIGO", "CODIGO");
    shell::buildIndexFile(s, "TAB_RENG", "TDESCRIP", "DESCRIPCIO");
    shell::buildIndexFile(s, "INGR_GAS", "IGFECHA", "DTON(FECHA)+VENDEDOR");
  }

  // Line items (code, description, type) appended through both index files.
  void items(const std::vector<std::tuple<std::string, std::string, std::string>>& list) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "TAB_RENG", {"TCODIGO", "TDESCRIP"}));
    rt::WorkArea& a = s.t.areas().current();
    for (const auto& [code, desc, type] : list) {
      ASSERT_TRUE(a.append());
      a.setField("CODIGO", T(code));
      a.setField("DESCRIPCIO", T(desc));
      a.setField("TIPO_MOVIM", T(type));
      a.commit();
    }
    s.t.areas().closeAll();
  }

  // One movement appended through IGFECHA.
  void movement(rt::Date date, const std::string& seller, const std::string& code, const std::string& desc,
                double income, double expense) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "INGR_GAS", {"IGFECHA"}));
    rt::WorkArea& a = s.t.areas().current();
    ASSERT_TRUE(a.append());
    a.setField("FECHA", rt::Value::date(date));
    a.setField("HORA", T("09:00:00AM"));
    a.setField("VENDEDOR", T(seller));
    a.setField("CODIGO", T(code));
    a.setField("DESCRIPCIO", T(desc));
    a.setField("MONTO_INGR", N(income));
    a.setField("MONTO_GAST", N(expense));
    a.commit();
    s.t.areas().closeAll();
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

  std::string shown(int row, int col, int len) const {
    return h.shownRowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(len));
  }
  int bells() {
    int n = 0;
    for (const rt::SoundEvent& e : h.keys().sounds()) n += e.hertz == 0 ? 1 : 0;
    return n;
  }

  // Alt-C in the script: the whole screen is kept in `snaps` (a window waiting with a time-out is
  // gone again by the time the script runs out) and `onSnap` runs.
  void snap() { h.press(rt::key::AltC); }
  bool snapped(const std::string& text) const {
    for (const std::string& shot : snaps)
      if (shot.find(text) != std::string::npos) return true;
    return false;
  }

  rt::testing::Harness h;
  shell::Session s;
  std::vector<std::string> snaps;
  std::function<void()> onSnap;
};

inline std::string text(const Record& r, const std::string& field) { return rt::trimRight(r.at(field).asText()); }

}  // namespace cashtest
