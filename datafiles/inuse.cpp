// The in-use message of the maintenance jobs.
#include "datafiles/inuse.h"

#include "shell/beeps.h"
#include "shell/windows.h"

namespace datafiles {

// The whole screen and the current colour are saved before the window is drawn, because openWindow
// sets colours of its own; both are put back at the end, colour first, then the screen.
void showInUse(shell::Session& s, const std::string& file, std::string_view consequence) {
  rt::Screen& scr = s.t.screen();
  const std::string screen = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::doubleBeep(s);
  shell::openWindow(s, 10, 12, 15, 67, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(12, 14, "El archivo " + file + " est\xa0 en uso en otra caja");
  scr.write(13, 14, consequence);
  s.t.keyboard().wait(5);
  scr.setColour(colour);
  scr.restoreAll(screen);
}

}  // namespace datafiles
