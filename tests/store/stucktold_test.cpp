// A step that could not be finished, told over the screen until a key: the window says what was
// left unfinished, by whom and what stopped it, and the last row says that it waits for a key.
#include <string>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/step.h"
#include "tests/support/harness.h"

namespace {

TEST(StuckStepTold, SaysItsKeyAndPutsTheScreenBackAfterIt) {
  const store::Stuck stuck{"CAJA_2.PAG", "el pago del ticket 00000012", "CAJA_2", "un registro ilegible en DETASERI"};
  for (const bool pressed : {false, true}) {
    rt::testing::Harness h;
    shell::Session s{h.terminal(), {}};
    h.terminal().screen().write(24, 1, "antes");
    if (pressed) h.press(rt::key::Enter);
    if (pressed) {
      store::tellStuck(s, stuck);
      EXPECT_EQ(rt::trimRight(h.rowText(24)), " antes");
      EXPECT_EQ(h.rowText(11).find("sin terminar"), std::string::npos);
    } else {
      EXPECT_THROW(store::tellStuck(s, stuck), rt::term::KeysExhausted);
      EXPECT_NE(h.rowText(11).find("Qued\xa2 sin terminar el pago del ticket 00000012"), std::string::npos) << h.dump();
      EXPECT_EQ(rt::trimRight(h.rowText(24)), " Pulse una tecla para seguir") << h.dump();
    }
  }
}

}  // namespace
