// The settings screens driven headless: a session on a new installation's data directory, the
// screen run until it returns or waits for a key after the script, and the sounds it made.
#pragma once
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/support/window.h"

namespace settingstest {

class Fixture : public qbtest::Window {
 public:
  // With `indexes`, the index files the start-up's index check builds are made (tables opened
  // with their indexes need them).
  explicit Fixture(rt::testing::HarnessOptions options = {}, bool indexes = false)
      : Window(std::move(options), {.edgesLeave = true, .nven = "1", .user = "GERENTE", .allIndexes = indexes}) {}

  // Runs `screen`; true when it returned, false when it waited for a key after the script.
  // With `close` false the tables stay as the screen left them when it waited.
  bool run(const std::function<void(shell::Session&)>& screen, bool close = true) {
    try {
      screen(s);
    } catch (const rt::term::KeysExhausted&) {
      if (close) s.t.areas().closeAll();
      return false;
    }
    s.t.areas().closeAll();
    return true;
  }

  // Every live record of `table` as the texts of `fields` (trailing blanks removed; dates dd/mm/yyyy).
  std::vector<std::vector<std::string>> records(const std::string& table, const std::vector<std::string>& fields) {
    rt::WorkArea a(s.t.names());
    EXPECT_TRUE(a.open(table, rt::OpenMode::Shared));
    std::vector<std::vector<std::string>> out;
    for (a.goTop(); !a.eof(); a.skip()) {
      std::vector<std::string> r;
      for (const std::string& f : fields) {
        const rt::Value v = a.field(f);
        if (v.isDate()) r.push_back(v.asDate().dmy());
        else if (v.isNumber()) r.push_back(std::to_string(static_cast<long long>(v.asNumber())));
        else r.push_back(rt::trimRight(v.asText()));
      }
      out.push_back(r);
    }
    return out;
  }

  std::string text(int row, int col, int len) const { return h.text(row, col, len); }

  // The tones played (hertz), in order.
  std::vector<double> tones() {
    std::vector<double> out;
    for (const rt::SoundEvent& e : h.keys().sounds()) out.push_back(e.hertz);
    return out;
  }
};

}  // namespace settingstest
