/*
 * Runs PickList::choose against keys queued in the harness backend, then checks the returned
 * choice, which item ends up on the top row, and that every queued key was read. A table of cases
 * covers single moves, paging, Home and End, a start item and an empty list. Further tests check
 * the text and attributes drawn in each row, the page shown after two page-downs, and a hot key
 * running while choose waits for input.
 */
#include "runtime/menus/picklist.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "tests/runtime/menus/harness.h"

namespace rt::menus {
namespace {

using test::Harness;

// Labels run from "item 1" to "item n", so a choice k is the label "item k". An n of 0 gives an
// empty list.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("item " + std::to_string(i));
  return v;
}

// One row of the table. The start and chosen items are 1-based, and a chosen value of 0 means
// nothing was picked (Esc or an empty list).
struct PickCase {
  const char* name;
  int items;
  int start;
  std::vector<int> keys;
  int chosen;
  int firstShown;  // 0-based item on the top row at the end
};

// Lets gtest name each instance after the case instead of printing its bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickListChoice : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickListChoice, ChosenAndScrolled) {
  const PickCase& c = GetParam();
  Harness h;
  PickList list(h.screen, h.keyboard);
  // The keys are queued before choose runs, because choose reads them itself; the scriptLeft check
  // at the end proves none were left unread.
  for (int k : c.keys) h.backend.pushKey(k);
  // five rows: 10 to 14
  EXPECT_EQ(list.choose(numbered(c.items), 10, 30, 14, 50, c.start), c.chosen);
  // With five rows, "end" leaves items 8 to 12 in view, so the top row is index 12 - 5 = 7. In
  // "up_scrolls_back", five Ups from item 12 reach item 7 (index 6), one above the previous top of
  // 7, so the top becomes 6.
  EXPECT_EQ(list.firstShown(), c.firstShown);
  EXPECT_EQ(h.backend.scriptLeft(), 0u);
}

// Short name keeps the table rows readable.
constexpr int E = key::Enter;

INSTANTIATE_TEST_SUITE_P(
    Table, PickListChoice,
    ::testing::Values(PickCase{"enter_first", 12, 1, {E}, 1, 0},
                      PickCase{"esc_gives_zero", 12, 1, {key::Down, key::Esc}, 0, 0},
                      PickCase{"down_scrolls_past_bottom", 12, 1, {24, 24, 24, 24, 24, E}, 6, 1},
                      PickCase{"up_stops_at_first", 12, 1, {key::Up, E}, 1, 0},
                      PickCase{"down_stops_at_last", 3, 3, {key::Down, E}, 3, 0},
                      PickCase{"start_item_shown", 12, 9, {E}, 9, 4},
                      PickCase{"pgdn_moves_a_page", 12, 1, {key::PgDn, E}, 6, 5},
                      PickCase{"pgdn_at_end_stops_on_last", 12, 11, {key::PgDn, E}, 12, 7},
                      PickCase{"pgup_moves_a_page", 12, 12, {key::PgUp, E}, 7, 2},
                      PickCase{"end_and_home", 12, 1, {key::End, key::Home, E}, 1, 0},
                      PickCase{"end", 12, 1, {key::End, E}, 12, 7},
                      PickCase{"up_scrolls_back", 12, 12, {key::Up, key::Up, key::Up, key::Up, key::Up, E}, 7, 6},
                      PickCase{"empty_list", 0, 1, {}, 0, 0}));

// The rectangle is rows 2 to 5 and columns 5 to 14, ten columns wide. After Down, row 2 is back to
// the standard attribute and row 3 carries the enhanced one out to column 14. Row 5 stays blank
// because there are only three items, and reading eleven columns shows that column 15 is
// untouched.
TEST(PickList, RowsAndHighlight) {
  Harness h;
  h.screen.setColour("W/B,W+/R");
  PickList list(h.screen, h.keyboard);
  h.backend.pushKeys({key::Down, key::Esc});
  list.choose({"uno", "dos", "a text longer than the rectangle"}, 2, 5, 5, 14);
  EXPECT_EQ(h.at(2, 5, 10), "uno       ");
  EXPECT_EQ(h.at(3, 5, 10), "dos       ");
  EXPECT_EQ(h.at(4, 5, 11), "a text lon ");  // cut at the right edge
  EXPECT_EQ(h.at(5, 5, 10), "          ");
  EXPECT_EQ(h.screen.cell(2, 5).attr, h.screen.standardAttr());
  EXPECT_EQ(h.screen.cell(3, 14).attr, h.screen.enhancedAttr());
}

// The rectangle is rows 0 to 4. Two PgDn from item 1 give 6 and then 11, yet items 8 to 12 are
// shown, so the last page is filled rather than starting at item 11.
TEST(PickList, ScrolledPageShowsTheRightItems) {
  Harness h;
  PickList list(h.screen, h.keyboard);
  h.backend.pushKeys({key::PgDn, key::PgDn, E});
  EXPECT_EQ(list.choose(numbered(12), 0, 0, 4, 9), 11);
  EXPECT_EQ(h.at(0, 0, 10), "item 8    ");
  EXPECT_EQ(h.at(4, 0, 10), "item 12   ");
}

// F9 runs its handler once and is not taken as a move, so the single Down still picks item 2 out
// of 3.
TEST(PickList, HotKeysWorkWhileItWaits) {
  Harness h;
  PickList list(h.screen, h.keyboard);
  int ran = 0;
  h.keyboard.hotKeys().set(key::F9, [&](const HotKeyArgs&) { ++ran; });
  h.backend.pushKeys({key::F9, key::Down, E});
  EXPECT_EQ(list.choose(numbered(3), 0, 0, 4, 9), 2);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace rt::menus
