// The error window of the screens.
#include "shell/errorwindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/windows.h"

namespace shell {
namespace {

struct Line {
  int row, column;
  std::string text;
};

void errorWindow(Session& s, const std::vector<Line>& lines, double seconds) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  openWindow(s, 10, 20, 15, 60, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  for (const Line& l : lines)
    if (!l.text.empty()) s.t.say(l.row, l.column, l.text);
  scr.setColour(s.g.colvent);
  s.t.keyboard().wait(seconds);
  // The whole screen saved at the start is put back, window and all.
  scr.restoreAll(saved);
}

}  // namespace

void showErrorWindow(Session& s, const std::string& text, int column, const std::string& line2, int column2,
                     double seconds) {
  errorWindow(s, {{13, column, text}, {14, column2, line2}}, seconds);
}

void showErrorUntilKey(Session& s, const std::string& text, const std::string& line2) {
  const std::string key = "Pulse una tecla.";
  errorWindow(s,
              {{12, errorWindowCentre(text), text},
               {13, errorWindowCentre(line2), line2},
               {14, errorWindowCentre(key), key}},
              0);
}

// The window's inner width is 39 (columns 21 to 59), so "Pulse una tecla." (16 characters) starts
// at 21 + 23 / 2 = 32. Text longer than 39 would give a column left of 21, so max holds it at 21.
int errorWindowCentre(const std::string& text) { return std::max(21, 21 + (39 - static_cast<int>(text.size())) / 2); }

}  // namespace shell
