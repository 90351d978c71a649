// The scrolling list of records: the highlighted row that follows the current record over a
// screen rectangle, what a step does at its top and bottom edges (a scroll by one row, a jump of
// the row to the other edge, or nothing), and what a step does at the first and the last record.
// The records and their drawing belong to the screen using it.
#pragma once
#include <cstddef>
#include <functional>

#include "runtime/screen/screen.h"
#include "runtime/workarea/workarea.h"

namespace rt::menus {

class ScrollList {
 public:
  // The rectangle that scrolls; its rows `first` to `last` hold the list.
  struct Area {
    int first = 0;
    int left = 0;
    int last = 0;
    int right = 0;
  };
  // Makes the next (+1) or the previous (-1) record current; false when there is none, the
  // current record then staying.
  using Move = std::function<bool(int step)>;
  // Draws the current record on screen row `row`, highlighted or plain.
  using Draw = std::function<void(int row, bool highlighted)>;
  // What a step past an end does: +1 past the last record, -1 before the first.
  using End = std::function<void(int step)>;
  // What a step past the rectangle's edge row does: the rows scroll by one (Scroll), the row goes
  // to the other edge with the rows left as they are (Wrap), or nothing moves at all (Hold).
  enum class Edge { Scroll, Wrap, Hold };
  // Scrolls the rows of the rectangle by `n` (1 up, -1 down) when the rectangle is not to scroll
  // whole (a list of columns with lines between them scrolls column by column).
  using Scroll = std::function<void(int n)>;

  // `draw` may be empty: the screen then draws the rows itself; an empty `move` has no records
  // (only shift moves the row). The highlighted row starts on the first row; an end does nothing
  // until setEnd.
  ScrollList(Screen& screen, Area area, Move move, Draw draw = {})
      : screen_(screen), area_(area), move_(std::move(move)), draw_(std::move(draw)), row_(area.first) {}

  void setEnd(End end) { end_ = std::move(end); }
  void setScroll(Scroll scroll) { scroll_ = std::move(scroll); }
  // What a step down past the last row and up past the first row do (both Scroll until set).
  void setEdges(Edge down, Edge up) {
    downEdge_ = down;
    upEdge_ = up;
  }

  // One record on (+1) or back (-1): the highlighted row follows it; past an edge the rectangle
  // scrolls and the record is drawn plain on the edge row (when there is a draw), or the row goes
  // to the other edge, or (Hold) nothing moves and false comes back. At an end nothing moves and
  // the end runs. True when a record was reached.
  bool step(int step);
  bool down() { return step(1); }
  bool up() { return step(-1); }
  // The highlighted row one down (+1) or up (-1) with no record moved, scrolling (or wrapping) at
  // the edges.
  void shift(int step);

  // The current record drawn on the highlighted row, highlighted or plain.
  void highlight() { draw(true); }
  void plain() { draw(false); }

  int row() const { return row_; }
  void setRow(int row) { row_ = row; }
  void toTop() { row_ = area_.first; }
  const Area& area() const { return area_; }

 private:
  void scroll(int n);
  void draw(bool highlighted) {
    if (draw_) draw_(row_, highlighted);
  }

  Screen& screen_;
  Area area_;
  Move move_;
  Draw draw_;
  End end_;
  Scroll scroll_;
  Edge downEdge_ = Edge::Scroll;
  Edge upEdge_ = Edge::Scroll;
  int row_;
};

// A ScrollList move over a table: the next (+1) or the previous (-1) record of `area`; at the ends
// the area goes back to its last or its first record and false comes back.
bool stepRecord(WorkArea& area, int step);

// A ScrollList move over positions 0 to count - 1 held in `index`: one on (+1) or back (-1); false
// at the ends, where `index` stays.
bool stepIndex(size_t& index, size_t count, int step);

}  // namespace rt::menus
