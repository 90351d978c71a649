// A key wait with an idle screen saver: after each full minute without a key the screen is cut
// into 40 tiles that are blanked and slid back in from the right until a key comes.
#pragma once
#include <array>

#include "shell/session.h"

namespace shell {

// The four orders in which the tiles (1 to 40, row by row from the top left) are treated.
using TileOrder = std::array<int, 40>;
const std::array<TileOrder, 4>& tileOrders();

// The tile grid: tile n covers rows 5r to 5r + 4 and columns 10k to 10k + 9, with
// r = (n - 1) / 8 and k = (n - 1) % 8.
inline int tileTop(int n) { return (n - 1) / 8 * 5; }
inline int tileLeft(int n) { return (n - 1) % 8 * 10; }

// The length of one pause of the animation, and of one look of the idle wait, in seconds.
inline constexpr double kSaverPause = 1.0 / 128;
inline constexpr double kIdleLook = 1.0 / 8;

// Waits for a key and returns its code, with the cursor hidden; after every minute without a key
// (the elapsed time of day reading exactly 00:01:00, counted on past midnight) runs runScreenSaver. The
// caller's cursor shape and colour are put back before it returns.
int waitKeyWithSaver(Session& s);

// Runs the screen saver until a key comes: the tiles are captured, then blanked and slid back in
// by the four orders in turn. A key ends it at once: the whole screen, the cursor shape and the
// colour are put back and the key stays in the keyboard buffer for the caller.
void runScreenSaver(Session& s);

}  // namespace shell
