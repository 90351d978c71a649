// Two real processes: a terminal that has been in the sales screen (opens that name no mode are
// exclusive from then on) sits in the colour editor or the printer set-up, and another terminal
// still reads the colour table at its start-up and still opens its own printer set-up.
#include <functional>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "settings/colours.h"
#include "settings/printersetup.h"
#include "shell/startupsettings.h"
#include "tests/settings/fixture.h"
#include "tests/support/heldchild.h"

namespace {

using settingstest::Fixture;

// Another program on `dataDir`, after the sales screen, running `screen` until it waits for a key
// and staying there (its tables as the screen opened them) until the object goes.
class OtherTerminal {
 public:
  OtherTerminal(const std::string& dataDir, const std::function<void(shell::Session&)>& screen)
      : child_([&](const qbtest::HeldChild::Answer& answer) {
          rt::testing::HarnessOptions o;
          o.dataDir = dataDir;
          Fixture f(o);
          f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);  // as the sales screen leaves it
          f.s.t.areas().select(1);
          answer(f.run(screen, /*close=*/false) ? 'r' : 'w');  // 'w': waiting inside the screen
        }) {}
  bool waiting() const { return child_.answer() == 'w'; }

 private:
  qbtest::HeldChild child_;
};

TEST(SharedSettingsTables, ColourEditorLeavesTheColourTableToTheStartUpOfOthers) {
  Fixture f;
  OtherTerminal other(f.h.dataDir(), settings::editColours);
  ASSERT_TRUE(other.waiting());
  f.s.g.colvent.clear();
  ASSERT_TRUE(f.run(shell::loadColours)) << f.h.dump();  // no error box waiting for a key
  EXPECT_EQ(f.s.g.colvent, "W/B,W+/R");                  // the installation's colour record
  // The editor itself opens at a second terminal too.
  f.h.press(rt::key::Esc);
  ASSERT_TRUE(f.run(settings::editColours)) << f.h.dump();
  EXPECT_NE(f.h.shownRowText(2).find("Configurar colores"), std::string::npos) << f.h.dump();
}

TEST(SharedSettingsTables, PrinterSetUpOpensAtTwoTerminals) {
  Fixture f;
  OtherTerminal other(f.h.dataDir(), settings::setUpPrinter);
  ASSERT_TRUE(other.waiting());
  f.s.g.impresor = "IMPRESOR.2";
  f.h.press(rt::key::Esc);
  ASSERT_TRUE(f.run(settings::setUpPrinter)) << f.h.dump();
  EXPECT_NE(f.h.shownRowText(6).find("Instalar Impresora"), std::string::npos) << f.h.dump();
}

}  // namespace
