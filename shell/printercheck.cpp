// The printer-ready check.
#include "shell/printercheck.h"

#include <string>

#include "runtime/keys/keys.h"
#include "shell/windows.h"

namespace shell {

// The whole screen and the current colour are saved before the first window is drawn, so restoring
// them after the loop undoes every redraw of the dialog, whichever way the loop ends.
bool waitForPrinter(Session& s) {
  if (s.t.printer().ready()) return true;  // the screen untouched
  rt::Screen& scr = s.t.screen();
  const std::string screen = scr.saveAll();
  const std::string colour = scr.colourText();
  bool ready = true;
  while (!s.t.printer().ready()) {
    openWindow(s, 10, 25, 15, 78, "E R R O R", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
    scr.write(12, 27, "          La Impresora esta desactivada", scr.standardAttr());
    scr.write(13, 27, "pulse  Esc  para abandonar o ENTER para reintentar", scr.standardAttr());
    // The printer's refusal text, when it gives one, is cut to 50 characters so that it ends
    // inside the window's right edge.
    if (const std::string& why = s.t.printer().refusal(); !why.empty())
      scr.write(14, 27, why.substr(0, 50), scr.standardAttr());
    if (s.t.keyboard().wait(0) == rt::key::Esc) {
      ready = false;
      break;
    }
  }
  scr.setColour(colour);
  scr.restoreAll(screen);
  return ready;
}

}  // namespace shell
