// The table browser: the table of a work area in a rectangle of the screen, a row per record and
// a column per field, moved through in the area's order and filter, edited in place.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/browser/browse_column.h"
#include "runtime/forms/forminput.h"
#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/value/value.h"
#include "runtime/workarea/workarea.h"

namespace rt {

// Layout inside the rectangle: the field names on the top row, a line under them, then one
// record per row. The leftmost column of the rectangle marks deleted records with "*"; the
// current cell shows in the enhanced colour, the rest in the standard one.
// Keys: arrows, PgUp/PgDn, Home/End (first/last column), Ctrl-PgUp/Ctrl-PgDn (first/last
// record), Enter edits the current cell under the field's picture, Del toggles the deleted mark,
// Esc ends. Down at the last record offers a blank row; a record is appended only when a value
// is typed into it. A change takes the record's lock (waiting for it), writes and commits; the
// lock is kept (the area holds one record lock at a time) until the next change or the table's
// close, so the last record changed stays guarded until the screen ends.
class Browser {
 public:
  // Browses `area` (an open table), reading keys from `keyboard` and editing through `forms`
  // (whose pending form is set aside while a cell is edited); all must outlive the browser.
  Browser(Screen& screen, Keyboard& keyboard, forms::FormInput& forms, WorkArea& area);

  // With `on`, every change also releases the record's lock once it is committed (a screen that
  // must not hold other terminals off the records it changed). Off by default.
  void setUnlockAfterChange(bool on) { unlockAfterChange_ = on; }

  // A change about to be written: a value typed into a field of the current record (or of a new
  // one, `added`: the area is then on no record), or the current record's deleted mark toggled
  // (`field` empty).
  struct Change {
    bool added = false;
    std::string field;  // its name
    Value value;
  };
  // Each change (a cell typed, a record appended, its deleted mark toggled) handed to `writer` in
  // place of the browser's own write: it writes the change whole and leaves the area on the
  // record changed (true), or writes nothing (false). None by default: the browser writes it.
  using ChangeWriter = std::function<bool(const Change&)>;
  void setChangeWriter(ChangeWriter writer) { writer_ = std::move(writer); }

  // Runs until Esc in the rectangle (rows top … bottom, columns left … right; at least three
  // rows and two columns, else nothing happens). The area stays on the record under the bar.
  void run(int top, int left, int bottom, int right);

 private:
  int dataRows() const { return bottom_ - top_ - 1; }
  void fillPage(int wantRow);  // the page around the current record, which is put on wantRow
  void paint();
  void paintRow(int i);
  std::vector<int> visibleColumns() const;  // indexes into columns_ that fit from leftCol_
  void showCurrentColumn();                 // scrolls sideways until colIdx_ is visible
  int columnX(int idx) const;               // screen column of column idx; -1 when not visible
  void down();
  void up();
  void pageDown();
  void pageUp();
  void edit();
  void toggleDeleted();

  Screen& screen_;
  Keyboard& keyboard_;
  forms::FormInput& forms_;
  WorkArea& area_;
  std::vector<browse::Column> columns_;
  int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  std::vector<uint32_t> page_;  // record numbers shown, top row first
  int bar_ = 0;                 // row of the bar within the page
  bool ghost_ = false;          // the bar is on the blank row after the last record
  int colIdx_ = 0;              // current column
  int leftCol_ = 0;             // first column shown
  bool unlockAfterChange_ = false;
  ChangeWriter writer_;
};

}  // namespace rt
