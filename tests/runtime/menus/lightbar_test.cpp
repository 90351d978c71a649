/*
 * Drives LightBar, a set of prompts with one highlighted bar, on a headless screen. Each test
 * queues keys in the backend before calling choose and checks the number it returns, where choices
 * are 1-based and 0 means none was made. Because choose returns only at the end, hot keys set on
 * the keyboard (F9, F10) sample the screen or the call's arguments in the middle of a choice.
 * Every test builds its own Harness, so no screen or key state passes between tests.
 */
#include "runtime/menus/lightbar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "runtime/keys/keys.h"
#include "tests/runtime/menus/harness.h"

namespace rt::menus {
namespace {

using test::Harness;

// One table row: wrap setting, starting number, keys queued in order and the number choose must
// return.
struct BarCase {
  const char* name;
  bool wrap;
  int start;
  std::vector<int> keys;
  int chosen;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class LightBarChoice : public ::testing::TestWithParam<BarCase> {};

// The four prompts sit on row 14, six columns apart, and every queued key must be read by the time
// choose returns.
TEST_P(LightBarChoice, ChosenNumber) {
  const BarCase& c = GetParam();
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.setWrap(c.wrap);
  bar.add(14, 22, " 25 ");
  bar.add(14, 28, " 28 ");
  bar.add(14, 34, " 43 ");
  bar.add(14, 40, " 50 ");
  for (int k : c.keys) h.backend.pushKey(k);
  EXPECT_EQ(bar.choose(c.start), c.chosen);
  EXPECT_EQ(h.backend.scriptLeft(), 0u);
  EXPECT_EQ(bar.count(), 0);  // the prompts are forgotten after a choice
}

// A start out of range (9 of 4) falls back to 1; the key '4' picks " 43 ", the prompt whose first
// non-blank character it is; PgDn chooses the current prompt as Enter does.
INSTANTIATE_TEST_SUITE_P(
    Table, LightBarChoice,
    ::testing::Values(BarCase{"enter_on_start", true, 1, {key::Enter}, 1},
                      BarCase{"starts_on_given_item", true, 3, {key::Enter}, 3},
                      BarCase{"start_out_of_range_is_first", true, 9, {key::Enter}, 1},
                      BarCase{"esc_gives_zero", true, 2, {key::Down, key::Esc}, 0},
                      BarCase{"down_wraps_to_first", true, 4, {key::Down, key::Enter}, 1},
                      BarCase{"up_wraps_to_last", true, 1, {key::Up, key::Enter}, 4},
                      BarCase{"right_and_left_move", true, 1, {key::Right, key::Right, key::Left, key::Enter}, 2},
                      BarCase{"no_wrap_stops_at_last", false, 4, {key::Down, key::Enter}, 4},
                      BarCase{"no_wrap_stops_at_first", false, 1, {key::Up, key::Enter}, 1},
                      BarCase{"home_and_end", true, 2, {key::End, key::Enter}, 4},
                      BarCase{"home", true, 3, {key::Home, key::Enter}, 1},
                      BarCase{"first_letter_chooses", true, 1, {'4'}, 3},
                      BarCase{"other_keys_do_nothing", true, 2, {'x', key::F3, key::Enter}, 2},
                      BarCase{"pgdn_chooses_current", true, 2, {key::PgDn}, 2}));

TEST(LightBar, HighlightFollowsTheBar) {
  Harness h;
  h.screen.setColour("W/B,W+/R");
  LightBar bar(h.screen, h.keyboard);
  bar.add(5, 10, " Sí ");
  bar.add(5, 17, " No ");
  // Prompts are drawn by add, before choose, all in the standard attribute.
  EXPECT_EQ(h.at(5, 10, 11), " Sí    No ");
  EXPECT_EQ(h.screen.cell(5, 10).attr, h.screen.standardAttr());
  uint8_t first = 0, second = 0;
  // By the time F9 is read Right has moved the bar, so the handler sees the first prompt plain and
  // the second highlighted.
  h.keyboard.hotKeys().set(key::F9, [&](const HotKeyArgs&) {
    first = h.screen.cell(5, 10).attr;
    second = h.screen.cell(5, 17).attr;
  });
  h.backend.pushKeys({key::Right, key::F9, key::Enter});
  EXPECT_EQ(bar.choose(1), 2);
  EXPECT_EQ(first, h.screen.standardAttr());
  EXPECT_EQ(second, h.screen.enhancedAttr());
  EXPECT_EQ(h.screen.cell(5, 17).attr, h.screen.enhancedAttr());  // the choice stays highlighted
}

// Lower-case 'n' picks " No ", matching past the leading blank.
TEST(LightBar, FirstLetterSkipsBlanksAndIgnoresCase) {
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.add(5, 10, " Sí ");
  bar.add(5, 17, " No ");
  h.backend.pushKeys({'n'});
  EXPECT_EQ(bar.choose(1), 2);
}

// Both prompts share row 19, column 30, so only the highlighted one is on screen; F9 samples it
// before Down moves to the second.
TEST(LightBar, PromptsAtOnePlaceShowOneAtATime) {
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.add(19, 30, "0212-5551234   CENTRAL       ");
  bar.add(19, 30, "0414-9998877   OFICINA       ");
  std::string shown;
  h.keyboard.hotKeys().set(key::F9, [&](const HotKeyArgs&) { shown = h.at(19, 30, 14); });
  h.backend.pushKeys({key::F9, key::Down, key::Enter});
  EXPECT_EQ(bar.choose(1), 2);
  EXPECT_EQ(shown, "0212-5551234  ");
  EXPECT_EQ(h.at(19, 30, 14), "0414-9998877  ");
}

// choose's extra arguments reach the hot-key handler as procedure, line and variable; no field is
// given.
TEST(LightBar, HotKeyRunsWithTheMenuVariable) {
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.add(1, 1, "A");
  bar.add(2, 1, "B");
  HotKeyArgs seen;
  h.keyboard.hotKeys().set(key::F10, [&](const HotKeyArgs& a) { seen = a; });
  h.backend.pushKeys({key::F10, key::Esc});
  EXPECT_EQ(bar.choose(1, "SN", 7, "OPC"), 0);
  EXPECT_EQ(seen.procedure, "SN");
  EXPECT_EQ(seen.line, 7);
  EXPECT_EQ(seen.variable, "OPC");
  EXPECT_FALSE(seen.field.has_value());
}

TEST(LightBar, MessageRowShowsTheHighlightedPromptsMessage) {
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.setMessageRow(24, true);
  bar.add(3, 3, "Uno", "primero");
  bar.add(4, 3, "Dos", "segundo");
  h.backend.pushKeys({key::Down, key::Enter});
  EXPECT_EQ(bar.choose(), 2);
  // The highlighted prompt's message is on row 24 from column 36, and the columns before it are
  // blank.
  EXPECT_EQ(h.at(24, 36, 8), "segundo ");
  EXPECT_EQ(h.at(24, 0, 36), std::string(36, ' '));
}

// A prompt chosen without a key leaves the screen as Enter on it leaves it; a number with no
// prompt draws nothing.
TEST(LightBar, APromptChosenWithoutAKeyShowsAsOneChosenWithEnter) {
  // Two harnesses with the same colours and prompts: one chooses 2 by Enter, the other through
  // choosePrompt with no key.
  Harness byKey, byCall;
  for (Harness* h : {&byKey, &byCall}) h->screen.setColour("W/B,W+/R");
  LightBar keyed(byKey.screen, byKey.keyboard), called(byCall.screen, byCall.keyboard);
  for (LightBar* bar : {&keyed, &called}) {
    bar->setMessageRow(24);
    bar->add(3, 3, "Uno", "primero");
    bar->add(4, 3, "Dos", "segundo");
  }
  byKey.backend.pushKey(key::Enter);
  EXPECT_EQ(keyed.choose(2), 2);
  EXPECT_EQ(called.choosePrompt(2), 2);
  // Rows 3, 4 and 24 must match in text and attribute.
  for (int row : {3, 4, 24}) {
    EXPECT_EQ(byCall.at(row, 0, 20), byKey.at(row, 0, 20)) << row;
    EXPECT_EQ(byCall.screen.cell(row, 3).attr, byKey.screen.cell(row, 3).attr) << row;
  }
  EXPECT_EQ(called.count(), 0);

  Harness h;
  LightBar bar(h.screen, h.keyboard);
  bar.add(3, 3, "Uno");
  // There is no prompt 2: the result is 0, prompt 1 stays in the standard attribute and the
  // prompts are still forgotten.
  EXPECT_EQ(bar.choosePrompt(2), 0);
  EXPECT_EQ(h.screen.cell(3, 3).attr, h.screen.standardAttr());
  EXPECT_EQ(bar.count(), 0);
}

// No key is queued; with nothing to choose, choose must return 0 without reading one.
TEST(LightBar, NoPromptsReturnsZeroWithoutWaiting) {
  Harness h;
  LightBar bar(h.screen, h.keyboard);
  EXPECT_EQ(bar.choose(1), 0);
}

}  // namespace
}  // namespace rt::menus
