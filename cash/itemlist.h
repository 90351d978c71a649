// The scrolling list of cash line items (code, description, type) on rows 7 to 17 that the line-item
// editor and the line-item pick list both show, with its headings and its highlight.
#pragma once
#include "runtime/menus/listbox.h"
#include "shell/session.h"

namespace cash {

inline constexpr int kItemFirstRow = 7;
inline constexpr int kItemLastRow = 17;

// The "Cod│ … Descripción … T" heading on row 5 (colour `colpromt`) and the separator on row 6;
// `colvent` is current afterwards.
void drawItemHeadings(shell::Session& s);

// The list over TAB_RENG in the selected work area (ordered by TCODIGO).
class ItemList {
 public:
  explicit ItemList(shell::Session& s);

  // From the current record down, one item per row from row 7 until the last record or row 17;
  // then the highlight row is 7 and the record the current one again.
  void draw();
  // The list box over the items, for the screen to add its keys and run: the highlight row shows
  // the current record's fields in `colpromt` with the cursor at its code (`colvent` current
  // afterwards), plain in `colvent`; Down and Up go to the next or previous record with the bell
  // at the ends, the rows scrolling at the edges of the list.
  rt::menus::ListBox& box() { return box_; }

  int row() { return box_.bar().row(); }
  void setRow(int row) { box_.bar().setRow(row); }

 private:
  void drawRow(int row, bool highlighted);

  shell::Session& s_;
  rt::menus::ListBox box_;
};

}  // namespace cash
