// The display over the headless backend: only changed cells are sent, the cursor follows, the
// script of keys feeds the keyboard, pauses and waits run on the virtual clock, sounds recorded.
#include "runtime/term/headless.h"

#include <gtest/gtest.h>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/term/display.h"

namespace rt::term {
namespace {

struct Headless : ::testing::Test {
  VirtualClock clock;
  Screen screen;
  HeadlessBackend backend{clock};
  Display display{screen, backend};
  Keyboard keyboard{display, clock};
};

TEST_F(Headless, RefreshSendsOnlyChangedCells) {
  EXPECT_EQ(display.refresh(), 25 * 80) << "the first frame is whole";
  EXPECT_EQ(display.refresh(), 0);
  screen.write(3, 10, "Hola", 0x1E);
  screen.write(3, 11, "o", 0x1E);  // unchanged cell
  screen.write(20, 79, "X");
  EXPECT_EQ(display.refresh(), 5);
  EXPECT_EQ(backend.shown(3, 10), (Cell{'H', 0x1E}));
  EXPECT_EQ(backend.shown(20, 79).ch, 'X');
  EXPECT_EQ(backend.flushes(), 3);
  EXPECT_EQ(backend.cursorRow(), 20);
  EXPECT_EQ(backend.cursorCol(), 79) << "a cursor past the edge is shown at the edge";
}

TEST_F(Headless, HeightChangeRedrawsAndStays) {
  display.refresh();
  screen.setRows(43);
  screen.write(42, 0, "fin");
  EXPECT_EQ(display.refresh(), 43 * 80);
  EXPECT_EQ(backend.rows(), 43);
  EXPECT_EQ(backend.shown(42, 0).ch, 'f');
  screen.setRows(25);
  display.refresh();
  EXPECT_EQ(backend.rows(), 25);
}

TEST_F(Headless, CursorShapeReachesTheBackend) {
  screen.setCursor(5, 6);
  screen.setCursorShape(CursorShape::None);
  display.refresh();
  EXPECT_EQ(backend.cursorShape(), CursorShape::None);
  EXPECT_EQ(backend.cursorRow(), 5);
}

TEST_F(Headless, ScriptedKeysAreSeenAfterTheScreenIsShown) {
  backend.pushKeys({key::Down, key::Enter});
  backend.pushText("ab");
  screen.write(0, 0, "?");
  EXPECT_EQ(keyboard.wait(0), key::Down);
  EXPECT_EQ(backend.shown(0, 0).ch, '?') << "a wait shows the screen first";
  EXPECT_EQ(keyboard.wait(5), key::Enter);
  EXPECT_EQ(keyboard.inkey(), 'a');
  EXPECT_EQ(keyboard.peek(), 'b');
  EXPECT_EQ(keyboard.wait(0), 'b');
  EXPECT_EQ(backend.scriptLeft(), 0u);
}

TEST_F(Headless, WaitsWithoutKeysRunTheVirtualClock) {
  int start = clock.secondsOfDay();
  EXPECT_EQ(keyboard.wait(60), 0);
  EXPECT_EQ(clock.secondsOfDay() - start, 60);
  EXPECT_EQ(keyboard.inkey(), 0);
  EXPECT_EQ(clock.secondsOfDay() - start, 60) << "a look takes no time";
  EXPECT_THROW(keyboard.wait(0), KeysExhausted) << "a wait for ever with no script left fails the test";
}

TEST_F(Headless, PausesInTheScript) {
  struct Case { double pause; double timeout; int key; double elapsed; };
  const Case cases[] = {
      {10, 60, 'k', 10},  // the key after the pause ends the wait
      {90, 60, 0, 60},    // the wait times out first; the rest of the pause stays
      {5, 0, 'k', 5},     // a wait for ever sits out the pause
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    Screen screen;
    HeadlessBackend backend(clock);
    Display display(screen, backend);
    Keyboard kb(display, clock);
    backend.pushPause(c.pause);
    backend.pushKey('k');
    EXPECT_EQ(kb.wait(c.timeout), c.key) << c.pause;
    EXPECT_NEAR(clock.monotonic(), c.elapsed, 1e-9) << c.pause;
    if (c.key == 0) {
      EXPECT_EQ(kb.wait(0), 'k');
      EXPECT_NEAR(clock.monotonic(), c.pause, 1e-9);
    }
  }
}

TEST_F(Headless, SoundsAreRecorded) {
  backend.tone(700, 1);
  backend.tone(1200, 0);
  backend.bell();
  const std::vector<SoundEvent> expected = {{700, 1}, {1200, 0}, {0, 0}};
  EXPECT_EQ(backend.sounds(), expected);
  backend.clearSounds();
  EXPECT_TRUE(backend.sounds().empty());
}

TEST(HeadlessMono, TheDisplayKindReachesTheScreen) {
  VirtualClock clock;
  Screen screen;
  HeadlessBackend backend(clock, false);
  Display display(screen, backend);
  EXPECT_FALSE(screen.isColour());
}

// A screen taller than the terminal: its message is up and the keys typed meanwhile do nothing,
// neither to the screen nor to the program; the terminal made larger shows the screen again.
TEST_F(Headless, KeysDoNothingWhileTheScreenDoesNotFit) {
  backend.setDeviceRows(25);
  screen.setRows(43);
  screen.write(0, 0, "Ventas");
  backend.pushText("123");
  backend.pushResize(50);
  backend.pushKey('9');
  EXPECT_EQ(keyboard.wait(0), '9') << "the first key after the terminal grew";
  EXPECT_TRUE(display.shown());
  EXPECT_EQ(screen.rows(), 43);
  EXPECT_EQ(backend.shown(0, 0).ch, 'V');
  EXPECT_EQ(backend.scriptLeft(), 0u);

  // Shrunk again: a timed wait lets its time run and sees no key; Alt-C does not abort either.
  bool aborted = false;
  keyboard.setAbortHandler([&] { aborted = true; });
  keyboard.setAbortEnabled(true);
  backend.pushResize(25);
  backend.pushKeys({'4', key::AltC, key::F2});
  const double before = clock.monotonic();
  EXPECT_EQ(keyboard.wait(2), 0);
  EXPECT_FALSE(display.shown());
  EXPECT_FALSE(aborted);
  EXPECT_GE(clock.monotonic() - before, 2.0);
  EXPECT_EQ(keyboard.inkey(), 0);
  EXPECT_EQ(keyboard.lastKey(), '9');
}

// Esc at the message takes the screen back to 25 rows, which the terminal shows; the program gets
// key::RowsReset to draw itself again, and the keys after it as usual.
TEST_F(Headless, EscAtTheMessageGoesBackTo25Rows) {
  backend.setDeviceRows(25);
  screen.setRows(43);
  screen.write(0, 0, "Arriba");
  screen.write(30, 0, "Abajo");
  backend.pushKeys({'1', key::Enter, key::Esc, '2'});
  EXPECT_EQ(keyboard.wait(0), key::RowsReset);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_TRUE(display.shown());
  EXPECT_EQ(backend.shown(0, 0).ch, 'A') << "the top rows are kept until the program draws again";
  EXPECT_EQ(keyboard.wait(0), '2');

  // A terminal smaller than 25 rows: Esc at 25 rows changes nothing and is swallowed too.
  backend.pushResize(20);
  backend.pushKeys({key::Esc, 'x'});
  EXPECT_EQ(keyboard.wait(1), 0);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_FALSE(display.shown());
}

}  // namespace
}  // namespace rt::term
