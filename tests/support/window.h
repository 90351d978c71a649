// The headless window the screen tests share: a harness on a data directory (a new installation's,
// or another window's), a session on it with the globals a test runs under, and what those tests
// do with it: index files built as the start-up builds them, records put in through their index
// files, the screen as the user saw it at the last key wait, and the whole screen kept at each
// Alt-C of a script.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/value/date.h"
#include "runtime/value/value.h"
#include "shell/session.h"
#include "tests/support/harness.h"

namespace qbtest {

using Fields = std::vector<std::pair<std::string, rt::Value>>;

// Builds the index files named (file names without ".NTX"), each with its table and key as the
// catalogue gives them, one after the other.
void buildIndexFiles(shell::Session& s, std::initializer_list<const char*> indexes);

// The session as a test starts it; the defaults are a session's own.
struct WindowSetup {
  bool edgesLeave = false;   // Up and Down end a one-field form, as the start-up leaves it
  std::string nven = "";     // the terminal id
  std::string user = "";     // the user type, as the login leaves it
  bool allIndexes = false;   // every index file built, as the start-up's index check builds them
};

class Window {
 public:
  explicit Window(rt::testing::HarnessOptions options = {}, const WindowSetup& setup = {});
  // A window on a harness made elsewhere, e.g. a second window on another one's data directory.
  explicit Window(std::unique_ptr<rt::testing::Harness> harness, const WindowSetup& setup = {});
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  rt::testing::Harness& harness() { return h; }
  rt::Date today() { return s.t.clock().today(); }

  void buildIndexFiles(std::initializer_list<const char*> indexes) { qbtest::buildIndexFiles(s, indexes); }

  // Appends one record to `table`, opened shared in a scratch area with the index files
  // `indexes`; the selected area stays the selected one.
  void add(const std::string& table, std::initializer_list<std::string> indexes, const Fields& fields);

  // The screen as the user saw it at the last key wait, and as it is now.
  std::string shown(int row, int col, int len) const;
  std::string at(int row, int col, int len) const { return h.text(row, col, len); }

  // Alt-C in a script keeps the whole screen in `snaps` (a window that waits with a time-out is
  // gone again by the time the script runs out) and the variable being edited in `editing` ("" when
  // none), then runs `onSnap`.
  void snapOnAltC();
  void snap() { h.press(rt::key::AltC); }
  bool snapped(const std::string& text) const;
  // Row `row` of snapshot `n`.
  std::string snapRow(size_t n, int row) const;

 private:
  std::unique_ptr<rt::testing::Harness> harness_;

 public:
  rt::testing::Harness& h;
  shell::Session s;
  std::vector<std::string> snaps;
  std::vector<std::string> editing;
  std::function<void()> onSnap;
};

}  // namespace qbtest
