// The cell buffer of the text screen: output, boxes, scrolling, save and restore, damage.
#include "runtime/screen/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rt {

bool Screen::validRows(int rows) { return rows == 25 || rows == 28 || rows == 43 || rows == 50; }

Screen::Screen(int rows) {
  rows_ = validRows(rows) ? rows : 25;
  cells_.assign(static_cast<size_t>(rows_) * kColumns, Cell{});
  damage_.assign(rows_, RowDamage{0, kColumns - 1});
}

bool Screen::setRows(int rows) {
  if (!validRows(rows)) return false;
  rows_ = rows;
  cells_.assign(static_cast<size_t>(rows_) * kColumns, Cell{});
  damage_.assign(rows_, RowDamage{0, kColumns - 1});
  curRow_ = curCol_ = 0;
  return true;
}

void Screen::setColour(std::string_view text) {
  colours_.apply(text);
  slot_ = ColourSlot::Standard;
}

namespace {

// Widens the damage of a row over the columns [first, last].
void widen(RowDamage& d, int first, int last) {
  if (d.empty()) {
    d.first = first;
    d.last = last;
  } else {
    d.first = std::min(d.first, first);
    d.last = std::max(d.last, last);
  }
}

// The first and the last of `n` cells' pairs where `a` and `b` differ, when some do: four cells
// compared at once.
size_t firstDiffering(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t x, y;
    std::memcpy(&x, a + i * 2, 8);
    std::memcpy(&y, b + i * 2, 8);
    if (x != y) break;
  }
  while (std::memcmp(a + i * 2, b + i * 2, 2) == 0) ++i;
  return i;
}

size_t lastDiffering(const char* a, const char* b, size_t n) {
  size_t i = n;  // the cells from i on are alike
  for (; i >= 4; i -= 4) {
    uint64_t x, y;
    std::memcpy(&x, a + (i - 4) * 2, 8);
    std::memcpy(&y, b + (i - 4) * 2, 8);
    if (x != y) break;
  }
  while (std::memcmp(a + (i - 1) * 2, b + (i - 1) * 2, 2) == 0) --i;
  return i - 1;
}

// Stores `next(col)` in `cells[col]` for the columns of [first, last], and widens the row's damage
// once, from the first column that changes to the last. Windows and boxes fill and restore whole
// runs of a row at a time: cell by cell, each would widen the damage on its own.
template <class Next>
void storeRun(Cell* cells, int first, int last, RowDamage& d, Next next) {
  while (first <= last && cells[first] == next(first)) ++first;
  while (last >= first && cells[last] == next(last)) --last;
  if (first > last) return;
  for (int col = first; col <= last; ++col) cells[col] = next(col);
  widen(d, first, last);
}

// The same for `n` cells from column `first` given as (character, attribute) pairs lying as cells
// lie in memory: the run compared and copied whole.
void storePairs(Cell* cells, int first, const char* pairs, size_t n, RowDamage& d) {
  const char* to = reinterpret_cast<const char*>(cells + first);
  if (std::memcmp(to, pairs, n * 2) == 0) return;
  const size_t head = firstDiffering(to, pairs, n);
  const size_t tail = lastDiffering(to, pairs, n);
  std::memcpy(cells + first + head, pairs + head * 2, (tail - head + 1) * 2);
  widen(d, first + static_cast<int>(head), first + static_cast<int>(tail));
}

}  // namespace

void Screen::put(int row, int col, Cell c) {
  if (!inside(row, col)) return;
  Cell& cur = at(row, col);
  if (cur == c) return;
  cur = c;
  widen(damage_[row], col, col);
}

void Screen::write(int row, int col, std::string_view text) { write(row, col, text, currentAttr()); }

void Screen::write(int row, int col, std::string_view text, uint8_t attr) {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1,
                "cells lie in memory as their character and attribute pairs");
  if (row >= 0 && row < rows_ && !text.empty()) {
    const int64_t end = static_cast<int64_t>(col) + static_cast<int64_t>(text.size()) - 1;
    const int first = std::max(col, 0), last = static_cast<int>(std::min<int64_t>(end, maxCol()));
    if (first <= last) {
      // The cells the text makes, compared with the row's and copied as runs of pairs.
      const size_t n = static_cast<size_t>(last - first + 1);
      char pairs[kColumns * 2];
      const char* from = text.data() + (first - col);
      for (size_t k = 0; k < n; ++k) {
        pairs[2 * k] = from[k];
        pairs[2 * k + 1] = static_cast<char>(attr);
      }
      storePairs(&at(row, 0), first, pairs, n, damage_[row]);
    }
  }
  curRow_ = row;
  curCol_ = col + static_cast<int>(text.size());
}

void Screen::writeAtCursor(std::string_view text) { write(curRow_, curCol_, text); }

void Screen::box(int top, int left, int bottom, int right, std::string_view frame, uint8_t attr) {
  if (bottom < top || right < left) return;
  auto fc = [&](size_t i) { return i < frame.size() ? static_cast<uint8_t>(frame[i]) : uint8_t{' '}; };
  if (frame.size() >= 9) fill(top + 1, left + 1, bottom - 1, right - 1, fc(8), attr);
  // A row of the edge, a run at once: its corner, its line, its other corner (none when the box is
  // one column wide).
  auto edge = [&](int row, uint8_t first, uint8_t line, uint8_t last) {
    if (row < 0 || row > maxRow()) return;
    const int l = std::max(left, 0), r = std::min(right, maxCol());
    storeRun(&at(row, 0), l, r, damage_[row], [&](int c) {
      return Cell{c == left ? first : c == right ? last : line, attr};
    });
  };
  edge(top, fc(0), fc(1), fc(2));
  if (bottom > top) {
    for (int r = top + 1; r < bottom; ++r) {
      put(r, left, {fc(7), attr});
      if (right > left) put(r, right, {fc(3), attr});
    }
    edge(bottom, fc(6), fc(5), fc(4));
  }
  curRow_ = top + 1;
  curCol_ = left + 1;
}

void Screen::fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
  int t = std::max(top, 0), b = std::min(bottom, maxRow());
  int l = std::max(left, 0), r = std::min(right, maxCol());
  const Cell c{ch, attr};
  for (int row = t; row <= b; ++row) storeRun(&at(row, 0), l, r, damage_[row], [c](int) { return c; });
}

void Screen::clear(int top, int left, int bottom, int right) { fill(top, left, bottom, right, ' ', standardAttr()); }

void Screen::clearAll() {
  clear(0, 0, maxRow(), maxCol());
  curRow_ = curCol_ = 0;
}

void Screen::scroll(int top, int left, int bottom, int right, int n) {
  int t = std::max(top, 0), b = std::min(bottom, maxRow());
  int l = std::max(left, 0), r = std::min(right, maxCol());
  if (t > b || l > r) return;
  int height = b - t + 1;
  if (n == 0 || n >= height || -n >= height) {
    clear(t, l, b, r);
    return;
  }
  Cell blank{' ', standardAttr()};
  if (n > 0) {
    for (int row = t; row <= b; ++row)
      for (int col = l; col <= r; ++col) put(row, col, row + n <= b ? at(row + n, col) : blank);
  } else {
    for (int row = b; row >= t; --row)
      for (int col = l; col <= r; ++col) put(row, col, row + n >= t ? at(row + n, col) : blank);
  }
}

void Screen::setAttr(int top, int left, int bottom, int right, uint8_t attr) {
  int t = std::max(top, 0), b = std::min(bottom, maxRow());
  int l = std::max(left, 0), r = std::min(right, maxCol());
  for (int row = t; row <= b; ++row) {
    Cell* cells = &at(row, 0);
    storeRun(cells, l, r, damage_[row], [cells, attr](int col) { return Cell{cells[col].ch, attr}; });
  }
}

std::string Screen::save(int top, int left, int bottom, int right) const {
  std::string out;
  saveInto(top, left, bottom, right, out);
  return out;
}

void Screen::saveInto(int top, int left, int bottom, int right, std::string& out) const {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1,
                "cells lie in memory as their character and attribute pairs");
  out.clear();
  if (bottom < top || right < left) return;
  out.reserve(static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1) * 2);
  const Cell blank{};
  const char blankPair[2] = {static_cast<char>(blank.ch), static_cast<char>(blank.attr)};
  for (int row = top; row <= bottom; ++row) {
    const bool rowInside = row >= 0 && row <= maxRow();
    for (int col = left; col <= right;) {
      if (rowInside && col >= 0 && col <= maxCol()) {  // the rest of the row inside, at once
        const size_t n = static_cast<size_t>(std::min(right, maxCol()) - col + 1);
        out.append(reinterpret_cast<const char*>(&at(row, col)), n * 2);
        col += static_cast<int>(n);
      } else {
        out.append(blankPair, 2);
        ++col;
      }
    }
  }
}

void Screen::restore(int top, int left, int bottom, int right, std::string_view pairs) {
  if (bottom < top || right < left) return;
  // The pairs go row by row over the rectangle; those of cells off the screen are passed over, and
  // the cells the pairs run out before are left as they are. The pairs lie as the cells do in
  // memory (save()): a row's run is compared and copied whole.
  const size_t width = static_cast<size_t>(right) - static_cast<size_t>(left) + 1;
  for (int row = top; row <= bottom; ++row) {
    const size_t start = static_cast<size_t>(row - top) * width * 2;
    if (start + 2 > pairs.size()) return;
    const size_t cells = std::min(width, (pairs.size() - start) / 2);
    if (row >= 0 && row < rows_) {
      int first = std::max(left, 0);
      int last = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(left) + static_cast<int64_t>(cells) - 1, maxCol()));
      if (first > last) continue;
      const char* from = pairs.data() + start + static_cast<size_t>(first - left) * 2;
      storePairs(&at(row, 0), first, from, static_cast<size_t>(last - first + 1), damage_[row]);
    }
  }
}

Cell Screen::cell(int row, int col) const { return inside(row, col) ? at(row, col) : Cell{}; }

std::string Screen::text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len; ++c) out += static_cast<char>(cell(row, c).ch);
  return out;
}

std::vector<uint8_t> Screen::rowAttrs(int row) const {
  std::vector<uint8_t> out(kColumns);
  for (int c = 0; c < kColumns; ++c) out[c] = cell(row, c).attr;
  return out;
}

RowDamage Screen::damage(int row) const { return row >= 0 && row < rows_ ? damage_[row] : RowDamage{}; }

void Screen::markClean() { std::fill(damage_.begin(), damage_.end(), RowDamage{}); }

void Screen::touchAll() { std::fill(damage_.begin(), damage_.end(), RowDamage{0, kColumns - 1}); }

}  // namespace rt
