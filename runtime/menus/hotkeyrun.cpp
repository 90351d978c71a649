#include "runtime/menus/hotkeyrun.h"

namespace rt::menus {

bool runHotKey(Keyboard& keyboard, int key, const std::string& procedure, int line, const std::string& variable) {
  const HotKeyHandler* bound = keyboard.hotKeys().find(key);
  if (!bound) return false;
  HotKeyHandler handler = *bound;  // the handler may change the bindings
  handler(HotKeyArgs{procedure, line, variable, {}});
  return true;
}

}  // namespace rt::menus
