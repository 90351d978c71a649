/*
 * Tests ScrollList, which keeps a highlighted row inside a screen rectangle and moves through
 * records through a step callback that returns false when there is no record that way. Rows are
 * redrawn through a draw callback that is told whether the row is highlighted. Table cases step a
 * fake list of records and check the screen, the row, the current record and the steps reported to
 * the end callback. Further tests cover highlight and plain drawing, missing callbacks, shift, the
 * Scroll, Wrap and Hold edges chosen with setEdges, and the free function stepIndex.
 */
#include "runtime/menus/scrolllist.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/runtime/menus/harness.h"

namespace rt::menus {
namespace {

using test::Harness;

// A list of `records` records "r0", "r1", … on rows 2 to 4 (columns 10 to 13), the first drawn
// from the top; `steps` are +1 and -1; the rows, the highlighted row, the current record and the
// ends reached (with their step) are checked.
struct ListCase {
  const char* name;
  int records;
  std::vector<int> steps;
  std::vector<std::string> rows;  // rows 2, 3 and 4 afterwards
  int row;
  int current;
  std::vector<int> ends;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ScrollListSteps : public ::testing::TestWithParam<ListCase> {};

TEST_P(ScrollListSteps, RowsAndEnds) {
  const ListCase& c = GetParam();
  Harness h;
  int current = 0;
  std::vector<int> ends;
  // Pads each label to four columns ("r0  ", "r10 "), the rectangle's width from column 10 to 13,
  // so a redraw fully covers the previous text.
  const auto text = [&](int k) { return "r" + std::to_string(k) + (k < 10 ? "  " : " "); };
  ScrollList list(
      h.screen, {2, 10, 4, 13},
      [&](int step) {
        // A move outside 0 to records-1 is refused and leaves current unchanged; these refusals
        // are the steps the end callback receives.
        if (current + step < 0 || current + step >= c.records) return false;
        current += step;
        return true;
      },
      [&](int row, bool on) { h.screen.write(row, 10, on ? "[" + text(current).substr(0, 3) : text(current)); });
  list.setEnd([&](int step) { ends.push_back(step); });
  // Fills up to three rows with the first records as the starting page, and fewer when the list is
  // shorter.
  for (int k = 0; k < c.records && k < 3; ++k) h.screen.write(2 + k, 10, text(k));
  for (int s : c.steps) list.step(s);
  EXPECT_EQ(list.row(), c.row);
  EXPECT_EQ(current, c.current);
  EXPECT_EQ(ends, c.ends);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(h.at(2 + r, 10, 4), c.rows[static_cast<size_t>(r)]) << "row " << 2 + r;
}

// In "long_way_down_and_back", eleven downs reach r11 with r9 to r11 shown, and the twelfth is
// refused and reported as end 1. The first two ups move the row from 4 to 2 (current 10, then 9),
// and the next two scroll the view back to r7 to r9 with current 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollListSteps,
    ::testing::Values(
        ListCase{"down_inside", 5, {1, 1}, {"r0  ", "r1  ", "r2  "}, 4, 2, {}},
        ListCase{"down_past_bottom_scrolls", 5, {1, 1, 1}, {"r1  ", "r2  ", "r3  "}, 4, 3, {}},
        ListCase{"down_at_last_record_is_an_end", 5, {1, 1, 1, 1, 1}, {"r2  ", "r3  ", "r4  "}, 4, 4, {1}},
        ListCase{"up_past_top_scrolls_back", 5, {1, 1, 1, 1, -1, -1, -1}, {"r1  ", "r2  ", "r3  "}, 2, 1, {}},
        ListCase{"up_on_first_record_is_an_end", 5, {-1}, {"r0  ", "r1  ", "r2  "}, 2, 0, {-1}},
        ListCase{"short_list_never_scrolls", 2, {1, 1, -1, -1}, {"r0  ", "r1  ", "    "}, 2, 0, {1, -1}},
        ListCase{"one_record", 1, {1, -1}, {"r0  ", "    ", "    "}, 2, 0, {1, -1}},
        ListCase{"long_way_down_and_back", 12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1},
                 {"r7  ", "r8  ", "r9  "}, 2, 7, {1}}));

// The recorded draws show that down, coming between plain and the second highlight, adds no draw
// of its own.
TEST(ScrollList, HighlightAndPlainDrawTheHighlightedRow) {
  Harness h;
  std::vector<std::pair<int, bool>> drawn;
  int current = 0;
  ScrollList list(
      h.screen, {5, 0, 7, 9},
      [&](int step) {
        current += step;
        return true;
      },
      [&](int row, bool on) { drawn.push_back({row, on}); });
  list.highlight();
  list.plain();
  list.down();
  list.highlight();
  EXPECT_EQ(drawn, (std::vector<std::pair<int, bool>>{{5, true}, {5, false}, {6, true}}));
}

// With only a step callback that always refuses, up and down return false, the row stays at the
// rectangle's top, and highlight writes nothing over "keep".
TEST(ScrollList, WithoutEndOrDrawNothingHappensAtTheEnds) {
  Harness h;
  h.screen.write(3, 0, "keep");
  ScrollList list(h.screen, {3, 0, 3, 9}, [](int) { return false; });
  EXPECT_FALSE(list.up());
  EXPECT_FALSE(list.down());
  list.highlight();
  EXPECT_EQ(list.row(), 3);
  EXPECT_EQ(h.at(3, 0, 4), "keep");
}

// The step callback counts its calls and moves stays 0, so shift never asks for a record. At the
// bottom row, shift(1) moves the text up and blanks row 12; at the top, shift(-1) moves it down
// and blanks row 10, which puts line1 on row 11.
TEST(ScrollList, ShiftMovesTheRowAloneAndScrollsAtTheEdges) {
  Harness h;
  for (int r = 0; r < 3; ++r) h.screen.write(10 + r, 0, "line" + std::to_string(r));
  int moves = 0;
  ScrollList list(h.screen, {10, 0, 12, 9}, [&](int) { return ++moves > 0; });
  list.setRow(12);
  list.shift(1);
  EXPECT_EQ(list.row(), 12);
  EXPECT_EQ(h.at(10, 0, 5), "line1");
  EXPECT_EQ(h.at(12, 0, 5), "     ");
  list.toTop();
  list.shift(-1);
  EXPECT_EQ(list.row(), 10);
  EXPECT_EQ(h.at(10, 0, 5), "     ");
  EXPECT_EQ(h.at(11, 0, 5), "line1");
  EXPECT_EQ(moves, 0);
}

// Five records on rows 2 to 4 with the edges given; `steps` are +1 and -1.
struct EdgeCase {
  const char* name;
  ScrollList::Edge down;
  ScrollList::Edge up;
  std::vector<int> steps;
  int row;
  int current;
  int scrolls;  // scrolls of the rectangle by the list's own scroll
};

// "wrap_up_to_the_last_row" goes to row 3, back to 2, and then wraps to row 4 with current -1,
// because this callback accepts any step. In "hold_down" the row stops at 4 and current at 2, so a
// held step does not call the callback. In "scroll_up" the third down wraps to row 2, and the up
// then scrolls once.
TEST(ScrollList, EdgesScrollWrapOrHold) {
  using E = ScrollList::Edge;
  const EdgeCase cases[] = {
      {"scroll_down", E::Scroll, E::Scroll, {1, 1, 1}, 4, 3, 1},
      {"wrap_down_to_the_first_row", E::Wrap, E::Hold, {1, 1, 1}, 2, 3, 0},
      {"wrap_up_to_the_last_row", E::Wrap, E::Wrap, {1, -1, -1}, 4, -1, 0},
      {"hold_up_moves_nothing_even_with_records_before", E::Wrap, E::Hold, {1, 1, 1, -1}, 2, 3, 0},
      {"hold_down", E::Hold, E::Scroll, {1, 1, 1, 1}, 4, 2, 0},
      {"scroll_up", E::Wrap, E::Scroll, {1, 1, 1, -1}, 2, 2, 1},
  };
  for (const EdgeCase& c : cases) {
    Harness h;
    int current = 0;
    int scrolls = 0;
    ScrollList list(h.screen, {2, 0, 4, 3}, [&](int step) {
      current += step;
      return true;
    });
    list.setEdges(c.down, c.up);
    list.setScroll([&](int) { ++scrolls; });
    for (int step : c.steps) list.step(step);
    EXPECT_EQ(list.row(), c.row) << c.name;
    EXPECT_EQ(current, c.current) << c.name;
    EXPECT_EQ(scrolls, c.scrolls) << c.name;
  }
}

struct IndexCase {
  size_t index;
  size_t count;
  int step;
  bool moved;
  size_t after;
};

// stepIndex moves index by step only while it stays within 0 to count-1, and returns whether it
// moved. At either end, and for a count of 1 or 0, index is left as it was.
TEST(ScrollList, StepIndexStopsAtTheEnds) {
  const IndexCase cases[] = {{0, 3, 1, true, 1}, {2, 3, 1, false, 2}, {1, 3, -1, true, 0},
                             {0, 3, -1, false, 0}, {0, 1, 1, false, 0}, {0, 0, 1, false, 0}};
  for (const IndexCase& c : cases) {
    size_t index = c.index;
    EXPECT_EQ(stepIndex(index, c.count, c.step), c.moved) << c.index << "/" << c.count << " " << c.step;
    EXPECT_EQ(index, c.after);
  }
}

}  // namespace
}  // namespace rt::menus
