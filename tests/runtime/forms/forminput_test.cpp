/*
 * Drives FormInput through a test Harness whose backend feeds scripted keys and whose screen
 * records what the fields show. Fields are added bound to a Value with Field::over, or through a
 * getter and setter. read() then edits them in order, commits values and records how the form
 * ended in lastExit and lastExitKey. Hot-key handlers run in the middle of a read and can inspect
 * the current field, change its variable, end the form, or save the pending list to run a form of
 * their own. After reads, the tests check that the pending list is empty and that every scripted
 * key was used.
 */
#include "runtime/forms/forminput.h"

#include <gtest/gtest.h>

#include <any>
#include <ostream>

#include "runtime/keys/keys.h"
#include "runtime/value/error.h"
#include "tests/runtime/forms/harness.h"

namespace rt::forms {
namespace {

using test::Harness;

// One row: the edge and confirm settings, the keys to play, the three texts expected after the
// read, the exit and its key, and the 1-based field to start at.
struct ExitCase {
  const char* name;
  bool edgesLeave;
  bool confirm;
  std::vector<int> keys;
  const char* a;  // the three fields after the form (each starts as "111", "222", "333")
  const char* b;
  const char* c;
  Exit exit;
  int lastKey;
  int first = 1;  // the field the read starts at
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class FormExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FormExits, WhatEachFieldKeeps) {
  const ExitCase& c = GetParam();
  Harness h;
  h.forms.setEdgesLeave(c.edgesLeave);
  h.forms.setConfirm(c.confirm);
  Value a = Value::text("111"), b = Value::text("222"), cc = Value::text("333");
  // Each field is bound to a local Value, so what the form commits is read straight back from a, b
  // and cc.
  h.forms.add(Field::over(5, 10, "a", a, "@!"));
  h.forms.add(Field::over(6, 10, "b", b, "@!"));
  h.forms.add(Field::over(7, 10, "c", cc, "@!"));
  for (int k : c.keys) h.backend.pushKey(k);
  h.forms.read("", 0, c.first);
  EXPECT_EQ(a.asText(), c.a);
  EXPECT_EQ(b.asText(), c.b);
  EXPECT_EQ(cc.asText(), c.c);
  EXPECT_EQ(h.forms.lastExit(), c.exit);
  EXPECT_EQ(h.forms.lastExitKey(), c.lastKey);
  EXPECT_EQ(h.forms.count(), 0);  // a form read leaves no pending fields
  // A scriptLeft() of 0 shows the read used every key given.
  EXPECT_EQ(h.backend.scriptLeft(), 0u);
}

constexpr int E = key::Enter;

// Typing over "111" in a @! field overwrites the first place in capitals, so 'x' gives "X11".
// Leaving a field by Enter, filling, Up, Down, PgUp or PgDn commits its typing, while Esc drops
// only the field being edited. With confirm on, a filled field waits for Enter, so 'd' is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, FormExits,
    ::testing::Values(
        ExitCase{"enter_through_all", true, false, {'x', E, 'y', E, 'z', E}, "X11", "Y22", "Z33", Exit::Enter, E},
        ExitCase{"filled_fields_move_on", true, false, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, "ABC", "DEF",
                 "GHI", Exit::Filled, 'i'},
        ExitCase{"confirm_waits_for_enter", true, true, {'a', 'b', 'c', 'd', E, E, E}, "ABC", "222", "333",
                 Exit::Enter, E},
        ExitCase{"esc_keeps_fields_already_left", true, false, {'x', E, 'y', key::Esc}, "X11", "222", "333",
                 Exit::Escape, key::Esc},
        ExitCase{"pgdn_keeps_what_was_typed", true, false, {'x', E, 'y', key::PgDn}, "X11", "Y22", "333",
                 Exit::PgDn, key::PgDn},
        ExitCase{"pgup_keeps_what_was_typed", false, false, {'x', key::PgUp}, "X11", "222", "333", Exit::PgUp,
                 key::PgUp},
        ExitCase{"up_at_first_leaves", true, false, {'q', key::Up}, "Q11", "222", "333", Exit::Up, key::Up},
        ExitCase{"up_at_first_stays_without_setting", false, false, {key::Up, 'q', key::Esc}, "111", "222", "333",
                 Exit::Escape, key::Esc},
        ExitCase{"down_at_last_leaves", true, false, {key::Down, key::Down, 'w', key::Down}, "111", "222", "W33",
                 Exit::Down, key::Down},
        ExitCase{"down_at_last_stays_without_setting", false, false, {key::Down, key::Down, key::Down, 'w', E},
                 "111", "222", "W33", Exit::Enter, E},
        ExitCase{"up_goes_back_one_field", true, false, {E, 'y', key::Up, 'x', E, E, E}, "X11", "Y22", "333",
                 Exit::Enter, E},
        ExitCase{"esc_after_going_back_keeps_later_field", true, false, {E, 'y', key::Up, 'x', key::Esc}, "111",
                 "Y22", "333", Exit::Escape, key::Esc},
        ExitCase{"a_later_start_passes_the_fields_before", true, false, {'y', E, 'z', E}, "111", "Y22", "Z33",
                 Exit::Enter, E, 2},
        ExitCase{"up_from_a_later_start_reaches_the_first", true, false, {key::Up, 'x', E, E, E}, "X11", "222",
                 "333", Exit::Enter, E, 2},
        ExitCase{"a_start_past_the_last_is_the_last", true, false, {'z', E}, "111", "222", "Z33", Exit::Enter, E,
                 9}));

// Typing 0 over 0.10 fails the condition, so Enter stays in the field, and 2.5 passes on the
// second ask. The condition reads amount itself, so the typed number is already stored when it is
// asked. The committed value is then redrawn under the picture.
TEST(FormInput, ValidityAskedAgainUntilItHolds) {
  Harness h;
  Value amount = Value::number(0.10, 2);
  int asked = 0;
  h.forms.add(Field::over(10, 20, "b", amount, "999.99", [&] {
    ++asked;
    return amount.asNumber() > 0;
  }));
  h.backend.pushKeys({'0', key::Enter, '2', '.', '5', key::Enter});
  h.forms.read();
  EXPECT_EQ(asked, 2);
  EXPECT_DOUBLE_EQ(amount.asNumber(), 2.5);
  EXPECT_EQ(h.at(10, 20, 6), "  2.50");  // shown again through its picture
}

// Esc after a refused Enter leaves without asking again and puts 0.10 back in both the variable
// and the screen.
TEST(FormInput, EscSkipsValidityAndKeepsTheOldValue) {
  Harness h;
  Value amount = Value::number(0.10, 2);
  h.forms.add(Field::over(10, 20, "b", amount, "999.99", [&] { return amount.asNumber() > 0; }));
  h.backend.pushKeys({'0', key::Enter, key::Esc});
  h.forms.read();
  EXPECT_DOUBLE_EQ(amount.asNumber(), 0.10);
  EXPECT_EQ(h.forms.lastExit(), Exit::Escape);
  EXPECT_EQ(h.at(10, 20, 6), "  0.10");
}

// Typing 3102 over 02/01/2026 gives 31/02, which is not a date, so Enter stays in the field. Home
// then 28 rewrites the day, giving 28 February.
TEST(FormInput, ImpossibleDateKeepsTheField) {
  Harness h;
  Value d = Value::date(Date::fromYmd(2026, 1, 2));
  h.forms.add(Field::over(3, 3, "d", d));
  h.backend.pushKeys({'3', '1', '0', '2', key::Enter, key::Home, '2', '8', key::Enter});
  h.forms.read();
  EXPECT_EQ(d.asDate(), Date::fromYmd(2026, 2, 28));
}

// The getter supplies the value, and the setter is called once for a committed change; read()
// returns true when something was written. End puts the cursor on E, Del removes it, and 'z' fills
// the last place, so ABCDE becomes ABCDZ.
TEST(FormInput, FieldOverGetterAndSetter) {
  Harness h;
  std::string record = "ABCDE";  // stands for a field of a table
  int writes = 0;
  h.forms.add(Field(1, 1, "NOMBRE", [&] { return Value::text(record); },
                    [&](const Value& v) { record = v.asText(); ++writes; }, "@!"));
  h.backend.pushKeys({key::End, key::Del, 'z', key::Enter});
  EXPECT_TRUE(h.forms.read());
  EXPECT_EQ(record, "ABCDZ");
  EXPECT_EQ(writes, 1);
  // Leaving without a change writes nothing and reports no update.
  h.forms.add(Field(1, 1, "NOMBRE", [&] { return Value::text(record); },
                    [&](const Value& v) { record = v.asText(); ++writes; }, "@!"));
  h.backend.pushKeys({key::Right, key::Enter});
  EXPECT_FALSE(h.forms.read());
  EXPECT_EQ(writes, 1);
}

// With two colour pairs, both the field being edited and a waiting field use the enhanced second
// pair. This is sampled from an F5 handler while the second field is current.
TEST(FormInput, ColoursOfFields) {
  Harness h;
  h.screen.setColour("W/B,W+/R");
  Value a = Value::text("AB"), b = Value::text("CD");
  h.forms.add(Field::over(2, 0, "a", a));
  h.forms.add(Field::over(3, 0, "b", b));
  const uint8_t enhanced = h.screen.enhancedAttr();
  EXPECT_EQ(h.screen.cell(2, 0).attr, enhanced);  // fields not edited show highlighted
  uint8_t editing = 0, waiting = 0;
  h.keyboard.hotKeys().set(key::F5, [&](const HotKeyArgs&) {
    editing = h.screen.cell(3, 0).attr;
    waiting = h.screen.cell(2, 0).attr;
  });
  h.backend.pushKeys({key::Enter, key::F5, key::Enter});
  h.forms.read();
  EXPECT_EQ(editing, enhanced);
  EXPECT_EQ(waiting, enhanced);

  // With a fifth pair, fields not being edited take it.
  h.screen.setColour("W/B,W+/R,N/N,N/N,GR+/B");
  h.forms.add(Field::over(2, 0, "a", a));
  // Adding a field draws it at once in the unselected colour, and it keeps that colour after the
  // read.
  EXPECT_EQ(h.screen.cell(2, 0).attr, h.screen.colours().attr(ColourSlot::Unselected));
  h.backend.pushKeys({key::Enter});
  h.forms.read();
  EXPECT_EQ(h.screen.cell(2, 0).attr, h.screen.colours().attr(ColourSlot::Unselected));
}

// Fields answered for the user: a form they cover whole shows what the same form left with Enter
// in every field shows and ends as that one does, whatever the form before it ended with; the
// answers left over go to the next form, which is read from the field after them.
TEST(FormInput, AnsweredFieldsAreTakenAsLeftWithEnter) {
  // Both harnesses first end a one-field form with Esc, so they start from the same earlier exit.
  // Then one reads the new form with Enter keys and the other is given answers.
  Harness read, answered;
  for (Harness* h : {&read, &answered}) {
    h->screen.setColour("W/B,W+/R,N/N,N/N,GR+/B");
    Value x = Value::text("9");
    h->forms.add(Field::over(1, 0, "x", x));
    h->backend.pushKey(key::Esc);
    h->forms.read();
  }
  Value a = Value::text("ab"), b = Value::number(7, 2);
  for (Harness* h : {&read, &answered}) {
    h->forms.add(Field::over(2, 4, "a", a, "@!"));
    h->forms.add(Field::over(3, 4, "b", b, "999.99"));
  }
  read.backend.pushKeys({key::Enter, key::Enter});
  read.forms.read();
  // Three answers over two fields leave one over, which readPastAnswered returns. Text and
  // attributes must then match the read done with Enter.
  EXPECT_EQ(answered.forms.readPastAnswered(3), 1);
  EXPECT_EQ(answered.forms.lastExit(), Exit::Enter);
  EXPECT_EQ(answered.forms.lastExitKey(), key::Enter);
  EXPECT_EQ(answered.forms.count(), 0);
  // a and b are shared by both harnesses, and leaving with Enter without typing keeps "ab" even
  // under @!.
  EXPECT_EQ(a.asText(), "ab");
  for (int row = 2; row <= 3; ++row) {
    EXPECT_EQ(answered.at(row, 0, 12), read.at(row, 0, 12)) << row;
    for (int col = 4; col < 10; ++col)
      EXPECT_EQ(answered.screen.cell(row, col).attr, read.screen.cell(row, col).attr) << row;
  }
  EXPECT_EQ(read.backend.scriptLeft(), 0u);

  // The one answer left over passes the first field of the next form; the second is read.
  Value c = Value::text("cd"), d = Value::text("ef");
  answered.forms.add(Field::over(5, 4, "c", c));
  answered.forms.add(Field::over(6, 4, "d", d));
  answered.backend.pushKeys({'g', key::Enter});
  // One answer passes c, and d is read from the script, so 'g' overwrites d's first place and no
  // answers are left.
  EXPECT_EQ(answered.forms.readPastAnswered(1), 0);
  EXPECT_EQ(c.asText(), "cd");
  EXPECT_EQ(d.asText(), "gf");
  EXPECT_EQ(answered.backend.scriptLeft(), 0u);
}

// After Right, 'x' in insert mode pushes BC right within the four places. Ins shows a block cursor
// and a second Ins goes back to underline, and two presses leave insert() false after the read.
TEST(FormInput, InsKeyTogglesInsertAndTheCursorShape) {
  Harness h;
  Value a = Value::text("ABC ");
  CursorShape inInsert = CursorShape::None, inOverwrite = CursorShape::None;
  h.keyboard.hotKeys().set(key::F5, [&](const HotKeyArgs&) { inInsert = h.screen.cursorShape(); });
  h.keyboard.hotKeys().set(key::F6, [&](const HotKeyArgs&) { inOverwrite = h.screen.cursorShape(); });
  h.forms.add(Field::over(0, 0, "a", a));
  h.backend.pushKeys({key::Right, key::Ins, key::F5, 'x', key::Ins, key::F6, key::Enter});
  h.screen.setCursorShape(CursorShape::Underline);
  h.forms.read();
  EXPECT_EQ(inInsert, CursorShape::Block);
  EXPECT_EQ(inOverwrite, CursorShape::Underline);
  EXPECT_EQ(a.asText(), "AxBC");
  EXPECT_EQ(h.screen.cursorShape(), CursorShape::Underline);  // the caller's shape comes back
  EXPECT_FALSE(h.forms.insert());
}

// The handler gets the procedure and line given to read(), the variable name, and the Field in a
// std::any. Typing 'b' over AAA under @K!!! is committed as "B  " before it runs. current() counts
// from 1.
TEST(FormInput, HotKeyHandlerGetsItsFourArgumentsAndTheTypedValue) {
  Harness h;
  Value l = Value::text("AAA");
  HotKeyArgs seen;
  std::string valueSeen;
  int currentSeen = -1;
  h.keyboard.hotKeys().set(key::F9, [&](const HotKeyArgs& args) {
    seen = args;
    valueSeen = l.asText();
    currentSeen = h.forms.current();
  });
  h.forms.add(Field::over(4, 4, "l", l, "@K!!!"));
  h.backend.pushKeys({'b', key::F9, key::Enter});
  h.forms.read("VENTAS6", 120);
  EXPECT_EQ(seen.procedure, "VENTAS6");
  EXPECT_EQ(seen.line, 120);
  EXPECT_EQ(seen.variable, "l");
  ASSERT_TRUE(seen.field.has_value());
  Field* const* field = std::any_cast<Field*>(&seen.field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(valueSeen, "B  ");  // the changed field took what was typed before the handler
  EXPECT_EQ(currentSeen, 1);
  EXPECT_EQ(l.asText(), "B  ");
}

// A hot key does not commit typing that fails the condition: the handler sees "123", and the field
// ends with it.
TEST(FormInput, HotKeyWithInvalidTypingKeepsTheOldValue) {
  Harness h;
  Value n = Value::text("123");
  std::string valueSeen;
  h.keyboard.hotKeys().set(key::F6, [&](const HotKeyArgs&) { valueSeen = n.asText(); });
  h.forms.add(Field::over(4, 4, "n", n, "@K!", [&] { return n.asText()[0] != 'Q'; }));
  h.backend.pushKeys({'q', key::F6, key::Enter});
  h.forms.read();
  EXPECT_EQ(valueSeen, "123");
  EXPECT_EQ(n.asText(), "123");
}

// When a handler assigns the bound variable, the field redraws from it, and editing goes on at
// cursor place 1, where '9' left it.
TEST(FormInput, FieldShowsItsVariableAfterTheHandler) {
  Harness h;
  Value n = Value::text("123");
  std::string shownAfter;
  h.keyboard.hotKeys().set(key::F7, [&](const HotKeyArgs&) { n = Value::text("777"); });
  h.keyboard.hotKeys().set(key::F5, [&](const HotKeyArgs&) { shownAfter = h.at(4, 4, 3); });
  h.forms.add(Field::over(4, 4, "n", n));
  h.backend.pushKeys({'9', key::F7, key::F5, 'x', key::Enter});
  h.forms.read();
  EXPECT_EQ(shownAfter, "777");
  EXPECT_EQ(n.asText(), "7x7");  // editing goes on over the new value, at the same place
}

// endForm() from a handler stops the read with the handler's key as the exit key. The current
// field keeps its typed "911", and later fields are untouched.
TEST(FormInput, HandlerThatEndsTheForm) {
  Harness h;
  Value a = Value::text("111"), b = Value::text("222");
  h.keyboard.hotKeys().set(key::F2, [&](const HotKeyArgs&) { h.forms.endForm(); });
  h.forms.add(Field::over(1, 1, "a", a));
  h.forms.add(Field::over(2, 1, "b", b));
  h.backend.pushKeys({'9', key::F2});
  h.forms.read();
  EXPECT_EQ(a.asText(), "911");  // kept what was typed (no validity condition)
  EXPECT_EQ(b.asText(), "222");
  EXPECT_EQ(h.forms.lastExit(), Exit::Killed);
  EXPECT_TRUE(abandons(h.forms.lastExit()));
  EXPECT_EQ(h.forms.lastExitKey(), key::F2);
  EXPECT_EQ(h.keyboard.lastKey(), key::F2);
  EXPECT_EQ(h.forms.count(), 0);
}

// A handler can run its own form by saving the pending fields, which empties the list, and
// restoring them afterwards. endForm() then ends the outer read, whose field keeps AAA because
// nothing was typed in it.
TEST(FormInput, HandlerRunningItsOwnFormThenEndingTheOuterOne) {
  Harness h;
  Value outer = Value::text("AAA"), inner = Value::number(0, 2), other = Value::text("Z");
  int innerCount = -1, outerCountAfter = -1;
  h.keyboard.hotKeys().set(key::F7, [&](const HotKeyArgs&) {
    PendingForm saved = h.forms.saveForm();
    innerCount = h.forms.count();
    h.forms.add(Field::over(10, 10, "inner", inner, "999.99"));
    h.forms.read();
    h.forms.restoreForm(saved);
    outerCountAfter = h.forms.count();
    h.forms.endForm();
  });
  h.forms.add(Field::over(1, 1, "outer", outer));
  h.forms.add(Field::over(2, 1, "other", other));
  h.backend.pushKeys({key::F7, '4', key::PgDn});
  h.forms.read();
  EXPECT_EQ(innerCount, 0);
  EXPECT_EQ(outerCountAfter, 2);
  EXPECT_DOUBLE_EQ(inner.asNumber(), 4);
  EXPECT_EQ(h.forms.lastExit(), Exit::Killed);
  EXPECT_EQ(h.forms.lastExitKey(), key::PgDn);  // the last key the handler's own form read
  EXPECT_EQ(outer.asText(), "AAA");
}

// fieldRow, fieldCol and fieldVar take a 1-based position and default to the current field.
// Outside a read that field is 0, which, like an out-of-range position, gives -1 or an empty name.
// saveForm takes the pending list away, restoreForm puts it back, and restoring nullptr returns
// false and leaves no fields.
TEST(FormInput, PendingFormSavedAndRestoredIsTheSameList) {
  Harness h;
  Value a = Value::text("A"), b = Value::text("B"), c = Value::text("C");
  h.forms.add(Field::over(3, 4, "a", a));
  h.forms.add(Field::over(5, 6, "b", b));
  EXPECT_EQ(h.forms.count(), 2);
  EXPECT_EQ(h.forms.current(), 0);
  EXPECT_EQ(h.forms.fieldRow(), -1);
  EXPECT_EQ(h.forms.fieldCol(), -1);
  EXPECT_EQ(h.forms.fieldVar(), "");
  EXPECT_EQ(h.forms.fieldRow(2), 5);
  EXPECT_EQ(h.forms.fieldCol(2), 6);
  EXPECT_EQ(h.forms.fieldVar(1), "a");
  EXPECT_EQ(h.forms.fieldRow(3), -1);
  EXPECT_EQ(h.forms.fieldVar(-1), "");

  PendingForm saved = h.forms.saveForm();
  EXPECT_EQ(h.forms.count(), 0);
  h.forms.add(Field::over(9, 9, "c", c));
  h.backend.pushKeys({'x', key::Enter});
  h.forms.read();
  EXPECT_EQ(c.asText(), "x");
  EXPECT_TRUE(h.forms.restoreForm(saved));
  ASSERT_EQ(h.forms.count(), 2);
  EXPECT_EQ(h.forms.fieldVar(1), "a");
  EXPECT_EQ(h.forms.fieldVar(2), "b");
  EXPECT_FALSE(h.forms.restoreForm(nullptr));
  EXPECT_EQ(h.forms.count(), 0);
}

// In a handler on the second field, current() is 2, and fieldRow, fieldVar and editingVar describe
// that field. After the read, editingVar is empty again.
TEST(FormInput, CurrentFieldAndVariableWhileEditing) {
  Harness h;
  Value a = Value::text("A"), b = Value::text("B");
  int current = 0, row = 0;
  std::string var, editing;
  h.keyboard.hotKeys().set(key::F3, [&](const HotKeyArgs&) {
    current = h.forms.current();
    row = h.forms.fieldRow();
    var = h.forms.fieldVar();
    editing = h.forms.editingVar();
  });
  h.forms.add(Field::over(3, 4, "a", a));
  h.forms.add(Field::over(5, 6, "b", b));
  h.backend.pushKeys({key::Enter, key::F3, key::Enter});
  h.forms.read();
  EXPECT_EQ(current, 2);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(var, "b");
  EXPECT_EQ(editing, "b");
  EXPECT_EQ(h.forms.editingVar(), "");
}

// With no fields added, read() returns false without waiting for a key.
TEST(FormInput, EmptyFormReturnsAtOnce) {
  Harness h;
  EXPECT_FALSE(h.forms.read());
  EXPECT_EQ(h.backend.scriptLeft(), 0u);
}

// transform formats a value without a buffer: a comma is kept only where digits stand left of it,
// so 234567.8 keeps a leading blank and 1234567.8 fills the first place. A date comes out day
// first.
TEST(FormInput, TransformShowsValuesUnderPictures) {
  EXPECT_EQ(transform(Value::number(12.5, 2), "999.99"), " 12.50");
  EXPECT_EQ(transform(Value::number(234567.8, 2), "9999,999.99"), " 234,567.80");
  EXPECT_EQ(transform(Value::number(1234567.8, 2), "9999,999.99"), "1234,567.80");
  EXPECT_EQ(transform(Value::text("abc"), "@!"), "ABC");
  EXPECT_EQ(transform(Value::text("   2026"), "99/9999"), "  /2026");
  EXPECT_EQ(transform(Value::date(Date::fromYmd(2026, 12, 13)), ""), "13/12/2026");
}

}  // namespace
}  // namespace rt::forms

namespace rt::forms {
namespace {

// An exception from a validity condition leaves read(), but the pending list, the current field
// and the editing variable are cleared, so the next form reads as usual.
TEST(FormInput, AFailureInsideAReadLeavesNoReadBehind) {
  test::Harness h;
  Value a = Value::text("111");
  h.forms.add(Field::over(5, 10, "a", a, "@!", [&]() -> bool { throw rt::Error("boom"); }));
  h.backend.pushKeys({'x', key::Enter});
  EXPECT_THROW(h.forms.read(), rt::Error);
  EXPECT_EQ(h.forms.count(), 0);
  EXPECT_EQ(h.forms.current(), 0);
  EXPECT_EQ(h.forms.editingVar(), "");
  // The next form reads normally.
  Value b = Value::text("222");
  h.forms.add(Field::over(6, 10, "b", b, "@!"));
  h.backend.pushKeys({'y', key::Enter});
  h.forms.read();
  EXPECT_EQ(b.asText(), "Y22");
}

}  // namespace
}  // namespace rt::forms
