// Moving, painting and editing in the table browser.
#include "runtime/browser/browser.h"

#include <algorithm>

#include "runtime/keys/keys.h"

namespace rt {
namespace {

// These are box-drawing codes in the screen's character set, as the trailing comments show.
const uint8_t kLine = 0xC4;   // ─
const uint8_t kBar = 0xB3;    // │
const uint8_t kCross = 0xC5;  // ┼

}  // namespace

Browser::Browser(Screen& screen, Keyboard& keyboard, forms::FormInput& forms, WorkArea& area)
    : screen_(screen), keyboard_(keyboard), forms_(forms), area_(area) {}

// Nothing happens for a closed area, for fewer than three rows or two columns, or for a table with
// no fields. An area at end of file is moved to the top first. Every turn makes the current column
// visible and repaints the whole rectangle before the next key is read.
void Browser::run(int top, int left, int bottom, int right) {
  if (!area_.isOpen() || bottom - top < 2 || right - left < 1) return;
  top_ = top, left_ = left, bottom_ = bottom, right_ = right;
  columns_ = browse::columnsOf(area_);
  if (columns_.empty()) return;
  colIdx_ = leftCol_ = 0;
  bar_ = 0;
  ghost_ = false;
  if (area_.eof()) area_.goTop();
  fillPage(0);
  for (;;) {
    showCurrentColumn();
    paint();
    const int k = keyboard_.wait(0);
    switch (k) {
      case key::Esc: return;
      case key::Down: down(); break;
      case key::Up: up(); break;
      case key::PgDn: pageDown(); break;
      case key::PgUp: pageUp(); break;
      case key::CtrlPgUp:
        area_.goTop();
        fillPage(0);
        break;
      case key::CtrlPgDn:
        area_.goBottom();
        // Ctrl-PgDn puts the last record on the bottom row.
        fillPage(dataRows() - 1);
        break;
      case key::Left: colIdx_ = std::max(colIdx_ - 1, 0); break;
      case key::Right: colIdx_ = std::min(colIdx_ + 1, static_cast<int>(columns_.size()) - 1); break;
      case key::Home: colIdx_ = 0; break;
      case key::End: colIdx_ = static_cast<int>(columns_.size()) - 1; break;
      case key::Enter: edit(); break;
      case key::Del: toggleDeleted(); break;
      default: break;
    }
  }
}

// The page is rebuilt around the current record. It steps back up to wantRow records (fewer at the
// top of the table), collects up to dataRows() record numbers forward, then fills from above when
// the end cut the page short. Example: with 10 rows, wantRow 5 and only 2 records after the
// current one, the forward pass gives 8 rows, the top-up adds 2 above, and the bar lands on row 7.
void Browser::fillPage(int wantRow) {
  ghost_ = false;
  page_.clear();
  if (area_.eof()) {  // nothing visible: the blank row alone
    bar_ = 0;
    ghost_ = true;
    return;
  }
  const uint32_t cur = area_.recno();
  wantRow = std::clamp(wantRow, 0, dataRows() - 1);
  int back = 0;
  while (back < wantRow) {
    area_.skip(-1);
    if (area_.bof()) break;
    ++back;
  }
  while (static_cast<int>(page_.size()) < dataRows() && !area_.eof()) {
    page_.push_back(area_.recno());
    area_.skip(1);
  }
  // Near the end a short page is filled from above, so the rectangle never shows less than it can.
  if (!page_.empty() && static_cast<int>(page_.size()) < dataRows()) {
    area_.goTo(page_.front());
    while (static_cast<int>(page_.size()) < dataRows()) {
      area_.skip(-1);
      if (area_.bof()) break;
      page_.insert(page_.begin(), area_.recno());
    }
  }
  // When the current record is on the page, the bar goes to it. Otherwise the bar stays at the row
  // it stepped back to, held within the page, on whatever record is there.
  auto at = std::find(page_.begin(), page_.end(), cur);
  if (at != page_.end()) {
    bar_ = static_cast<int>(at - page_.begin());
    area_.goTo(cur);
  } else if (page_.empty()) {
    area_.goTo(cur);  // the current record left the order or the filter, and nothing else is left
    bar_ = 0;
    ghost_ = true;
  } else {
    bar_ = std::min(back, static_cast<int>(page_.size()) - 1);
    area_.goTo(page_[static_cast<size_t>(bar_)]);
  }
}

// At end of file the area returns to the bar's record and the bar moves to the blank row below the
// page. When the bar is on the bottom row, the page's top record is dropped so the blank row still
// fits.
void Browser::down() {
  if (ghost_) return;
  area_.skip(1);
  if (area_.eof()) {  // past the last record: offer the blank row
    area_.goTo(page_[static_cast<size_t>(bar_)]);
    if (bar_ == dataRows() - 1) {
      page_.erase(page_.begin());
      --bar_;
    }
    ghost_ = true;
    return;
  }
  fillPage(bar_ + 1);
}

// Leaving the blank row puts the bar back on the record it came from, which down() left current.
// With an empty page the blank row is all there is, so the bar stays on it.
void Browser::up() {
  if (ghost_) {
    ghost_ = page_.empty();
    if (!ghost_) fillPage(bar_);
    return;
  }
  area_.skip(-1);
  if (area_.bof()) {
    fillPage(bar_);  // stays on the first record
    return;
  }
  fillPage(bar_ - 1);
}

// This skips a page's worth of records and keeps the bar's row. A skip past the end puts the last
// record on the bottom row.
void Browser::pageDown() {
  if (ghost_) return;
  area_.skip(dataRows());
  if (area_.eof()) {
    area_.goBottom();
    fillPage(dataRows() - 1);
    return;
  }
  fillPage(bar_);
}

// From the blank row the page still moves up unless the page is empty. A skip past the start puts
// the first record on the top row.
void Browser::pageUp() {
  if (ghost_) {
    ghost_ = page_.empty();
    if (ghost_) return;
  }
  area_.skip(-dataRows());
  if (area_.bof()) {
    area_.goTop();
    fillPage(0);
    return;
  }
  fillPage(bar_);
}

// With a writer, a change with an empty field stands for the toggle. Without one, the record's
// lock is awaited, the mark is flipped and the change is committed. The page needs no refill here,
// because the next paint reads the deleted mark again.
void Browser::toggleDeleted() {
  if (ghost_ || area_.eof()) return;
  if (writer_) {
    writer_({});
    fillPage(bar_);
    return;
  }
  area_.waitLock();
  if (area_.deleted())
    area_.recall();
  else
    area_.markDeleted();
  area_.commit();
  if (unlockAfterChange_) area_.unlock();
}

// The edited row is the blank row or the bar's row. The caller's pending form is set aside and
// restored around this one-field read, so a browser inside another form keeps that form's fields.
// Nothing is written when the edit is abandoned or the value is unchanged, so a blank row left
// blank appends nothing.
void Browser::edit() {
  const browse::Column& col = columns_[static_cast<size_t>(colIdx_)];
  const int x = columnX(colIdx_);
  const int row = top_ + 2 + (ghost_ ? static_cast<int>(page_.size()) : bar_);
  if (x < 0) return;
  const Value before = ghost_ ? browse::blankOf(area_, col) : area_.field(col.field);
  Value typed = before;
  // The edit takes the whole cell: it is cleared, and the field stands where the cell shows its
  // value (a number at the right), so that nothing of the value shown is left beside what is typed.
  const int shown = std::min(static_cast<int>(forms::transform(before, col.picture).size()), col.width);
  // Example: for width 10 and a value shown 8 wide, the number field starts at x + 2.
  const int fieldX = before.isNumber() ? x + col.width - shown : x;
  screen_.fill(row, x, row, std::min(x + col.width - 1, right_), ' ', screen_.enhancedAttr());
  forms::PendingForm callers = forms_.saveForm();
  forms_.add(forms::Field::over(row, fieldX, col.heading, typed, col.picture));
  forms_.read("BROWSE", 0);
  const forms::Exit exit = forms_.lastExit();
  forms_.restoreForm(std::move(callers));
  if (forms::abandons(exit) || typed.identical(before)) return;
  if (writer_) {
    const bool added = ghost_;
    if (!writer_({added, col.heading, typed})) return;
    // A record added through the writer goes on the blank row's position, one past the page's last
    // row.
    fillPage(added ? static_cast<int>(page_.size()) : bar_);
    return;
  }
  if (ghost_) {
    if (!area_.append()) return;  // its lock was refused: nothing appended
    area_.setField(col.field, typed);
    area_.commit();
    if (unlockAfterChange_) area_.unlock();
    // The new record's row is one past the last row. fillPage() holds it within the page, so on a
    // full page the rows scroll up by one.
    const int newRow = static_cast<int>(page_.size());
    fillPage(newRow);
    return;
  }
  area_.waitLock();
  area_.setField(col.field, typed);
  area_.commit();
  if (unlockAfterChange_) area_.unlock();
  fillPage(bar_);  // an indexed field may have moved the record
}

// The first column from leftCol_ is always taken, even when it is wider than the rectangle,
// because paint() cuts it. Later columns are taken only when they fit whole. Each column uses its
// width plus one place for the bar.
std::vector<int> Browser::visibleColumns() const {
  std::vector<int> shown;
  int x = left_ + 1;
  for (int i = leftCol_; i < static_cast<int>(columns_.size()); ++i) {
    if (!shown.empty() && x + columns_[static_cast<size_t>(i)].width - 1 > right_) break;
    shown.push_back(i);
    x += columns_[static_cast<size_t>(i)].width + 1;
    if (x > right_) break;
  }
  return shown;
}

// Scrolling left is immediate. Scrolling right moves one column at a time until colIdx_ is
// visible, and it ends because a column that is first is always shown.
void Browser::showCurrentColumn() {
  if (colIdx_ < leftCol_) leftCol_ = colIdx_;
  for (;;) {
    std::vector<int> shown = visibleColumns();
    if (std::find(shown.begin(), shown.end(), colIdx_) != shown.end()) return;
    ++leftCol_;
  }
}

int Browser::columnX(int idx) const {
  int x = left_ + 1;
  for (int i : visibleColumns()) {
    if (i == idx) return x;
    x += columns_[static_cast<size_t>(i)].width + 1;
  }
  return -1;
}

// The heading row and the line under it are redrawn in full. A bar and a cross are drawn only
// between shown columns and inside right_. The cursor goes to the current cell, or to the left
// edge when that column is not shown.
void Browser::paint() {
  const uint8_t normal = screen_.standardAttr();
  screen_.fill(top_, left_, top_, right_, ' ', normal);
  screen_.fill(top_ + 1, left_, top_ + 1, right_, kLine, normal);
  int x = left_ + 1;
  std::vector<int> shown = visibleColumns();
  for (size_t n = 0; n < shown.size(); ++n) {
    const browse::Column& c = columns_[static_cast<size_t>(shown[n])];
    const int width = std::min(c.width, right_ - x + 1);
    screen_.write(top_, x, c.heading.substr(0, static_cast<size_t>(width)), normal);
    x += c.width;
    if (n + 1 < shown.size() && x <= right_) {
      screen_.write(top_, x, std::string(1, static_cast<char>(kBar)), normal);
      screen_.write(top_ + 1, x, std::string(1, static_cast<char>(kCross)), normal);
    }
    ++x;
  }
  for (int i = 0; i < dataRows(); ++i) paintRow(i);
  const int cx = columnX(colIdx_);
  const int cy = top_ + 2 + (ghost_ ? static_cast<int>(page_.size()) : bar_);
  screen_.setCursor(cy, cx < 0 ? left_ + 1 : cx);
}

// Every row is cleared first, so rows below the page stay blank. The area is moved to the row's
// record only to read its fields and is then put back, so painting never changes the current
// record. The blank row shows blank cells, with the current one highlighted.
void Browser::paintRow(int i) {
  const int y = top_ + 2 + i;
  const uint8_t normal = screen_.standardAttr();
  screen_.fill(y, left_, y, right_, ' ', normal);
  const bool isGhostRow = ghost_ && i == static_cast<int>(page_.size());
  const bool hasRecord = i < static_cast<int>(page_.size());
  if (!hasRecord && !isGhostRow) return;
  const bool isBarRow = isGhostRow || (!ghost_ && i == bar_);
  const uint32_t keep = area_.recno();
  if (hasRecord) area_.goTo(page_[static_cast<size_t>(i)]);
  if (hasRecord && area_.deleted()) screen_.write(y, left_, "*", normal);
  int x = left_ + 1;
  std::vector<int> shown = visibleColumns();
  for (size_t n = 0; n < shown.size(); ++n) {
    const browse::Column& c = columns_[static_cast<size_t>(shown[n])];
    const std::string text = hasRecord ? browse::cellText(c, area_.field(c.field))
                                       : std::string(static_cast<size_t>(c.width), ' ');
    const int width = std::min(c.width, right_ - x + 1);
    const uint8_t attr = isBarRow && shown[n] == colIdx_ ? screen_.enhancedAttr() : normal;
    screen_.write(y, x, text.substr(0, static_cast<size_t>(width)), attr);
    x += c.width;
    if (n + 1 < shown.size() && x <= right_) screen_.write(y, x, std::string(1, static_cast<char>(kBar)), normal);
    ++x;
  }
  if (hasRecord) area_.goTo(keep);
}

}  // namespace rt
