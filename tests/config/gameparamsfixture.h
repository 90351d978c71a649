// A headless sales window for the game-parameter tests: the configuration tables with their
// index files, a few lotteries, and readers of the stored rows.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace gameparamstest {

// A stored value as the tests compare it: numbers with two decimals, logicals T/F, texts trimmed.
inline std::string text(const rt::Value& v) {
  if (v.isNumber()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v.asNumber());
    return buf;
  }
  if (v.isLogical()) return v.asLogical() ? "T" : "F";
  return rt::trimRight(v.asText());
}

class Fixture : public qbtest::Window {
 public:
  Fixture() : Window(rt::testing::HarnessOptions{}, {.edgesLeave = true}) {
    buildIndexFiles({"LOTERIAS", "HORA", "TIPOLOTE", "DESC_NUM", "BS_NUMER", "BS_NUME2"});
  }

  void addLottery(const std::string& code, const std::string& name) {
    add("LOTERIAS", {"LOTERIAS", "HORA"},
        {{"LOTERIA", rt::Value::text(code)}, {"NOMBRE", rt::Value::text(name)},
         {"HORA_CIERR", rt::Value::text("11:00P")}, {"CERRADA", rt::Value::text("N")}});
  }

  // Appends a BS_NUMER row through both index files.
  void addLimitRow(const std::string& lot, const std::string& mode, int number, const std::string& sign, double bs) {
    add("BS_NUMER", {"BS_NUME2", "BS_NUMER"},
        {{"LOTERIA", rt::Value::text(lot)}, {"TIPO", rt::Value::text(mode)}, {"NUMERO", rt::Value::number(number)},
         {"SIGNO", rt::Value::text(sign)}, {"BOLIVARES", rt::Value::number(bs, 2)}});
  }

  // Runs the keys through `what`; true when the script ran out in a key wait.
  bool runUntilWait(const std::function<void()>& what) {
    try {
      what();
    } catch (const rt::term::KeysExhausted&) {
      return true;
    }
    return false;
  }

  // Live rows of a table in record order, each with `fields` joined by "|".
  std::vector<std::string> rows(const std::string& table, const std::vector<std::string>& fields,
                                const std::function<bool(rt::WorkArea&)>& keep = {}) {
    std::vector<std::string> out;
    s.t.areas().closeAll();
    s.t.areas().select(1);
    s.t.use(table, rt::OpenMode::Shared);
    rt::WorkArea& a = s.t.areas().current();
    for (a.goTop(); !a.eof(); a.skip()) {
      if (keep && !keep(a)) continue;
      std::string line;
      for (const std::string& f : fields) {
        if (!line.empty()) line += "|";
        const rt::Value v = a.field(f);
        line += text(v);
      }
      out.push_back(line);
    }
    s.t.areas().closeAll();
    return out;
  }

  // Count of live rows of a table whose LOTERIA is `lot`.
  size_t countOf(const std::string& table, const std::string& lot) {
    return rows(table, {"LOTERIA"}, [&](rt::WorkArea& a) { return a.field("LOTERIA").asText() == lot; }).size();
  }

  // Seeks `key` in an index file of a table; the found row's fields joined, or "" when not found.
  std::string seek(const std::string& table, std::initializer_list<std::string> indexes, const std::string& key,
                   const std::vector<std::string>& fields) {
    s.t.areas().closeAll();
    s.t.areas().select(1);
    EXPECT_TRUE(shell::useIndexed(s, table, indexes));
    rt::WorkArea& a = s.t.areas().current();
    std::string line;
    if (a.seek(rt::Value::text(key))) {
      for (const std::string& f : fields) {
        if (!line.empty()) line += "|";
        const rt::Value v = a.field(f);
        line += text(v);
      }
    }
    s.t.areas().closeAll();
    return line;
  }
};

}  // namespace gameparamstest
