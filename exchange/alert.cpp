// The error window of the exchange screens.
#include "exchange/alert.h"

#include "shell/windows.h"

namespace exchange {

// The whole screen and the colour text are saved before the window is drawn, so both come back
// after the key. Each line is cut to 54 characters so it stays inside the window from column 14.
void alert(shell::Session& s, const std::string& first, const std::string& second) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::openWindow(s, 10, 12, 15, 68, "E R R O R", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(12, 14, first.substr(0, 54));
  scr.write(13, 14, second.substr(0, 54));
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  scr.setColour(colour);
}

void badAgencyAlert(shell::Session& s, const std::string& nothingDone) {
  std::string shown;
  // Only the first 12 bytes of the agency number are shown, with non-printable bytes as "?", so an
  // odd value still gives a readable line.
  for (unsigned char c : s.g.no_agencia.substr(0, 12)) shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  alert(s, "N\xa3mero de agencia (AGENCIA) inv\xa0lido: \"" + shown + "\"",
        "Debe tener 3 d\xa1gitos. " + nothingDone);
}

}  // namespace exchange
