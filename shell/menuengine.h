// The pull-down menu of the main screen: a bar on row 1 and, under the current entry, a framed
// drop-down of its items; arrows move, Enter chooses, and the option code goes back to the menu.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/menublocking.h"

namespace shell {

struct Session;

// The code runPullDownMenu returns after a switch of the user type.
inline constexpr int kTypeSwitched = 9999;
// The code to call runPullDownMenu with after a switch: the first item of the first entry, or of the first
// entry the new type may use when that one is hidden; its drop-down opens at once.
inline constexpr int kFirstItemOfFirstEntry = 11;

// The arrays of a pull-down menu: the bar (at most nine entries, "~" marking each hot letter) and
// one drop-down per bar entry, in the same order. A missing drop-down counts as empty.
struct PullDownMenu {
  MenuList bar;
  std::vector<MenuList> dropDowns;
};

// Runs the pull-down menu until an item is chosen or the user type is switched. `lastCode` is the
// code chosen last time (0 on the first call; kFirstItemOfFirstEntry after a switch): its
// drop-down (the first enabled entry's when its entry is hidden) reopens at once
// with that item highlighted when a drop-down was open when the engine last returned (the state
// lives in s.g.activ). The menu colour is the screen's colour in force at the call. Returns the
// option code of the chosen item (menuItemCode) or kTypeSwitched, after which
// s.g.tipo_user, no_acc1 and no_acc2 hold the new type's values. Key waits last 11 seconds; a wait
// that runs out only waits again (with the bar alone it opens the current drop-down).
int runPullDownMenu(Session& s, const PullDownMenu& menu, int lastCode);

// The text with its first "~" removed; a text without "~" unchanged.
std::string withoutTilde(std::string_view text);

// The position (1-based) of the first item, whatever its flag, whose text holds a "~" and whose
// character after the first "~" equals `keyChar`, both upper-cased; 0 when none does.
int hotKeyPosition(char keyChar, const MenuList& items);

}  // namespace shell
