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

namespace qbtest {

using Record = std::map<std::string, rt::Value>;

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
  std::vector<Record> out;
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open(table, rt::OpenMode::Shared));
  a.setShowDeleted(withDeleted);
  for (a.goTop(); !a.eof(); a.skip()) {
    Record r;
    for (const std::string& name : a.fieldNames()) r[name] = a.field(name);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qbtest
