// Runs the hot key bound to a key while a menu or a pick list waits (F9 calculator, F10 calendar),
// with the handler arguments a form would give but no field.
#pragma once
#include <string>

#include "runtime/keys/keyboard.h"

namespace rt::menus {

// Runs the handler bound to `key`, if any, with the procedure, line and variable name given.
// Returns true when a handler ran (the caller then redraws what it shows).
bool runHotKey(Keyboard& keyboard, int key, const std::string& procedure, int line, const std::string& variable);

}  // namespace rt::menus
