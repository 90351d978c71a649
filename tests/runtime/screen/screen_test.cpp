// The cell buffer: output and clipping, boxes, fill, scroll, shading, save/restore, damage.
#include "runtime/screen/screen.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/screen/cp437.h"

namespace rt {
namespace {

std::string cp(const char* utf8) { return utf8ToCp437(utf8); }

TEST(Screen, SizesAndModes) {
  struct Case { int rows; bool ok; int expected; };
  const Case cases[] = {{25, true, 25}, {28, true, 28}, {43, true, 43}, {50, true, 50},
                        {24, false, 43}, {0, false, 43}, {80, false, 43}};
  Screen s(43);
  for (const auto& c : cases) {
    s.write(3, 3, "x");
    EXPECT_EQ(s.setRows(c.rows), c.ok) << c.rows;
    if (c.ok) {
      s.setRows(43);
      s.setRows(c.rows);
      EXPECT_EQ(s.rows(), c.rows);
      EXPECT_EQ(s.maxRow(), c.rows - 1);
      EXPECT_EQ(s.cell(3, 3), Cell{}) << "a new mode starts blank";
      s.setRows(43);
    } else {
      EXPECT_EQ(s.rows(), c.expected);
      EXPECT_EQ(s.cell(3, 3).ch, 'x') << "a refused height changes nothing";
    }
  }
  EXPECT_EQ(Screen(30).rows(), 25);
  EXPECT_EQ(s.maxCol(), 79);
}

TEST(Screen, WriteUsesCurrentColourAndMovesCursor) {
  Screen s;
  s.setColour("W/B,W+/R");
  s.write(2, 5, "Hola");
  EXPECT_EQ(s.text(2, 5, 4), "Hola");
  EXPECT_EQ(s.cell(2, 5).attr, 0x17);
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorCol(), 9);
  s.selectSlot(ColourSlot::Enhanced);
  s.write(3, 0, "A");
  s.write(4, 0, "B");  // the enhanced slot stays current after a write
  EXPECT_EQ(s.cell(3, 0).attr, 0x4F);
  EXPECT_EQ(s.cell(4, 0).attr, 0x4F);
  s.setColour("N/W");  // a new colour text makes the standard slot current again
  s.writeAtCursor("C");
  EXPECT_EQ(s.cell(4, 1), (Cell{'C', 0x70}));
  s.write(5, 0, "D", 0x1E);
  EXPECT_EQ(s.cell(5, 0), (Cell{'D', 0x1E}));
}

TEST(Screen, OutputIsClippedAtTheEdges) {
  struct Case { int row, col; const char* text; int firstCol; const char* shown; };
  const Case cases[] = {
      {0, 77, "ABCDE", 77, "ABC"},   // cut at the right edge
      {1, -2, "ABCDE", 0, "CDE"},    // cut at the left edge
      {24, 0, "Z", 0, "Z"},          // the last row
      {0, 80, "Q", 79, " "},         // past the right edge: nothing
  };
  for (const auto& c : cases) {
    Screen s;
    s.write(c.row, c.col, c.text);
    EXPECT_EQ(s.text(c.row, c.firstCol, static_cast<int>(std::string(c.shown).size())), c.shown) << c.text;
  }
  Screen s;
  s.write(25, 0, "X");
  s.write(-1, 0, "X");
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.rowText(r), std::string(80, ' '));
  EXPECT_EQ(s.cell(25, 0), Cell{});
  EXPECT_EQ(s.cell(0, -1), Cell{});
}

TEST(Screen, BoxWithAndWithoutFill) {
  Screen s;
  s.fill(0, 0, 24, 79, '.', 0x07);
  const std::string frame = cp("┌─┐│┘─└│");
  s.box(2, 3, 5, 8, frame, 0x1F);
  EXPECT_EQ(s.text(2, 3, 6), cp("┌────┐"));
  EXPECT_EQ(s.text(3, 3, 6), cp("│....│")) << "eight characters leave the inside";
  EXPECT_EQ(s.text(5, 3, 6), cp("└────┘"));
  EXPECT_EQ(s.cell(3, 3).attr, 0x1F);
  EXPECT_EQ(s.cell(3, 4).attr, 0x07);
  s.box(10, 10, 12, 13, cp("╔═╗║╝═╚║ "), 0x17);
  EXPECT_EQ(s.text(11, 10, 4), cp("║  ║")) << "a ninth character fills";
  EXPECT_EQ(s.cell(11, 11).attr, 0x17);
  EXPECT_EQ(s.text(12, 10, 4), cp("╚══╝"));
  // The title bar of windows: nine "░" fill the whole row.
  s.box(20, 0, 20, 79, std::string(9, '\xB0'), 0x3F);
  EXPECT_EQ(s.rowText(20), std::string(80, '\xB0'));
  // Clipped at the screen edge; a reversed rectangle draws nothing.
  s.box(22, 70, 30, 90, frame, 0x07);
  EXPECT_EQ(s.text(22, 70, 10), cp("┌─────────"));
  EXPECT_EQ(s.cell(23, 70).ch, 0xB3);
  s.box(5, 5, 4, 9, frame, 0x07);
  EXPECT_EQ(s.cell(4, 5).ch, '.');
}

TEST(Screen, FillClearAndShade) {
  Screen s;
  s.setColour("W/B");
  s.fill(0, 0, 24, 79, 0xB0, 0x1E);
  s.clear(1, 1, 2, 3);
  EXPECT_EQ(s.text(1, 0, 5), "\xB0   \xB0");
  EXPECT_EQ(s.cell(1, 1).attr, 0x17);
  s.setAttr(5, 10, 6, 11, kShadowAttr);
  EXPECT_EQ(s.cell(5, 10), (Cell{0xB0, 0x08})) << "shading keeps the character";
  EXPECT_EQ(s.cell(6, 12).attr, 0x1E);
  s.clearAll();
  EXPECT_EQ(s.cell(24, 79), (Cell{' ', 0x17}));
  EXPECT_EQ(s.cursorRow(), 0);
}

TEST(Screen, ScrollRegion) {
  struct Case { int n; const char* rows[4]; };
  const Case cases[] = {
      {1, {"B", "C", "D", " "}},  {2, {"C", "D", " ", " "}}, {-1, {" ", "A", "B", "C"}},
      {0, {" ", " ", " ", " "}},  {4, {" ", " ", " ", " "}}, {-9, {" ", " ", " ", " "}},
  };
  for (const auto& c : cases) {
    Screen s;
    s.setColour("W/R");
    for (int i = 0; i < 4; ++i) s.write(3 + i, 5, std::string(1, static_cast<char>('A' + i)) + "x", 0x07);
    s.scroll(3, 5, 6, 5, c.n);  // one column wide: the "x" beside it stays
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.text(3 + i, 5, 1), c.rows[i]) << "n=" << c.n << " row " << i;
      EXPECT_EQ(s.cell(3 + i, 6).ch, 'x');
      if (c.rows[i][0] == ' ') {
        EXPECT_EQ(s.cell(3 + i, 5).attr, 0x47);
      }
    }
    EXPECT_EQ(s.cell(2, 5).ch, ' ');
    EXPECT_EQ(s.cell(7, 5).ch, ' ');
  }
}

TEST(Screen, SaveAndRestoreRectangles) {
  Screen s;
  s.write(4, 10, "abc", 0x1F);
  s.write(5, 10, "def", 0x2E);
  std::string saved = s.save(4, 10, 5, 12);
  ASSERT_EQ(saved.size(), 12u);
  EXPECT_EQ(saved.substr(0, 4), "a\x1F" "b\x1F");
  s.clearAll();
  s.restore(4, 10, 5, 12, saved);
  EXPECT_EQ(s.text(4, 10, 3), "abc");
  EXPECT_EQ(s.cell(5, 12), (Cell{'f', 0x2E}));
  // The same pairs into a rectangle of another shape, row by row.
  s.restore(10, 0, 11, 5, saved);
  EXPECT_EQ(s.text(10, 0, 6), "abcdef");
  EXPECT_EQ(s.text(11, 0, 6), "      ");
  // A short string restores what it holds (an odd last byte is ignored); cells off the screen
  // are skipped and read back as blanks.
  s.restore(12, 0, 12, 9, "xAy");
  EXPECT_EQ(s.text(12, 0, 3), "x  ");
  EXPECT_EQ(s.cell(12, 0).attr, 'A');
  std::string edge = s.save(24, 78, 25, 81);
  EXPECT_EQ(edge.size(), 16u);
  EXPECT_EQ(edge.substr(8), std::string("\x20\x07\x20\x07\x20\x07\x20\x07", 8));
  s.restore(24, 78, 25, 81, std::string(16, 'Q'));
  EXPECT_EQ(s.text(24, 78, 2), "QQ");
  EXPECT_TRUE(s.save(3, 3, 2, 3).empty());
  std::string all = s.saveAll();
  EXPECT_EQ(all.size(), 25u * 80 * 2);
  s.clearAll();
  s.restoreAll(all);
  EXPECT_EQ(s.text(4, 10, 3), "abc");
}

// A saved rectangle is its cells' pairs row by row, cell by cell, whatever part of it lies off the
// screen (those cells read as blanks); saved into a string, they replace what it held.
TEST(Screen, SavedPairsAreTheCellsRowByRow) {
  Screen s;
  for (int row = 0; row < 25; ++row)
    s.write(row, 0, std::string(80, static_cast<char>('A' + row)), static_cast<uint8_t>(row + 1));
  s.write(3, 79, "z", 0x4F);
  const struct { int top, left, bottom, right; } cases[] = {
      {0, 0, 24, 79}, {3, 70, 4, 79}, {-2, -3, 1, 2}, {23, 77, 27, 83}, {5, -1, 5, 80}, {-4, 10, -1, 12}, {7, 7, 7, 7},
      {4, 4, 3, 4}, {0, 0, 24, 79},
  };
  std::string into = "what the string held before";
  for (const auto& c : cases) {
    std::string expected;
    for (int row = c.top; row <= c.bottom; ++row)
      for (int col = c.left; col <= c.right; ++col) {
        expected += static_cast<char>(s.cell(row, col).ch);
        expected += static_cast<char>(s.cell(row, col).attr);
      }
    EXPECT_EQ(s.save(c.top, c.left, c.bottom, c.right), expected) << c.top << "," << c.left << "," << c.bottom << "," << c.right;
    s.saveInto(c.top, c.left, c.bottom, c.right, into);
    EXPECT_EQ(into, expected) << c.top << "," << c.left << "," << c.bottom << "," << c.right;
  }
  s.saveAllInto(into);
  EXPECT_EQ(into, s.saveAll());
}

TEST(Screen, CursorAndDisplayKind) {
  Screen s;
  EXPECT_EQ(s.cursorShape(), CursorShape::Underline);
  s.setCursorShape(CursorShape::Block);
  s.setCursor(7, 8);
  EXPECT_EQ(s.cursorShape(), CursorShape::Block);
  EXPECT_EQ(s.cursorRow(), 7);
  EXPECT_EQ(s.cursorCol(), 8);
  EXPECT_TRUE(s.isColour());
  s.setColourDisplay(false);
  EXPECT_FALSE(s.isColour());
}

TEST(Screen, DamageCoversOnlyChangedCells) {
  Screen s;
  for (int r = 0; r < s.rows(); ++r) EXPECT_FALSE(s.damage(r).empty()) << "a new screen is all damaged";
  s.markClean();
  s.write(3, 10, "ab");
  s.write(3, 40, "c");
  s.write(5, 0, " ");  // the same as what is there: no damage
  EXPECT_EQ(s.damage(3).first, 10);
  EXPECT_EQ(s.damage(3).last, 40);
  EXPECT_TRUE(s.damage(5).empty());
  EXPECT_TRUE(s.damage(4).empty());
  s.markClean();
  EXPECT_TRUE(s.damage(3).empty());
  s.touchAll();
  EXPECT_EQ(s.damage(24).last, 79);
}

// Fill, write and restore set whole runs of a row at once. Against a plain screen that sets one
// cell at a time (each cell clipped, the damage widened over each cell that changed), they leave the
// same cells and the same damage, at the edges, off the screen, with pairs that run out, where
// a few cells change among many that do not, and where nothing changes at all.
class PlainScreen {
 public:
  explicit PlainScreen(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * 80), damage_(rows) {}
  void put(int row, int col, Cell c) {
    if (row < 0 || row >= rows_ || col < 0 || col >= 80) return;
    Cell& cur = cells_[static_cast<size_t>(row) * 80 + col];
    if (cur == c) return;
    cur = c;
    RowDamage& d = damage_[row];
    if (d.empty()) d = {col, col};
    d.first = std::min(d.first, col);
    d.last = std::max(d.last, col);
  }
  void fill(int top, int left, int bottom, int right, Cell c) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) put(row, col, c);
  }
  void write(int row, int col, std::string_view text, uint8_t attr) {
    for (size_t k = 0; k < text.size(); ++k) put(row, col + static_cast<int>(k), Cell{static_cast<uint8_t>(text[k]), attr});
  }
  void restore(int top, int left, int bottom, int right, std::string_view pairs) {
    size_t i = 0;
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) {
        if (i + 2 > pairs.size()) return;
        put(row, col, Cell{static_cast<uint8_t>(pairs[i]), static_cast<uint8_t>(pairs[i + 1])});
        i += 2;
      }
  }
  Cell cell(int row, int col) const { return cells_[static_cast<size_t>(row) * 80 + col]; }
  void markClean() { damage_.assign(damage_.size(), RowDamage{}); }
  RowDamage damage(int row) const { return damage_[row]; }

 private:
  int rows_;
  std::vector<Cell> cells_;
  std::vector<RowDamage> damage_;
};

void expectSame(const Screen& s, const PlainScreen& p) {
  for (int row = 0; row < s.rows(); ++row) {
    for (int col = 0; col < 80; ++col) ASSERT_EQ(s.cell(row, col), p.cell(row, col)) << row << "," << col;
    const RowDamage a = s.damage(row), b = p.damage(row);
    ASSERT_EQ(a.empty(), b.empty()) << "row " << row;
    if (!a.empty()) {
      EXPECT_EQ(a.first, b.first) << "row " << row;
      EXPECT_EQ(a.last, b.last) << "row " << row;
    }
  }
}

TEST(Screen, RunsOfCellsChangeAndDamageAsCellByCell) {
  struct Rect {
    int top, left, bottom, right;
  };
  const Rect rects[] = {{0, 0, 24, 79},  {3, 10, 7, 30},  {-2, -5, 2, 4},    {20, 70, 30, 90}, {5, 79, 5, 79},
                        {6, 0, 6, 0},    {9, 40, 8, 50},  {12, 50, 14, 45},  {-9, -9, -1, -1}, {25, 0, 30, 79},
                        {0, 80, 24, 99}, {1, 1, 23, 78}};
  std::mt19937 rng(11);
  Screen s;
  PlainScreen p(s.rows());
  s.markClean();
  for (int round = 0; round < 400; ++round) {
    const Rect& r = rects[rng() % std::size(rects)];
    const uint8_t ch = static_cast<uint8_t>('a' + rng() % 3), attr = static_cast<uint8_t>(rng() % 2 ? 0x07 : 0x1e);
    switch (rng() % 4) {
      case 0:
        s.fill(r.top, r.left, r.bottom, r.right, ch, attr);
        p.fill(r.top, r.left, r.bottom, r.right, Cell{ch, attr});
        break;
      case 1: {
        const std::string text(rng() % 90, static_cast<char>(ch));
        s.write(r.top, r.left, text, attr);
        p.write(r.top, r.left, text, attr);
        break;
      }
      case 2: {
        // the rectangle as saved, a few of its cells changed (the rest restored as they are)
        std::string pairs = s.save(r.top, r.left, r.bottom, r.right);
        for (int k = static_cast<int>(rng() % 4); k > 0 && !pairs.empty(); --k)
          pairs[rng() % pairs.size()] = static_cast<char>('a' + rng() % 3);
        s.restore(r.top, r.left, r.bottom, r.right, pairs);
        p.restore(r.top, r.left, r.bottom, r.right, pairs);
        break;
      }
      default: {
        // the pairs of the rectangle, sometimes fewer (an odd byte left over, or none at all)
        const size_t width = static_cast<size_t>(std::max(r.right - r.left + 1, 0));
        const size_t height = static_cast<size_t>(std::max(r.bottom - r.top + 1, 0));
        std::string pairs;
        for (size_t k = 0; k < width * height; ++k) {
          pairs += static_cast<char>('a' + rng() % 3);
          pairs += static_cast<char>(rng() % 2 ? 0x07 : 0x1e);
        }
        if (rng() % 2) pairs.resize(rng() % (pairs.size() + 1));
        s.restore(r.top, r.left, r.bottom, r.right, pairs);
        p.restore(r.top, r.left, r.bottom, r.right, pairs);
      }
    }
    ASSERT_NO_FATAL_FAILURE(expectSame(s, p)) << "round " << round;
    if (rng() % 4 == 0) {  // shown by the backend
      s.markClean();
      p.markClean();
    }
  }
}

}  // namespace
}  // namespace rt
