// The hot keys: a key code bound to a handler that forms and menus run when the key is pressed
// while they wait (F9 calculator, F10 calendar, the screens' own keys).
#pragma once
#include <any>
#include <functional>
#include <map>
#include <string>

namespace rt {

// What a handler is told: the procedure running the form, its line, the name of the variable
// being edited, and the field itself (the forms' own field type, held by pointer; empty outside
// a form).
struct HotKeyArgs {
  std::string procedure;
  int line = 0;
  std::string variable;
  std::any field;
};

using HotKeyHandler = std::function<void(const HotKeyArgs&)>;

class HotKeys {
 public:
  using Bindings = std::map<int, HotKeyHandler>;

  // Binds a key to a handler (an empty handler clears the binding); returns the handler bound
  // before (empty when none).
  HotKeyHandler set(int key, HotKeyHandler handler);
  // Removes the binding of a key; returns the handler bound before.
  HotKeyHandler clear(int key) { return set(key, {}); }
  // The handler bound to a key, or nullptr; the pointer lives until the binding changes.
  const HotKeyHandler* find(int key) const;
  bool bound(int key) const { return find(key) != nullptr; }
  // Every binding, to put back later with restoreAll() (a screen that rebinds keys for a while).
  Bindings saveAll() const { return bindings_; }
  void restoreAll(Bindings bindings) { bindings_ = std::move(bindings); }

 private:
  Bindings bindings_;
};

}  // namespace rt
