/*
 * Maps the keys that leave a field to their exits and picks the field each exit leads to. The read
 * loop calls exitForKey for every key, then nextField to move on or end the form.
 */
#include "runtime/forms/exitrules.h"

#include "runtime/keys/keys.h"

namespace rt::forms {

bool exitForKey(int key, Exit* exit) {
  switch (key) {
    case key::Enter: *exit = Exit::Enter; return true;
    case key::Up: *exit = Exit::Up; return true;
    case key::Down: *exit = Exit::Down; return true;
    case key::PgUp: *exit = Exit::PgUp; return true;
    case key::PgDn: *exit = Exit::PgDn; return true;
    case key::Esc: *exit = Exit::Escape; return true;
    default: return false;
  }
}

int nextField(int pos, int count, Exit exit, bool edgesLeave) {
  switch (exit) {
    case Exit::Escape:
    case Exit::Killed:
    case Exit::PgUp:
    case Exit::PgDn:
      return -1;
    case Exit::Enter:
    case Exit::Filled:
      // On the last field (pos 4 of count 5) pos + 1 equals count, so Enter or a filled field ends
      // the form.
      return pos + 1 < count ? pos + 1 : -1;
    case Exit::Down:
      if (pos + 1 < count) return pos + 1;
      // Down on the last field stays there unless edgesLeave is set; Up mirrors this at field 0.
      return edgesLeave ? -1 : pos;
    case Exit::Up:
      if (pos > 0) return pos - 1;
      return edgesLeave ? -1 : pos;
  }
  return -1;
}

}  // namespace rt::forms
