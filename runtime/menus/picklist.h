// A scrolling pick list over an array of texts in a rectangle of the screen: the list box's bar
// moves through the texts, Enter chooses one (its number from 1), Esc gives 0.
#pragma once
#include <string>
#include <vector>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"

namespace rt::menus {

class PickList {
 public:
  // Reads keys from `keyboard` and draws on `screen`; both must outlive this object.
  PickList(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}
  PickList(const PickList&) = delete;
  PickList& operator=(const PickList&) = delete;

  // Shows `items` one per row from row `top` to `bottom`, each cut or padded to the columns
  // `left` to `right`, in the standard colour with the highlighted one in the enhanced colour,
  // and lets the user choose. Starts on item `start` (from 1; out of range starts on the first),
  // scrolled so that it shows. Up and Down move one item, PgUp and PgDn one page, Home/Ctrl-PgUp
  // and End/Ctrl-PgDn go to the first and the last item; the list scrolls to keep the highlight
  // inside the rectangle. Hot keys run their handlers. Returns the chosen item's number, or 0 for
  // Esc or when there are no items (then nothing waits). The rectangle keeps the last picture.
  int choose(const std::vector<std::string>& items, int top, int left, int bottom, int right, int start = 1,
             const std::string& procedure = "", int line = 0);

  // The first item shown on the top row after the last choose() (0-based), for tests.
  int firstShown() const { return first_; }

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  int first_ = 0;
};

}  // namespace rt::menus
