// Per-user menu blocking: the lists of blocked bar positions and item codes of a user type (as
// `USUARIOS` stores them) turned into the enabled flags of the main menu's arrays.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Session;

// One entry of a menu bar or a drop-down: its text (a "~" marks the hot letter; a leading "\"
// makes a separator or a label) and whether it is shown. A vacant position holds no item at all:
// it keeps its place in the codes but is never enabled, whatever the lists say. `code` is the
// option code the item is chosen and blocked by; 0 leaves it to its place (menuItemCode).
struct MenuItem {
  std::string text;
  bool enabled = true;
  bool vacant = false;
  int code = 0;
};
using MenuList = std::vector<MenuItem>;

// The code of `item` at `position` (1-based) of menu `menu` (0 for the bar): its own code when it
// has one, else the digits of `menu` followed by those of `position` (`position` itself for the bar).
int menuItemCode(const MenuItem& item, int menu, int position);

// The numbers of a list such as "4,5,": one per comma, each read from the leading digits of the
// text before it (leading blanks skipped; no digits reads 0). Text after the last comma is not read.
std::vector<double> parseNumberList(std::string_view list);

// The position (1-based) of the last element equal to `number`, 0 when none is.
int lastPositionOf(const std::vector<double>& numbers, double number);

// The list with the same texts in the same order and every flag set anew from `list` alone: an
// element is disabled when its code (menuItemCode) is in the list. Blanks around the list are ignored and a missing
// last comma is supplied. Vacant positions come back disabled.
MenuList blockMenuItems(const MenuList& items, int menu, std::string_view list);

// The blocked bar positions (NO_ACCESO1) and item codes (NO_ACCESO2) of one user type.
struct UserLists {
  std::string noAcc1;
  std::string noAcc2;
};

// Looks the user type up in `USUARIOS`: opens it shared in the selected work area with its index
// file "USUARIOS", seeks the type (the first record whose NOMBRE begins with it) and closes all
// tables. The record's two lists, or nullopt when the type has no record. A missing table or
// index goes to the standard error handling (rt::Error).
std::optional<UserLists> findUserLists(Session& s, std::string_view type);

}  // namespace shell
