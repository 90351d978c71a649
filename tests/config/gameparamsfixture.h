// A headless sales window for the game-parameter tests: the configuration tables with their
// index files, a few lotteries, and readers of the stored rows.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/terminal/harness.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "shell/session.h"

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

class Fixture {
 public:
  Fixture() : s{h.terminal(), {}} {
    s.t.forms().setEdgesLeave(true);
    shell::buildIndexFile(s, "LOTERIAS", "LOTERIAS", "LOTERIA");
    shell::buildIndexFile(s, "LOTERIAS", "HORA", "IHORA(HORA_CIERR)+LOTERIA");
    shell::buildIndexFile(s, "TIPOLOTE", "TIPOLOTE", "LOTERIA+TIPO");
    shell::buildIndexFile(s, "DESC_NUM", "DESC_NUM", "LOTERIA+TIPO+STR(NUMERO,3)");
    shell::buildIndexFile(s, "BS_NUMER", "BS_NUMER", "LOTERIA+TIPO+SIGNO");
    shell::buildIndexFile(s, "BS_NUMER", "BS_NUME2", "LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO");
  }

  void addLottery(const std::string& code, const std::string& name) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "LOTERIAS", {"LOTERIAS", "HORA"}));
    rt::WorkArea& a = s.t.areas().current();
    ASSERT_TRUE(a.append());
    a.setField("LOTERIA", rt::Value::text(code));
    a.setField("NOMBRE", rt::Value::text(name));
    a.setField("HORA_CIERR", rt::Value::text("11:00P"));
    a.setField("CERRADA", rt::Value::text("N"));
    a.commit();
    s.t.areas().closeAll();
  }

  // Appends a BS_NUMER row through both index files.
  void addLimitRow(const std::string& lot, const std::string& mode, int number, const std::string& sign, double bs) {
    s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(s, "BS_NUMER", {"BS_NUME2", "BS_NUMER"}));
    rt::WorkArea& a = s.t.areas().current();
    ASSERT_TRUE(a.append());
    a.setField("LOTERIA", rt::Value::text(lot));
    a.setField("TIPO", rt::Value::text(mode));
    a.setField("NUMERO", rt::Value::number(number));
    a.setField("SIGNO", rt::Value::text(sign));
    a.setField("BOLIVARES", rt::Value::number(bs, 2));
    a.commit();
    s.t.areas().closeAll();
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

  std::string shown(int row, int col, int len) const {
    return h.shownRowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(len));
  }
  std::string at(int row, int col, int len) const { return h.text(row, col, len); }

  rt::testing::Harness h;
  shell::Session s;
};

}  // namespace gameparamstest
