// The idle key wait and its screen saver on a headless screen with a virtual clock: nothing in the
// first minute, the tiles blanked and slid in their orders afterwards, the key handed back, and
// the screen, colour and cursor as they were.
#include "shell/screensaver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using rt::testing::HarnessOptions;
using shell::Session;
namespace key = rt::key;

constexpr uint8_t kBlankAttr = 0x07;  // the default colour
const char* kCallerColour = "GR+/B,N/W";

// A screen where every cell differs from a blank: row letters in changing attributes.
std::string fillScreen(Harness& h) {
  rt::Screen& scr = h.terminal().screen();
  for (int r = 0; r < scr.rows(); ++r)
    for (int c = 0; c < 80; ++c)
      scr.write(r, c, std::string(1, static_cast<char>('A' + (r + c) % 26)), static_cast<uint8_t>(0x10 + (c % 7)));
  scr.setColour(kCallerColour);
  scr.setCursorShape(rt::CursorShape::Block);
  scr.setCursor(12, 40);
  return scr.saveAll();
}

bool shownBlank(Harness& h, int row, int col) {
  return h.keys().shown(row, col) == rt::Cell{' ', kBlankAttr};
}

// The tiles whose every cell was shown blank while the screen saver ran.
std::set<int> blankTiles(Harness& h) {
  std::set<int> out;
  for (int n = 1; n <= 40; ++n) {
    bool blank = true;
    for (int r = shell::tileTop(n); r < shell::tileTop(n) + 5; ++r)
      for (int c = shell::tileLeft(n); c < shell::tileLeft(n) + 10; ++c) blank = blank && shownBlank(h, r, c);
    if (blank) out.insert(n);
  }
  return out;
}

std::set<int> firstOfOrder(int order, int count) {
  const shell::TileOrder& o = shell::tileOrders()[static_cast<size_t>(order)];
  return std::set<int>(o.begin(), o.begin() + count);
}

// Pauses of the animation as time on the virtual clock.
double pauses(int n) { return n * shell::kSaverPause; }

void expectPutBack(Harness& h, const std::string& before) {
  rt::Screen& scr = h.terminal().screen();
  EXPECT_EQ(scr.saveAll(), before);
  EXPECT_EQ(scr.colourText(), kCallerColour);
  EXPECT_EQ(scr.cursorShape(), rt::CursorShape::Block);
  EXPECT_EQ(h.terminal().keyboard().pending(), 0u);
}

TEST(ScreenSaver, KeyWithinTheFirstMinute) {
  Harness h;
  Session s{h.terminal(), {}};
  const std::string before = fillScreen(h);
  h.keys().pushPause(59);
  h.press('a');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 'a');
  EXPECT_EQ(h.clock().secondsOfDay(), 9 * 3600 + 59);
  EXPECT_TRUE(blankTiles(h).empty());
  EXPECT_EQ(h.keys().cursorShape(), rt::CursorShape::None);  // hidden while it waited
  expectPutBack(h, before);
}

TEST(ScreenSaver, KeyAlreadyTypedAhead) {
  Harness h;
  Session s{h.terminal(), {}};
  h.terminal().keyboard().stuff(key::F5);
  EXPECT_EQ(shell::waitKeyWithSaver(s), key::F5);
  EXPECT_DOUBLE_EQ(h.clock().monotonic(), 0);
}

// After a minute the tiles are captured (one pause each) and blanked in the first order; the key
// ends it at once and is the key the wait returns.
TEST(ScreenSaver, TilesBlankAfterAMinuteAndTheKeyComesBack) {
  struct Case { int blanked; int key; };
  const Case cases[] = {{1, 'q'}, {20, key::F5}, {40, key::Enter}};
  for (const Case& c : cases) {
    Harness h;
    Session s{h.terminal(), {}};
    const std::string before = fillScreen(h);
    h.keys().pushPause(60);
    h.keys().pushPause(pauses(40 + c.blanked - 1));
    h.press(c.key);
    EXPECT_EQ(shell::waitKeyWithSaver(s), c.key) << c.blanked;
    EXPECT_EQ(blankTiles(h), firstOfOrder(0, c.blanked)) << c.blanked;
    expectPutBack(h, before);
  }
}

TEST(ScreenSaver, KeyDuringTheCaptureEndsItUntouched) {
  Harness h;
  Session s{h.terminal(), {}};
  const std::string before = fillScreen(h);
  h.keys().pushPause(60);
  h.keys().pushPause(pauses(10));
  h.press('z');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 'z');
  EXPECT_TRUE(blankTiles(h).empty());
  expectPutBack(h, before);
}

// The first tile of the first order slides in from column 70 one column per pause.
TEST(ScreenSaver, TileSlidesInFromTheRight) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  const std::string before = fillScreen(h);
  const int tile = shell::tileOrders()[0][0];  // tile 20: rows 10-14, columns 30-39
  const std::string content = scr.save(10, 30, 14, 39);
  h.keys().pushPause(60);
  h.keys().pushPause(pauses(40 + 40 + 5));  // captured, all blanked, five steps slid
  h.press('k');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 'k');
  ASSERT_EQ(tile, 20);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool inTile = r >= 10 && r <= 14 && c >= 65 && c <= 74;
      if (!inTile) {
        EXPECT_TRUE(shownBlank(h, r, c)) << r << "," << c;
        continue;
      }
      const size_t at = 2 * static_cast<size_t>((r - 10) * 10 + (c - 65));
      EXPECT_EQ(h.keys().shown(r, c), (rt::Cell{static_cast<uint8_t>(content[at]), static_cast<uint8_t>(content[at + 1])}))
          << r << "," << c;
    }
  }
  expectPutBack(h, before);
}

// Each order blanks all 40 tiles and slides them all back (1440 steps); after the fourth order
// the first comes again.
TEST(ScreenSaver, OrdersTakeTurns) {
  struct Case { int order; int rounds; };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 4}};
  for (const Case& c : cases) {
    Harness h;
    Session s{h.terminal(), {}};
    const std::string before = fillScreen(h);
    h.keys().pushPause(60);
    h.keys().pushPause(pauses(40 + c.rounds * (40 + 1440) + 6));  // seven tiles blanked
    h.press('r');
    EXPECT_EQ(shell::waitKeyWithSaver(s), 'r');
    EXPECT_EQ(blankTiles(h), firstOfOrder(c.order, 7)) << "order " << c.order + 1;
    expectPutBack(h, before);
  }
}

TEST(ScreenSaver, OnlyTheTopTwentyFiveRowsOfATallScreen) {
  HarnessOptions o;
  o.rows = 43;
  Harness h(o);
  Session s{h.terminal(), {}};
  const std::string before = fillScreen(h);
  h.keys().pushPause(60);
  h.keys().pushPause(pauses(40 + 40 - 1));  // every tile blanked
  h.press('t');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 't');
  EXPECT_EQ(blankTiles(h).size(), 40u);
  for (int r = 25; r < 43; ++r) EXPECT_EQ(h.shownRowText(r), h.rowText(r)) << r;
  expectPutBack(h, before);
}

TEST(ScreenSaver, TheMinuteCountsOnPastMidnight) {
  HarnessOptions o;
  o.secondsOfDay = 86400 - 30;
  Harness h(o);
  Session s{h.terminal(), {}};
  const std::string before = fillScreen(h);
  h.keys().pushPause(60);
  h.keys().pushPause(pauses(40));
  h.press('m');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 'm');
  EXPECT_EQ(blankTiles(h), firstOfOrder(0, 1));
  expectPutBack(h, before);
}

// A clock set forward during the wait skips the second that reads 00:01:00: no screen saver.
TEST(ScreenSaver, AClockChangeThatSkipsTheMinute) {
  Harness h;
  Session s{h.terminal(), {}};
  const std::string before = fillScreen(h);
  rt::Keyboard& kb = h.terminal().keyboard();
  kb.setAbortEnabled(true);  // the abort key stands for the moment the clock is set
  kb.setAbortHandler([&] { h.clock().set(h.clock().today(), h.clock().secondsOfDay() + 40); });
  h.keys().pushPause(30);
  h.press(rt::key::AltC);
  h.keys().pushPause(120);
  h.press('k');
  EXPECT_EQ(shell::waitKeyWithSaver(s), 'k');
  EXPECT_TRUE(blankTiles(h).empty());
  EXPECT_EQ(h.clock().secondsOfDay(), 9 * 3600 + 30 + 40 + 120);
  expectPutBack(h, before);
}

TEST(ScreenSaver, TileOrdersHoldEveryTileOnce) {
  for (const shell::TileOrder& order : shell::tileOrders()) {
    std::set<int> tiles(order.begin(), order.end());
    EXPECT_EQ(tiles.size(), 40u);
    EXPECT_EQ(*tiles.begin(), 1);
    EXPECT_EQ(*tiles.rbegin(), 40);
  }
  EXPECT_EQ(shell::tileTop(40), 20);
  EXPECT_EQ(shell::tileLeft(40), 70);
  EXPECT_EQ(shell::tileTop(9), 5);
  EXPECT_EQ(shell::tileLeft(9), 0);
}

}  // namespace
