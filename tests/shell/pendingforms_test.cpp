// Setting the pending form aside and bringing it back, also from a hot key inside a form, and what
// the form input tells of the pending form meanwhile.
#include "shell/pendingforms.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "tests/support/harness.h"

namespace {

using rt::Value;
using rt::forms::Field;
using rt::testing::Harness;
using shell::Session;
namespace key = rt::key;

// setPendingFormAside moves the fields out of the terminal's form, leaving none. Another form can
// then be read, and a read empties the form afterwards. restorePendingForm puts the two fields
// back with their rows, columns and names, numbered from 1 in their first order.
TEST(PendingForms, SetAsideAndBroughtBackAfterAnotherFormRan) {
  Harness h;
  Session s{h.terminal(), {}};
  Value a = Value::text("aa");
  Value b = Value::text("bb");
  Value c = Value::text("cc");
  h.terminal().forms().add(Field::over(5, 10, "A", a));
  h.terminal().forms().add(Field::over(6, 12, "B", b));
  EXPECT_EQ(h.terminal().forms().count(), 2);

  // From here until the restore, the form holds no fields.
  rt::forms::PendingForm saved = shell::setPendingFormAside(s);
  EXPECT_EQ(h.terminal().forms().count(), 0);
  h.terminal().forms().add(Field::over(9, 1, "C", c));
  h.type("zz");
  h.terminal().forms().read();
  EXPECT_EQ(c.asText(), "zz");
  EXPECT_EQ(h.terminal().forms().count(), 0);

  EXPECT_TRUE(shell::restorePendingForm(s, saved));
  ASSERT_EQ(h.terminal().forms().count(), 2);
  EXPECT_EQ(h.terminal().forms().fieldRow(1), 5);
  EXPECT_EQ(h.terminal().forms().fieldCol(1), 10);
  EXPECT_EQ(h.terminal().forms().fieldVar(1), "A");
  EXPECT_EQ(h.terminal().forms().fieldRow(2), 6);
  EXPECT_EQ(h.terminal().forms().fieldCol(2), 12);
  EXPECT_EQ(h.terminal().forms().fieldVar(2), "B");
}

// current() is 0 until a read makes a field active. The questions without an index ask about the
// active field, so they give -1 or "". An index outside 1 to count gives the same answers.
TEST(PendingForms, QuestionsOutOfRangeOrWithNoActiveField) {
  Harness h;
  Session s{h.terminal(), {}};
  Value a = Value::text("aa");
  h.terminal().forms().add(Field::over(5, 10, "A", a));
  EXPECT_EQ(h.terminal().forms().current(), 0);
  EXPECT_EQ(h.terminal().forms().fieldRow(), -1);
  EXPECT_EQ(h.terminal().forms().fieldCol(), -1);
  EXPECT_EQ(h.terminal().forms().fieldVar(), "");
  EXPECT_EQ(h.terminal().forms().fieldRow(2), -1);
  EXPECT_EQ(h.terminal().forms().fieldCol(-1), -1);
  EXPECT_EQ(h.terminal().forms().fieldVar(5), "");
}

// Restoring nothing returns false, yet it still clears the fields already there.
TEST(PendingForms, RestoringNothingLeavesAnEmptyForm) {
  Harness h;
  Session s{h.terminal(), {}};
  Value a = Value::text("aa");
  h.terminal().forms().add(Field::over(5, 10, "A", a));
  EXPECT_FALSE(shell::restorePendingForm(s, nullptr));
  EXPECT_EQ(h.terminal().forms().count(), 0);
}

// The hot-key routine runs in the middle of the outer read, after Down has made B active. It sees
// field 2 at row 6, sets the outer form aside, reads its own field and restores the outer one. The
// outer read then carries on in B.
TEST(PendingForms, AHotKeyRoutineRunsItsOwnFormInsideAPendingOne) {
  Harness h;
  Session s{h.terminal(), {}};
  Value a = Value::text("aa");
  Value b = Value::text("bb");
  Value inner = Value::text("  ");
  int currentSeen = -1;
  int rowSeen = -1;
  std::string varSeen;
  int countInside = -1;
  h.terminal().keyboard().hotKeys().set(key::F5, [&](const rt::HotKeyArgs&) {
    currentSeen = h.terminal().forms().current();
    rowSeen = h.terminal().forms().fieldRow();
    varSeen = h.terminal().forms().fieldVar();
    rt::forms::PendingForm saved = shell::setPendingFormAside(s);
    countInside = h.terminal().forms().count();
    h.terminal().forms().add(Field::over(20, 0, "INNER", inner));
    h.terminal().forms().read();
    shell::restorePendingForm(s, saved);
  });
  h.terminal().forms().add(Field::over(5, 10, "A", a));
  h.terminal().forms().add(Field::over(6, 10, "B", b));
  // The inner field is two wide, so "qr" fills it and ends the inner read. The 'x' then overwrites
  // B's first character, giving "xb", and Enter ends the outer read.
  h.press({key::Down, key::F5, 'q', 'r', 'x', key::Enter});  // "qr" fills the inner field
  h.terminal().forms().read();

  EXPECT_EQ(currentSeen, 2);
  EXPECT_EQ(rowSeen, 6);
  EXPECT_EQ(varSeen, "B");
  EXPECT_EQ(countInside, 0);
  EXPECT_EQ(inner.asText(), "qr");
  EXPECT_EQ(a.asText(), "aa");
  EXPECT_EQ(b.asText(), "xb");
  // Zero keys left shows the inner and outer reads took every scripted key between them.
  EXPECT_EQ(h.keys().scriptLeft(), 0u);
}

}  // namespace
