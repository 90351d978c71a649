// A grid of cells that a screen edits in place, shown one page at a time. The items, held by
// position from 0, fill the cells column by column (down the rows of a column, then into the next
// column); a page holds rows x columns items and begins at a multiple of that. The position after
// the last item is a cell of its own, the free cell, where a new item goes. The grid owns the
// cursor's moves, the paging keys and the page indicator; the screen draws the cells and says what
// the keys that act on an item do.
#pragma once
#include <functional>
#include <string>

namespace rt::menus {

class CellGrid {
 public:
  // Where the cells lie on the screen.
  struct Shape {
    int top = 0;      // screen row of the first row of cells
    int rows = 1;     // cells down a column
    int left = 0;     // screen column of the first column of cells
    int columns = 1;  // columns of cells on a page
    int width = 1;    // screen columns from one column of cells to the next
  };
  struct Cell {
    int row = 0;
    int column = 0;
  };
  // The cursor: the position under it (from 0 to the free cell) and the position in the first
  // cell of the page shown.
  struct Cursor {
    int current = 0;
    int first = 0;
  };
  // What a key did to the cursor: nothing (a key of the screen's, or a move past an edge), a move
  // to another cell of the page shown, or a move onto another page, which the screen draws.
  enum class Move { None, Cell, Page };

  explicit CellGrid(Shape shape) : shape_(shape) {}

  int perPage() const { return shape_.rows * shape_.columns; }
  // The first position of the page that holds `position`.
  int pageStart(int position) const { return position / perPage() * perPage(); }
  // The cell of `position` on the page that begins at `first`; the position just past a full page
  // gives the first row of the column past the last one.
  Cell cell(int first, int position) const;

  // The items of the page that begins at `first`, `items` items in all: `draw` runs for each in
  // cell order; returns the cell after the last one drawn (past the last column when the page is
  // full, the free cell when it is on the page).
  Cell paint(int first, int items, const std::function<void(int position, Cell cell)>& draw) const;

  // The page indicator: the page of the cursor and the page of the free cell (the number of
  // pages), from 1, each right-aligned in two, "/" between.
  std::string indicator(const Cursor& cursor, int items) const;

  // The grid's keys over `items` items and the free cell; any other key is None.
  //  Up: one cell back; from a page's first cell the page before is shown, the cursor on its last
  //      cell; at position 0 nothing moves (the first page is the one shown).
  //  Down: one cell on, never past the free cell; from a page's last cell a page begins at the
  //      cursor.
  //  PgUp: the page before, the cursor on its last cell; nothing on the first page.
  //  PgDn: the page after, the cursor on its last cell or on the free cell when that comes
  //      first; nothing on the page of the free cell.
  Move key(int key, Cursor& cursor, int items) const;

 private:
  Shape shape_;
};

}  // namespace rt::menus
