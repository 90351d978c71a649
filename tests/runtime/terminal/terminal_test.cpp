// The terminal object through the harness: output routing, the program's exit codes, the abort
// key, and two sales windows on one data directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/keys/keys.h"
#include "tests/support/harness.h"
#include "runtime/value/error_texts.h"

namespace {

namespace key = rt::key;
using rt::testing::Harness;

// While the harness lives its data directory holds the installed tables and USUARIOS opens with
// records in it; once the harness is destroyed the whole directory is gone.
TEST(Harness, MakesAnInstalledDataDirectoryAndRemovesIt) {
  std::string dir;
  {
    Harness h;
    // The path is copied out because the check after the block runs when the harness no longer
    // exists.
    dir = h.dataDir();
    EXPECT_TRUE(std::filesystem::exists(h.path("usuarios.dbf")));
    EXPECT_TRUE(h.terminal().use("USUARIOS"));
    EXPECT_GT(h.terminal().areas().current().recCount(), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Harness, ReadsScreenRowsAndAttributes) {
  Harness h;
  auto& scr = h.terminal().screen();
  // This colour is expected to give attribute 0x1F on every cell the say writes, from column 10
  // through column 17, the last of the eight letters.
  scr.setColour("W+/B");
  h.terminal().say(3, 10, "Quimbara");
  EXPECT_EQ(h.text(3, 10, 8), "Quimbara");
  // The ten columns before the text stay blank.
  EXPECT_EQ(h.rowText(3).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(h.attr(3, 10), 0x1F);
  EXPECT_EQ(h.rowAttrs(3)[17], 0x1F);
  EXPECT_NE(h.dump().find("Quimbara"), std::string::npos);
}

TEST(Terminal, SayFollowsTheSelectedOutputDevice) {
  Harness h;
  auto& t = h.terminal();
  // With the print head at row 0 and column 0, a say at row 1 and column 2 is expected to emit one
  // line break and then two spaces before the text.
  t.printer().setPosition(0, 0);
  t.printer().selectPrinter(true);
  t.say(1, 2, "TICKET");
  // Once the printer is deselected, output goes to the screen again and the printed text keeps
  // only the ticket.
  t.printer().selectPrinter(false);
  t.say(1, 2, "PANTALLA");
  EXPECT_EQ(h.printed(), "\r\n  TICKET");
  EXPECT_EQ(h.text(1, 2, 8), "PANTALLA");
}

TEST(Terminal, RunGivesTheExitCode) {
  Harness h;
  // A body that returns gives 0, and a ProgramExit carries its own code out of run.
  EXPECT_EQ(h.terminal().run([] {}), 0);
  EXPECT_EQ(h.terminal().run([] { throw rt::ProgramExit{7}; }), 7);
}

TEST(Terminal, AnEscapedErrorIsShownThenEndsWithOne) {
  Harness h;
  // One scripted key is queued for the error box to read, because run shows the error and waits
  // before ending with 1.
  h.press('s');
  EXPECT_EQ(h.terminal().run([] { throw rt::Error(rt::texts::kOpen, "X.DBF", true, true); }), 1);
  EXPECT_NE(h.dump().find("No se puede abrir: X.DBF"), std::string::npos);
  EXPECT_EQ(h.dump().find("Reintentar"), std::string::npos);  // nothing is left to retry
}

TEST(Terminal, TheAbortKeyEndsTheProgramWhileEnabled) {
  Harness h;
  // The abort key lies between two ordinary keys, so seen keeps 'a' and 'b' is never read: the
  // endless loop can end only through the abort, which gives code 1.
  h.press({'a', key::AltC, 'b'});
  int seen = 0;
  int code = h.terminal().run([&] {
    auto& kb = h.terminal().keyboard();
    // Abort is enabled inside the body, so the key counts only after this call.
    kb.setAbortEnabled(true);
    for (;;) seen = kb.wait(0);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(seen, 'a');
}

TEST(Terminal, RunningOutOfScriptedKeysFailsTheTest) {
  Harness h;
  // With no key queued, wait throws KeysExhausted out of run instead of blocking, and run does not
  // turn it into an exit code.
  EXPECT_THROW(h.terminal().run([&] { h.terminal().keyboard().wait(0); }), rt::term::KeysExhausted);
}

TEST(TwoWindows, ShareTheDirectoryAndTheirLocks) {
  Harness a;
  // sharing returns a second harness, held by pointer, on the first one's data directory.
  auto b = Harness::sharing(a);
  EXPECT_EQ(b->dataDir(), a.dataDir());
  ASSERT_TRUE(a.terminal().use("USUARIOS"));
  ASSERT_TRUE(b->terminal().use("USUARIOS"));
  auto& ua = a.terminal().areas().current();
  auto& ub = b->terminal().areas().current();
  // Both windows stand on the same record after use, so while one holds the lock the other is
  // refused until it unlocks.
  ASSERT_TRUE(ua.lock());
  EXPECT_FALSE(ub.lock());  // the same record is held by the other window
  ua.unlock();
  EXPECT_TRUE(ub.lock());
  ub.unlock();
}

TEST(TwoWindows, AnExclusiveOpenElsewhereIsRetriedThenReported) {
  Harness a;
  auto b = Harness::sharing(a);
  ASSERT_TRUE(a.terminal().use("USUARIOS", rt::OpenMode::Exclusive));
  b->press('i');
  EXPECT_FALSE(b->terminal().use("USUARIOS"));
  // The shared open fails against the exclusive one, and b's clock shows that it slept through
  // retries before the box waited on the queued key.
  EXPECT_GT(b->clock().monotonic(), 1.0);  // a short retry on the clock before the box
  // The box is gone again, but the display showed it while it waited for the key.
  std::string shown;
  // shownRowText reads what the display showed at any time, while dump reads the screen as it is
  // now.
  for (int r = 0; r < 25; ++r) shown += b->shownRowText(r);
  EXPECT_NE(shown.find("Tabla en uso por otra terminal: USUARIOS"), std::string::npos);
  EXPECT_EQ(b->dump().find("USUARIOS"), std::string::npos);
}

TEST(TwoWindows, CommittedChangesAreSeenByTheOther) {
  Harness a;
  auto b = Harness::sharing(a);
  ASSERT_TRUE(a.terminal().use("USUARIOS"));
  ASSERT_TRUE(b->terminal().use("USUARIOS"));
  auto& ua = a.terminal().areas().current();
  auto& ub = b->terminal().areas().current();
  // The first field is used, so the test does not depend on the table's layout.
  std::string field = ua.fieldNames().front();
  ASSERT_TRUE(ua.lock());
  ua.setField(field, rt::Value::text("PRUEBA"));
  ua.commit();
  ua.unlock();
  // b rereads after a has committed and unlocked; only the first six characters are compared
  // because the field's text may be longer than PRUEBA.
  ub.goTop();
  EXPECT_EQ(rt::Value(ub.field(field)).asText().substr(0, 6), "PRUEBA");
}

}  // namespace
