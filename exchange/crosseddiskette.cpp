// The crossed-diskette picture.
#include "exchange/crosseddiskette.h"

#include "runtime/screen/colour.h"

namespace exchange {

void drawCrossedDiskette(shell::Session& s) {
  static constexpr const char* kLines[] = {
      "\xda\xc2\xc4\xc2\xc4\xc4\xc4\xc4\xc2\xc4\xbf",  // ┌┬─┬────┬─┐
      "\xb3\xb3 \xb3  \xdb \xb3 \xb3",                  // ││ │  █ │ │
      "\xb3\xc0\xc4\xdc\xc4\xc4\xc4\xdc\xd9 \xb3",      // │└─▄───▄┘ │
      "\xb3\xda\xc4\xc4\xdf\xdc\xdf\xc4\xc4\xbf\xb3",  // │┌──▀▄▀──┐│
      "\xb3\xb3 \xdc\xdf \xdf\xdc \xb3\xb3",            // ││ ▄▀ ▀▄ ││
      "\xc0\xc1\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc1\xd9",  // └┴───────┴┘
  };
  // Uses the same placement and colour as the pictures in checkeddiskette.cpp, so this picture can
  // take the place of the plain one without clearing first.
  const uint8_t attr = rt::firstPairAttr(s.g.colget);
  for (int k = 0; k < 6; ++k) s.t.screen().write(5 + k, 14, kLines[k], attr);
}

}  // namespace exchange
