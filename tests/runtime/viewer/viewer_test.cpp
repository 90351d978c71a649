/*
 * Drives the text viewer through a headless screen and keyboard. Keys are queued on the backend
 * with Esc last. run then shows the text in a window given by inclusive top, left, bottom and
 * right positions and a line width. A handler passed to run is called for each key read, before
 * the viewer acts, and may stuff keys back into the keyboard. splitLines is checked on its own for
 * line ends and wrapping.
 */
#include "runtime/viewer/viewer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/viewer/textlines.h"
#include "tests/runtime/viewer/harness.h"

namespace rt::viewer {
namespace {

using test::Harness;

// A report of `n` lines of 95 columns: "L<nn>" then dots, the line's number again at column 90.
std::string report(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    std::string line = "L" + std::to_string(i);
    // Resizing to 90 puts the E at column 90 whatever the number of digits in i.
    line.resize(90, '.');
    line += "E" + std::to_string(i);
    line.resize(95, ' ');
    text += line + "\r\n";
  }
  return text;
}

struct ScrollCase {
  const char* name;
  std::vector<int> keys;  // Esc is added at the end
  // topLine and leftColumn are the values expected once Esc has ended the run.
  int topLine;
  int leftColumn;
};

// Lets gtest name each case by its name in test output.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ViewerScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ViewerScroll, WhereTheViewStands) {
  const ScrollCase& c = GetParam();
  Harness h;
  Viewer v(h.screen, h.keyboard);
  for (int k : c.keys) h.backend.pushKey(k);
  h.backend.pushKey(key::Esc);
  // 40 lines in 25 rows leave 15 as the last top line, and 95 columns in 80 leave 15 as the last
  // left column, so paging and sideways moves stop there.
  v.run(report(40), 0, 0, 24, 79, 95);  // 25 rows, 80 columns, lines of 95
  EXPECT_EQ(v.topLine(), c.topLine);
  EXPECT_EQ(v.leftColumn(), c.leftColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerScroll,
    ::testing::Values(ScrollCase{"esc_at_once", {}, 0, 0},
                      ScrollCase{"down_two", {key::Down, key::Down}, 2, 0},
                      ScrollCase{"up_stops_at_top", {key::Up}, 0, 0},
                      ScrollCase{"pgdn_stops_at_last_page", {key::PgDn, key::PgDn}, 15, 0},
                      ScrollCase{"pgup", {key::PgDn, key::PgUp}, 0, 0},
                      ScrollCase{"ctrl_pgdn_last_page", {key::CtrlPgDn}, 15, 0},
                      ScrollCase{"ctrl_pgup_first", {key::CtrlPgDn, key::CtrlPgUp}, 0, 0},
                      ScrollCase{"right_one", {key::Right}, 0, 1},
                      ScrollCase{"right_stops_at_edge", std::vector<int>(20, key::Right), 0, 15},
                      ScrollCase{"left_stops_at_zero", {key::Right, key::Left, key::Left}, 0, 0},
                      ScrollCase{"end_right_edge", {key::End}, 0, 15},
                      ScrollCase{"home_left_edge", {key::End, key::Home}, 0, 0}));

TEST(Viewer, SidewaysScrollShowsTheRightColumns) {
  Harness h;
  Viewer v(h.screen, h.keyboard);
  std::string row0;
  h.backend.pushKeys({key::End, key::F5, key::Esc});
  // The handler takes a copy of row 0 when F5 is read, after End has moved the view to its right
  // edge.
  v.run(report(3), 0, 0, 24, 79, 95, [&] {
    if (h.keyboard.lastKey() == key::F5) row0 = h.at(0, 0, 80);
  });
  EXPECT_EQ(row0.substr(0, 3), "...");
  EXPECT_EQ(row0.substr(75, 3), "E1 ");  // column 90 of the line shows at screen column 75
  EXPECT_EQ(h.at(3, 0, 80), std::string(80, ' '));  // rows past the text are blank
}

TEST(Viewer, HandlerStuffingKeysMovesTheView) {
  // Home and End put 95 Left or Right keys into the type-ahead buffer, which the viewer reads.
  Harness h;
  Viewer v(h.screen, h.keyboard);
  int calls = 0;
  int leftAfterEnd = -1;
  // Stuffed keys also pass through the handler, so each one counts as a call.
  auto handler = [&] {
    ++calls;
    int k = h.keyboard.lastKey();
    if (k == key::Home)
      for (int i = 0; i < 95; ++i) h.keyboard.stuff(key::Left);
    if (k == key::End)
      for (int i = 0; i < 95; ++i) h.keyboard.stuff(key::Right);
    if (k == key::F5) leftAfterEnd = v.leftColumn();
  };
  // A viewer whose End does not move by itself would need the stuffed keys; both must agree.
  h.backend.pushKeys({key::End, key::F5, key::Home, key::Esc});
  v.run(report(3), 0, 0, 24, 79, 95, handler);
  // End puts the view at left column 15, and any extra Rights stop at the edge, so the viewer and
  // the stuffed keys must agree.
  EXPECT_EQ(leftAfterEnd, 15);
  EXPECT_EQ(v.leftColumn(), 0);
  EXPECT_EQ(calls, 4 + 95 + 95);  // the handler sees every key, stuffed ones included
}

TEST(Viewer, HandlerSeesEveryKeyBeforeTheViewerActs) {
  Harness h;
  Viewer v(h.screen, h.keyboard);
  std::vector<int> seen;
  std::vector<int> tops;
  h.backend.pushKeys({key::Down, key::F2, key::Esc});
  // The window here covers only rows 0 to 9, so Down can move the top line.
  v.run(report(40), 0, 0, 9, 79, 95, [&] {
    seen.push_back(h.keyboard.lastKey());
    tops.push_back(v.topLine());
  });
  EXPECT_EQ(seen, (std::vector<int>{key::Down, key::F2, key::Esc}));
  // The top line recorded for each key is the one before that key is handled: Down is seen at top
  // 0, and its move shows only on the next key.
  EXPECT_EQ(tops, (std::vector<int>{0, 1, 1}));
}

TEST(Viewer, InAWindowWithoutSidewaysRoom) {
  Harness h;
  h.screen.setColour("W+/B");
  Viewer v(h.screen, h.keyboard);
  // The first line is 23 bytes, as wide as the window's columns 29 to 51 and as the line width, so
  // there is no room sideways and Right and End leave the left column at 0.
  std::string text = "\xDB" "123456789012345678901\xDB\r\nsecond\r\n";
  h.backend.pushKeys({key::Right, key::End, key::Esc});
  v.run(text, 9, 29, 20, 51, 23);
  EXPECT_EQ(v.leftColumn(), 0);
  EXPECT_EQ(h.at(9, 29, 23), text.substr(0, 23));
  EXPECT_EQ(h.at(10, 29, 23), "second                 ");
  // Columns 28 and 52 lie just outside the window on either side.
  EXPECT_EQ(h.at(9, 28, 1), " ");  // nothing outside the window
  EXPECT_EQ(h.at(9, 52, 1), " ");
  EXPECT_EQ(h.screen.cell(9, 29).attr, h.screen.standardAttr());
}

TEST(Viewer, BytesShowAsTheyAre) {
  Harness h;
  Viewer v(h.screen, h.keyboard);
  // Control bytes are put on the screen as cells, not acted on, so the ten cells read back equal
  // the text.
  std::string text = "\x12\x0F" "Resumen\x0C";
  h.backend.pushKeys({key::Esc});
  v.run(text, 0, 0, 24, 79, 95);
  EXPECT_EQ(h.at(0, 0, 10), text);
}

struct SplitCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, Lines) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(splitLines(c.text, c.width), c.lines);
}

// CR LF, LF or CR each end a line, and a final line end adds no empty line. A long line breaks
// after its last blank within the width, and that blank stays at the line's end. Without a blank
// it is cut at the width. A line exactly as wide as the width is not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    ::testing::Values(SplitCase{"empty", "", 10, {}},
                      SplitCase{"crlf", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
                      SplitCase{"lf_and_cr", "ab\ncd\ref", 10, {"ab", "cd", "ef"}},
                      SplitCase{"blank_lines_kept", "a\r\n\r\nb", 10, {"a", "", "b"}},
                      SplitCase{"wrap_after_blank", "hello world again", 12, {"hello world ", "again"}},
                      SplitCase{"cut_without_blank", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                      SplitCase{"exact_width_not_wrapped", "abcd", 4, {"abcd"}}));

}  // namespace
}  // namespace rt::viewer
