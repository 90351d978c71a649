#include "runtime/forms/exitrules.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"

namespace rt::forms {
namespace {

struct NextCase {
  int pos;
  int count;
  Exit exit;
  bool edgesLeave;
  int next;  // -1: the form ends
};

class ExitRules : public ::testing::TestWithParam<NextCase> {};

TEST_P(ExitRules, NextField) {
  const NextCase& c = GetParam();
  EXPECT_EQ(nextField(c.pos, c.count, c.exit, c.edgesLeave), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitRules,
    ::testing::Values(
        // Enter moves on; on the last field it ends the form, whatever the edge setting.
        NextCase{0, 3, Exit::Enter, true, 1}, NextCase{2, 3, Exit::Enter, true, -1},
        NextCase{2, 3, Exit::Enter, false, -1},
        // A filled field moves on like Enter.
        NextCase{1, 3, Exit::Filled, false, 2}, NextCase{2, 3, Exit::Filled, false, -1},
        // Up goes back; at the first field it ends the form only when the edges leave.
        NextCase{2, 3, Exit::Up, true, 1}, NextCase{0, 3, Exit::Up, true, -1},
        NextCase{0, 3, Exit::Up, false, 0},
        // Down moves on; at the last field it ends the form only when the edges leave.
        NextCase{0, 3, Exit::Down, false, 1}, NextCase{2, 3, Exit::Down, true, -1},
        NextCase{2, 3, Exit::Down, false, 2},
        // PgUp, PgDn, Esc and a handler's end stop the form from any field.
        NextCase{0, 3, Exit::PgUp, false, -1}, NextCase{1, 3, Exit::PgDn, false, -1},
        NextCase{1, 3, Exit::Escape, true, -1}, NextCase{0, 1, Exit::Killed, false, -1},
        // One field: Up and Down end it with the edges setting.
        NextCase{0, 1, Exit::Up, true, -1}, NextCase{0, 1, Exit::Down, true, -1}));

TEST(ExitRules, KeysThatLeaveAField) {
  struct K { int key; bool leaves; Exit exit; };
  const K table[] = {{key::Enter, true, Exit::Enter}, {key::Up, true, Exit::Up},
                     {key::Down, true, Exit::Down},   {key::PgUp, true, Exit::PgUp},
                     {key::PgDn, true, Exit::PgDn},   {key::Esc, true, Exit::Escape},
                     {key::Left, false, Exit::Enter}, {key::Ins, false, Exit::Enter},
                     {'A', false, Exit::Enter},       {key::F2, false, Exit::Enter}};
  for (const K& k : table) {
    Exit e = Exit::Enter;
    EXPECT_EQ(exitForKey(k.key, &e), k.leaves) << k.key;
    if (k.leaves) {
      EXPECT_EQ(e, k.exit) << k.key;
    }
  }
  EXPECT_TRUE(abandons(Exit::Escape));
  EXPECT_TRUE(abandons(Exit::Killed));
  EXPECT_FALSE(abandons(Exit::PgDn));
}

}  // namespace
}  // namespace rt::forms
