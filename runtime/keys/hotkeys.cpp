// The hot-key registry.
#include "runtime/keys/hotkeys.h"

namespace rt {

// The old binding is erased before the insert, so an empty handler leaves the key unbound instead
// of storing an empty function that find would then return.
HotKeyHandler HotKeys::set(int key, HotKeyHandler handler) {
  HotKeyHandler before;
  auto it = bindings_.find(key);
  if (it != bindings_.end()) {
    before = std::move(it->second);
    bindings_.erase(it);
  }
  if (handler) bindings_.emplace(key, std::move(handler));
  return before;
}

const HotKeyHandler* HotKeys::find(int key) const {
  auto it = bindings_.find(key);
  return it == bindings_.end() ? nullptr : &it->second;
}

}  // namespace rt
