// The hot-key registry: bind, replace, clear, find, and save/restore of every binding.
#include "runtime/keys/hotkeys.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"

namespace rt {
namespace {

// An unbound key finds nullptr, and set returns the handler it displaced, which is empty on a
// first bind.
TEST(HotKeys, BindFindAndCall) {
  HotKeys hk;
  std::string seen;
  EXPECT_EQ(hk.find(key::F9), nullptr);
  // The handler joins procedure, line and variable, so seen shows which HotKeyArgs fields reached
  // it.
  HotKeyHandler before = hk.set(key::F9, [&](const HotKeyArgs& a) { seen = a.procedure + ":" + std::to_string(a.line) + ":" + a.variable; });
  EXPECT_FALSE(before);
  ASSERT_NE(hk.find(key::F9), nullptr);
  int field = 42;
  (*hk.find(key::F9))(HotKeyArgs{"VENTAS", 120, "lot", &field});
  EXPECT_EQ(seen, "VENTAS:120:lot");
  EXPECT_TRUE(hk.bound(key::F9));
  EXPECT_FALSE(hk.bound(key::F10));
}

// Both set and clear return the handler they removed; clearing an unbound key returns an empty
// one.
TEST(HotKeys, ReplaceAndClearReturnTheHandlerBefore) {
  HotKeys hk;
  int which = 0;
  hk.set(key::F10, [&](const HotKeyArgs&) { which = 1; });
  HotKeyHandler old = hk.set(key::F10, [&](const HotKeyArgs&) { which = 2; });
  ASSERT_TRUE(old);
  old({});
  EXPECT_EQ(which, 1);
  (*hk.find(key::F10))({});
  EXPECT_EQ(which, 2);
  HotKeyHandler cleared = hk.clear(key::F10);
  EXPECT_TRUE(cleared);
  EXPECT_FALSE(hk.bound(key::F10));
  EXPECT_FALSE(hk.clear(key::F10));
  hk.set(key::F2, [](const HotKeyArgs&) {});
  // Setting an empty handler unbinds the key, as bound then shows.
  hk.set(key::F2, {});
  EXPECT_FALSE(hk.bound(key::F2)) << "an empty handler clears";
}

// restoreAll brings back exactly the saved set: F9 returns, F10 gets its first handler again, and
// CtrlF1, bound after saveAll, is gone.
TEST(HotKeys, SaveAndRestoreAllBindings) {
  HotKeys hk;
  std::string log;
  hk.set(key::F9, [&](const HotKeyArgs&) { log += "calc "; });
  hk.set(key::F10, [&](const HotKeyArgs&) { log += "cal "; });
  HotKeys::Bindings saved = hk.saveAll();
  hk.clear(key::F9);
  hk.set(key::F10, [&](const HotKeyArgs&) { log += "other "; });
  hk.set(key::CtrlF1, [&](const HotKeyArgs&) { log += "ctrl "; });
  hk.restoreAll(saved);
  EXPECT_TRUE(hk.bound(key::F9));
  EXPECT_FALSE(hk.bound(key::CtrlF1));
  (*hk.find(key::F9))({});
  (*hk.find(key::F10))({});
  EXPECT_EQ(log, "calc cal ");
}

TEST(HotKeys, TheFieldTravelsAsAPointer) {
  HotKeys hk;
  struct Field { int value = 0; } f;
  // The field arrives as a std::any holding Field*, so any_cast must name that exact pointer type
  // or it throws std::bad_any_cast.
  hk.set(key::F2, [](const HotKeyArgs& a) { std::any_cast<Field*>(a.field)->value = 7; });
  (*hk.find(key::F2))(HotKeyArgs{"P", 1, "v", &f});
  EXPECT_EQ(f.value, 7);
}

}  // namespace
}  // namespace rt
