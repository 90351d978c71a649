// The diskette pictures of the receiving screen: plain, and with a check mark.
#include "exchange/checkeddiskette.h"

#include "runtime/screen/colour.h"

namespace exchange {
namespace {

// All the pictures are placed the same way: line k goes to row 5+k for k from 0 to 5 (rows 5 to
// 10), at column 14, in the attribute of colget's first colour pair. `lines` must hold at least
// six entries.
void draw(shell::Session& s, const char* const* lines) {
  const uint8_t attr = rt::firstPairAttr(s.g.colget);
  for (int k = 0; k < 6; ++k) s.t.screen().write(5 + k, 14, lines[k], attr);
}

}  // namespace

// This draws the same six rows at the same place as the plain picture. Calling it after
// drawPlainDiskette therefore overwrites the whole picture in place, with no leftovers outside it.
void drawCheckedDiskette(shell::Session& s) {
  static constexpr const char* kLines[] = {
      "\xda" "\xc2" "\xc4" "\xc2" "\xc4" "\xc4" "\xc4" "\xc4" "\xc2" "\xc4" "\xbf",  // ┌┬─┬────┬─┐
      "\xb3" "\xb3" " \xb3" "  \xdb" " \xb3" "\xdc" "\xb3",  // ││ │  █ │▄│
      "\xb3" "\xc0" "\xc4" "\xc1" "\xc4" "\xc4" "\xc4" "\xdc" "\xdb" "\xdf" "\xb3",  // │└─┴───▄█▀│
      "\xb3" "\xdc" "\xc4" "\xc4" "\xc4" "\xdc" "\xdb" "\xdf" "\xc4" "\xbf" "\xb3",  // │▄───▄█▀─┐│
      "\xb3" "\xdf" "\xdb" "\xdc" "\xdb" "\xdf" "   \xb3" "\xb3",  // │▀█▄█▀   ││
      "\xc0" "\xc1" "\xc4" "\xdf" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc1" "\xd9",  // └┴─▀─────┴┘
  };
  draw(s, kLines);
}

// This is shown while the screen waits for the diskette. A later checked or crossed picture, which
// uses the same rows and column, replaces it.
void drawPlainDiskette(shell::Session& s) {
  static constexpr const char* kLines[] = {
      "\xda" "\xc2" "\xc4" "\xc2" "\xc4" "\xc4" "\xc4" "\xc4" "\xc2" "\xc4" "\xbf",  // ┌┬─┬────┬─┐
      "\xb3" "\xb3" " \xb3" "  \xdb" " \xb3" " \xb3",  // ││ │  █ │ │
      "\xb3" "\xc0" "\xc4" "\xc1" "\xc4" "\xc4" "\xc4" "\xc4" "\xd9" " \xb3",  // │└─┴────┘ │
      "\xb3" "\xda" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xbf" "\xb3",  // │┌───────┐│
      "\xb3" "\xb3" "  3 \xab" "\x22" " \xb3" "\xb3",  // ││  3 ½" ││
      "\xc0" "\xc1" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc4" "\xc1" "\xd9",  // └┴───────┴┘
  };
  draw(s, kLines);
}

}  // namespace exchange
