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

}  // namespace
}  // namespace rt::term
