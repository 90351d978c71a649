// The key line and the why line on the console's last row.
#include "shell/keyline.h"

#include <string>

#include "runtime/screen/colour.h"
#include "shell/session.h"

namespace shell {

namespace {

// The last row cleared in `attr`.
void clearLastRow(Session& s, uint8_t attr) {
  rt::Screen& scr = s.t.screen();
  // Columns 0 to 79 of the last row, so the key line starts on a cleared row.
  scr.fill(scr.maxRow(), 0, scr.maxRow(), 79, ' ', attr);
}

}  // namespace

void keyLine(Session& s, std::string_view text) {
  rt::Screen& scr = s.t.screen();
  const uint8_t words = rt::firstPairAttr(s.g.colestad);
  const uint8_t keys = rt::firstPairAttr(s.g.colpromt);
  clearLastRow(s, words);
  const int row = scr.maxRow();
  int col = 1;
  size_t at = 0;
  // Splits text into bracketed key parts in colpromt and plain parts in colestad: "[Enter] Entra"
  // writes "[Enter]" (7 columns) in the key colour, then " Entra" from column 8.
  while (at < text.size() && col < 80) {
    const bool key = text[at] == '[';
    size_t end = key ? text.find(']', at) : text.find('[', at);
    // An unclosed '[' makes the rest of the text one key part.
    end = end == std::string_view::npos ? text.size() : end + (key ? 1 : 0);
    const std::string part(text.substr(at, end - at));
    scr.write(row, col, part, key ? keys : words);
    col += static_cast<int>(part.size());
    at = end;
  }
}

int pressAKey(Session& s, int row, int col, std::string_view keys) {
  s.t.screen().write(row, col, "Pulse una tecla.");
  keyLine(s, keys);
  // Waits with no time limit and returns the key.
  return s.t.keyboard().wait(0);
}

void whyLine(Session& s, std::string_view text, bool bell) {
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colvauxi);
  if (bell) s.t.sound().bell();
  clearLastRow(s, attr);
  // Unlike keyLine, the whole text goes in one colour, colvauxi, from column 1.
  scr.write(scr.maxRow(), 1, std::string(text), attr);
}

}  // namespace shell
