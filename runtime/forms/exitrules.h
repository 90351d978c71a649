// How a form moves between its fields: the ways a field can be left, the keys that leave it, and
// the field that comes next (or the end of the form) for each way out.
#pragma once

namespace rt::forms {

// The ways a field is left.
enum class Exit {
  Enter,   // Enter
  Filled,  // a character typed into the last place (only when Enter is not required)
  Up,      // Up
  Down,    // Down
  PgUp,    // PgUp: ends the form keeping what was typed
  PgDn,    // PgDn: ends the form keeping what was typed
  Escape,  // Esc: abandons the form
  Killed,  // a hot-key handler ended the form (as if abandoned)
};

// The exit a key causes in a field, or false for keys that edit or do nothing.
bool exitForKey(int key, Exit* exit);

// The field that follows field `pos` (0-based) of a form of `count` fields left by `exit`, or -1
// when the form ends. `edgesLeave`: Up at the first field and Down at the last end the form
// (otherwise they stay on that field). Enter and a filled field past the last always end it.
int nextField(int pos, int count, Exit exit, bool edgesLeave);

// True for the exits that abandon the form (the field being edited keeps its old value).
inline bool abandons(Exit exit) { return exit == Exit::Escape || exit == Exit::Killed; }

}  // namespace rt::forms
