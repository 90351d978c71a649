// The scrolling list of records: the steps, the scroll or the wrap at the edges and the ends.
#include "runtime/menus/scrolllist.h"

namespace rt::menus {

bool ScrollList::step(int step) {
  const bool atEdge = step > 0 ? row_ >= area_.last : row_ <= area_.first;
  if (atEdge && (step > 0 ? downEdge_ : upEdge_) == Edge::Hold) return false;
  if (!move_ || !move_(step)) {
    if (end_) end_(step);
    return false;
  }
  const int before = row_;
  shift(step);
  if (row_ == before) plain();  // scrolled: the record comes onto the edge row
  return true;
}

void ScrollList::shift(int step) {
  row_ += step;
  if (row_ > area_.last) {
    row_ = downEdge_ == Edge::Wrap ? area_.first : area_.last;
    if (downEdge_ == Edge::Scroll) scroll(1);
  } else if (row_ < area_.first) {
    row_ = upEdge_ == Edge::Wrap ? area_.last : area_.first;
    if (upEdge_ == Edge::Scroll) scroll(-1);
  }
}

void ScrollList::scroll(int n) {
  if (scroll_)
    scroll_(n);
  else
    screen_.scroll(area_.first, area_.left, area_.last, area_.right, n);
}

bool stepRecord(WorkArea& area, int step) {
  area.skip(step);
  if (step > 0 && area.eof()) {
    area.goBottom();
    return false;
  }
  if (step < 0 && area.bof()) {
    area.goTop();
    return false;
  }
  return true;
}

bool stepIndex(size_t& index, size_t count, int step) {
  if (step > 0 ? index + 1 >= count : index == 0) return false;
  if (step > 0) ++index;
  else --index;
  return true;
}

}  // namespace rt::menus
