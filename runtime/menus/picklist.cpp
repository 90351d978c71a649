// The pick list over an array of texts: its rows given to a list box, Enter and Esc closing it.
#include "runtime/menus/picklist.h"

#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/value/text.h"

namespace rt::menus {

int PickList::choose(const std::vector<std::string>& items, int top, int left, int bottom, int right, int start,
                     const std::string& procedure, int line) {
  // Reset first so that a call with no items or an empty rectangle also reports 0.
  first_ = 0;
  const size_t n = items.size();
  if (n == 0 || bottom < top || right < left) return 0;
  const size_t width = static_cast<size_t>(right - left + 1);
  ListBox list(screen_, keyboard_, {top, left, bottom, right},
               ListBox::Items{[n] { return n; }, [&](size_t i, int row, bool highlighted) {
                                if (i >= n) {
                                  screen_.write(row, left, std::string(width, ' '), screen_.standardAttr());
                                  return;
                                }
                                const uint8_t attr = highlighted ? screen_.enhancedAttr() : screen_.standardAttr();
                                screen_.write(row, left, padRight(items[i], width), attr);
                                if (highlighted) screen_.setCursor(row, left);
                              }});
  // A start of 0, or 12 with 10 items, begins on item 0. setCurrent repaints only when the top row
  // changes, so the repaint below makes sure the rows are drawn every time.
  list.setCurrent(start >= 1 && static_cast<size_t>(start) <= n ? static_cast<size_t>(start - 1) : 0);
  list.repaint();
  list.setCloseKeys({key::Enter, key::Esc});
  list.setPaging(true);
  list.setHotKeys(procedure, line);
  const int key = list.run();
  // Read after run, while the list box still holds the final top row.
  first_ = static_cast<int>(list.firstShown());
  return key == key::Enter ? static_cast<int>(list.current()) + 1 : 0;
}

}  // namespace rt::menus
