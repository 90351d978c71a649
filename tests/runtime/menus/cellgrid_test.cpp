#include "runtime/menus/cellgrid.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/keys/keys.h"

namespace rt::menus {
namespace {

// Two columns of three cells from row 5, column 2, fifteen apart: six cells a page.
const CellGrid kGrid({5, 3, 2, 2, 15});

TEST(CellGrid, CellsFillColumnByColumnFromThePagesFirstPosition) {
  EXPECT_EQ(kGrid.perPage(), 6);
  const std::vector<std::pair<int, std::pair<int, int>>> cases = {
      {6, {5, 2}}, {8, {7, 2}}, {9, {5, 17}}, {11, {7, 17}}, {12, {5, 32}}};
  for (const auto& [position, at] : cases) {
    const CellGrid::Cell c = kGrid.cell(6, position);
    EXPECT_EQ(std::make_pair(c.row, c.column), at) << position;
  }
  EXPECT_EQ(kGrid.pageStart(0), 0);
  EXPECT_EQ(kGrid.pageStart(5), 0);
  EXPECT_EQ(kGrid.pageStart(6), 6);
  EXPECT_EQ(kGrid.pageStart(13), 12);
}

TEST(CellGrid, PaintDrawsThePageAndGivesTheCellAfterIt) {
  std::vector<std::string> drawn;
  const auto log = [&](int p, CellGrid::Cell c) {
    drawn.push_back(std::to_string(p) + "@" + std::to_string(c.row) + "," + std::to_string(c.column));
  };
  // Four items from the page's first cell: the free cell is the fifth.
  CellGrid::Cell after = kGrid.paint(0, 4, log);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@5,2", "1@6,2", "2@7,2", "3@5,17"}));
  EXPECT_EQ(after.row, 6);
  EXPECT_EQ(after.column, 17);
  // A full page: six items drawn of eight, the cell past the last column.
  drawn.clear();
  after = kGrid.paint(0, 8, log);
  EXPECT_EQ(drawn.size(), 6u);
  EXPECT_EQ(after.row, 5);
  EXPECT_EQ(after.column, 32);
  // An empty page (only the free cell): nothing drawn, its first cell.
  drawn.clear();
  after = kGrid.paint(6, 6, log);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(after.row, 5);
  EXPECT_EQ(after.column, 2);
}

TEST(CellGrid, IndicatorCountsThePageOfTheFreeCell) {
  EXPECT_EQ(kGrid.indicator({0, 0}, 0), " 1/ 1");
  EXPECT_EQ(kGrid.indicator({0, 0}, 5), " 1/ 1");
  // Six items fill page 1: the free cell opens page 2.
  EXPECT_EQ(kGrid.indicator({3, 0}, 6), " 1/ 2");
  EXPECT_EQ(kGrid.indicator({6, 6}, 6), " 2/ 2");
  EXPECT_EQ(kGrid.indicator({60, 60}, 60), "11/11");
}

// A key from a cursor over `items` items: the move and the cursor after it.
struct KeyCase {
  const char* name;
  int key;
  CellGrid::Cursor from;
  int items;
  CellGrid::Move move;
  CellGrid::Cursor to;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CellGridKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CellGridKeys, MoveTheCursor) {
  const KeyCase& c = GetParam();
  CellGrid::Cursor cursor = c.from;
  EXPECT_EQ(kGrid.key(c.key, cursor, c.items), c.move);
  EXPECT_EQ(cursor.current, c.to.current);
  EXPECT_EQ(cursor.first, c.to.first);
}

using M = CellGrid::Move;

INSTANTIATE_TEST_SUITE_P(
    Keys, CellGridKeys,
    ::testing::Values(
        KeyCase{"DownOneCell", key::Down, {1, 0}, 4, M::Cell, {2, 0}},
        KeyCase{"DownOntoTheFreeCell", key::Down, {3, 0}, 4, M::Cell, {4, 0}},
        KeyCase{"DownAtTheFreeCellStays", key::Down, {4, 0}, 4, M::None, {4, 0}},
        KeyCase{"DownFromTheLastCellStartsAPageAtTheCursor", key::Down, {5, 0}, 9, M::Page, {6, 6}},
        KeyCase{"DownFromTheLastCellOntoTheFreeCell", key::Down, {5, 0}, 6, M::Page, {6, 6}},
        KeyCase{"UpOneCell", key::Up, {8, 6}, 9, M::Cell, {7, 6}},
        KeyCase{"UpFromTheFirstCellShowsThePageBefore", key::Up, {6, 6}, 9, M::Page, {5, 0}},
        KeyCase{"UpAtTheFirstPositionStays", key::Up, {0, 0}, 9, M::None, {0, 0}},
        KeyCase{"PgDnOntoAFullPageEndsOnItsLastCell", key::PgDn, {2, 0}, 14, M::Page, {11, 6}},
        KeyCase{"PgDnOntoThePageOfTheFreeCell", key::PgDn, {8, 6}, 14, M::Page, {14, 12}},
        KeyCase{"PgDnOntoAnEmptyPage", key::PgDn, {2, 0}, 6, M::Page, {6, 6}},
        KeyCase{"PgDnOnThePageOfTheFreeCellStays", key::PgDn, {13, 12}, 14, M::None, {13, 12}},
        KeyCase{"PgDnWithOnePageStays", key::PgDn, {1, 0}, 5, M::None, {1, 0}},
        KeyCase{"PgUpEndsOnThePageBeforesLastCell", key::PgUp, {14, 12}, 14, M::Page, {11, 6}},
        KeyCase{"PgUpOnTheFirstPageStays", key::PgUp, {3, 0}, 14, M::None, {3, 0}},
        KeyCase{"AnotherKeyIsTheScreens", key::Enter, {3, 0}, 14, M::None, {3, 0}}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace rt::menus
