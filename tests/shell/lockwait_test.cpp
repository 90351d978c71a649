// The lock-wait notice on the last row: up while a wait lasts, down when the last wait told ends,
// whatever the waits inside it and whatever was drawn over it meanwhile.
#include "shell/lockwait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/value/text.h"
#include "shell/keyline.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;

// One step of a case: a wait told (+), a wait ended (-), or a key line drawn (k).
struct Case {
  const char* name;
  std::string steps;
  std::vector<std::string> rows;  // the last row after each step, trimmed
};

const char* const kNotice = " Esperando que otra terminal termine ...";
const char* const kBefore = " [Enter] Sigue";
const char* const kDrawn = " \xa8" "Es correcto?  [Enter] Elige";

TEST(LockWaitNotice, ComesDownWhenTheLastWaitEndsAndLeavesWhatWasDrawnOverIt) {
  const std::vector<Case> cases{
      {"one wait", "+-", {kNotice, kBefore}},
      // an append waiting for its places waits for the table's lock inside that wait
      {"a wait inside a wait", "++--", {kNotice, kNotice, kNotice, kBefore}},
      {"a key line drawn while waiting", "+k-", {kNotice, kDrawn, kDrawn}},
      {"an end told without its wait", "-+-", {kBefore, kNotice, kBefore}},
  };
  for (const Case& c : cases) {
    Harness h;
    shell::Session s{h.terminal(), {}};
    shell::keyLine(s, "[Enter] Sigue");
    shell::LockWaitsShown shown(s);
    const rt::fs::LockWaitNotice notice = rt::fs::lockWaitNotice();
    ASSERT_TRUE(notice);
    std::vector<std::string> rows;
    for (const char step : c.steps) {
      if (step == 'k') shell::keyLine(s, "\xa8" "Es correcto?  [Enter] Elige");
      else notice(step == '+');
      h.terminal().refresh();
      rows.push_back(rt::trimRight(h.shownRowText(24)));
    }
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

}  // namespace
