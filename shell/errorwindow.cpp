// The error window of the screens.
#include "shell/errorwindow.h"

#include "shell/windows.h"

namespace shell {

void showErrorWindow(Session& s, const std::string& text, int column, const std::string& line2, int column2,
                     double seconds) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  openWindow(s, 10, 20, 15, 60, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  s.t.say(13, column, text);
  if (!line2.empty()) s.t.say(14, column2, line2);
  scr.setColour(s.g.colvent);
  s.t.keyboard().wait(seconds);
  scr.restoreAll(saved);
}

}  // namespace shell
