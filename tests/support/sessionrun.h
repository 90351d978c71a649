// Test support for headless screen tests on a session: running a screen until its scripted keys
// run out, and reading a table's records by field name.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/term/headless.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "tests/support/records.h"

namespace qbtest {

// Runs `what` over the scripted keys; true when the script ran out in a key wait (the session's
// tables are then closed, the screen stays as it was), false when `what` returned.
inline bool runUntilKeysRunOut(shell::Session& s, const std::function<void()>& what) {
  try {
    what();
  } catch (const rt::term::KeysExhausted&) {
    s.t.areas().closeAll();
    return true;
  }
  return false;
}

// Every record of `table` in record order, fields by name; deleted ones too when `withDeleted`.
inline std::vector<Record> tableRecords(shell::Session& s, const std::string& table, bool withDeleted) {
  return tableRecords(s.t.names(), table, withDeleted);
}

}  // namespace qbtest
