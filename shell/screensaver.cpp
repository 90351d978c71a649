// The idle key wait and the tile animation of the screen saver.
#include "shell/screensaver.h"

#include <string>

namespace shell {
namespace {

constexpr int kTiles = 40;
constexpr int kTileRows = 5;
constexpr int kTileCols = 10;
constexpr int kDay = 86400;
constexpr int kIdleSeconds = 60;
constexpr int kSlideStart = 70;  // the column a tile enters at

// One pause: a look at the keyboard that waits at most kSaverPause. True when a key came; the key
// stays first in the keyboard buffer.
bool pause(Session& s) {
  rt::Keyboard& kb = s.t.keyboard();
  if (kb.peek()) return true;
  const int key = kb.wait(kSaverPause);
  if (key) kb.stuff(key);  // the buffer was empty, so the key is first again
  return key != 0;
}

void clearTile(rt::Screen& scr, int n) {
  scr.clear(tileTop(n), tileLeft(n), tileTop(n) + kTileRows - 1, tileLeft(n) + kTileCols - 1);
}

// Captures the tiles, then blanks them and slides them back in, order after order, until a key.
void animate(Session& s) {
  rt::Screen& scr = s.t.screen();
  std::array<std::string, kTiles + 1> tiles;
  for (int n = 1; n <= kTiles; ++n) {
    tiles[n] = scr.save(tileTop(n), tileLeft(n), tileTop(n) + kTileRows - 1, tileLeft(n) + kTileCols - 1);
    if (pause(s)) return;
  }
  for (size_t turn = 0;; turn = (turn + 1) % tileOrders().size()) {
    const TileOrder& order = tileOrders()[turn];
    for (int n : order) {
      clearTile(scr, n);
      if (pause(s)) return;
    }
    for (int n : order) {
      const std::string copy = scr.saveAll();
      const int top = tileTop(n);
      for (int x = kSlideStart; x >= tileLeft(n); --x) {
        scr.restoreAll(copy);
        scr.restore(top, x, top + kTileRows - 1, x + kTileCols - 1, tiles[n]);
        if (pause(s)) return;
      }
    }
  }
}

int secondsSince(int start, int now) {
  int elapsed = now - start;
  if (elapsed < 0) elapsed += kDay;
  return elapsed;
}

}  // namespace

const std::array<TileOrder, 4>& tileOrders() {
  static const std::array<TileOrder, 4> kOrders{{
      {20, 15, 40, 1,  19, 5,  12, 9,  23, 26, 33, 3,  7,  17, 11, 35, 8,  14, 29, 38,
       22, 34, 4,  18, 32, 10, 21, 6,  31, 2,  13, 24, 30, 16, 25, 36, 27, 37, 28, 39},
      {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
       21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
      {1,  2,  3,  4,  5,  6,  7,  8,  16, 24, 32, 40, 39, 38, 37, 36, 35, 34, 33, 25,
       17, 9,  10, 11, 12, 13, 14, 15, 23, 31, 30, 29, 28, 27, 26, 18, 19, 20, 21, 22},
      {1,  2,  9,  17, 10, 3,  4,  11, 18, 25, 33, 26, 19, 12, 5,  6,  13, 20, 27, 34,
       35, 28, 21, 14, 7,  8,  15, 22, 29, 36, 37, 30, 23, 16, 24, 31, 38, 39, 32, 40},
  }};
  return kOrders;
}

void runScreenSaver(Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const rt::CursorShape shape = scr.cursorShape();
  const std::string colour = scr.colourText();
  scr.setColour("");
  scr.setCursorShape(rt::CursorShape::None);
  animate(s);
  scr.restoreAll(saved);
  scr.setCursorShape(shape);
  scr.setColour(colour);
}

int waitKeyWithSaver(Session& s) {
  rt::Screen& scr = s.t.screen();
  rt::Clock& clock = s.t.clock();
  const rt::CursorShape shape = scr.cursorShape();
  const std::string colour = scr.colourText();
  scr.setCursorShape(rt::CursorShape::None);
  int start = clock.secondsOfDay();
  int key = 0;
  while (!key) {
    if (secondsSince(start, clock.secondsOfDay()) == kIdleSeconds) {
      runScreenSaver(s);
      start = clock.secondsOfDay();
    }
    key = s.t.keyboard().wait(kIdleLook);
  }
  scr.setCursorShape(shape);
  scr.setColour(colour);
  return key;
}

}  // namespace shell
