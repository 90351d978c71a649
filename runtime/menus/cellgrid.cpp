// The grid of cells: where a position lies, the page painted cell by cell, the page indicator
// and the cursor keys.
#include "runtime/menus/cellgrid.h"

#include <algorithm>

#include "runtime/keys/keys.h"
#include "runtime/value/text.h"

namespace rt::menus {

// Cells fill column by column. With rows 5 and width 20, offset k = 7 lies at row top + 2 and
// column left + 20.
CellGrid::Cell CellGrid::cell(int first, int position) const {
  const int k = position - first;
  return {shape_.top + k % shape_.rows, shape_.left + shape_.width * (k / shape_.rows)};
}

CellGrid::Cell CellGrid::paint(int first, int items,
                               const std::function<void(int position, Cell cell)>& draw) const {
  // end is clamped to the items and to the page, and never falls below first. The returned cell is
  // the one after the last cell painted.
  const int end = std::max(first, std::min(items, first + perPage()));
  for (int p = first; p < end; ++p) draw(p, cell(first, p));
  return cell(first, end);
}

std::string CellGrid::indicator(const Cursor& cursor, int items) const {
  // Page numbers are 1-based. With perPage 10, items 25 and current 12, the result is " 2/ 3".
  return padLeft(std::to_string(cursor.current / perPage() + 1), 2) + "/" +
         padLeft(std::to_string(items / perPage() + 1), 2);
}

CellGrid::Move CellGrid::key(int key, Cursor& cursor, int items) const {
  const int page = pageStart(cursor.current);
  switch (key) {
    case key::Up:
      if (cursor.current == 0) {
        cursor.first = 0;
        return Move::None;
      }
      --cursor.current;
      if (cursor.current >= cursor.first) return Move::Cell;
      // Moving above the first shown cell scrolls so that the new current cell is the last one on
      // the page.
      cursor.first = std::max(0, cursor.current - perPage() + 1);
      return Move::Page;
    case key::Down:
      // Down stops at position items itself, so the cursor ranges from 0 to items inclusive.
      if (cursor.current >= items) return Move::None;
      ++cursor.current;
      if (cursor.current < cursor.first + perPage()) return Move::Cell;
      // Moving below the page makes the new current cell the first one on the next page.
      cursor.first = cursor.current;
      return Move::Page;
    case key::PgUp:
      if (page == 0) return Move::None;
      cursor.first = page - perPage();
      // PgUp shows the previous page and puts the cursor on its last cell.
      cursor.current = cursor.first + perPage() - 1;
      return Move::Page;
    case key::PgDn:
      if (page == pageStart(items)) return Move::None;
      cursor.first = page + perPage();
      // PgDn shows the next page and puts the cursor on its last cell, clamped to items.
      cursor.current = std::min(cursor.first + perPage() - 1, items);
      return Move::Page;
    default: return Move::None;
  }
}

}  // namespace rt::menus
