// The built-in colour sets and the derived field colour.
#include "shell/globals.h"

namespace shell {

// Both sets fill every colour variable and bordvent; nchr and colget are set the same way for
// either.
void setBuiltinColours(Globals& g, bool colourDisplay) {
  if (colourDisplay) {
    g.colvent = "W/B,W+/R";
    g.coltitle = "W+/BG";
    g.colmenup = "N*/W,W+*/R";
    g.colfondo = "W/N";
    g.colpromt = "W+/G";
    g.colrvent = "W+/B";
    g.coltmenu = "W*/BG";
    g.colestad = "W+/N";
    g.colvauxi = "BG+/R";
    g.colbvent = "BG+/B";
    g.bordvent = "\xdb\xdf\xdb\xdb\xdc\xdb\xdb";
  } else {
    g.colvent = "N/W,W+/N";
    g.coltitle = "N*/W";
    g.colmenup = "N*/W,N/W";
    g.colfondo = "W+/N";
    g.colpromt = "W+/N";
    g.colrvent = "W/W";
    // Values of this system's own for a monochrome display.
    g.coltmenu = "N/W";
    g.colestad = "N/W";
    g.colvauxi = "W+/N";
    g.colbvent = "W/N";
    g.bordvent = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";
  }
  g.nchr = 176;
  // Derived after colvent is set: the colour set gives "W+/R", the monochrome one "W+/N".
  g.colget = derivedColget(g.colvent);
}

std::string derivedColget(const std::string& colvent) {
  size_t comma = colvent.find(',');
  // Without a comma, "W/B" gives "W/B"; a longer text is cut to 7 characters.
  if (comma == std::string::npos) return colvent.substr(0, 7);
  // Later commas stay: "A,B,C" gives "B,C".
  return colvent.substr(comma + 1, 7);
}

}  // namespace shell
