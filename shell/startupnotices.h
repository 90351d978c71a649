// The messages of start-up's recoveries (an interrupted ticket store, receipt, payment...): they
// are found before anything is on the screen, so they wait in the session and are shown over the
// main screen once it is drawn, one window each, until the user presses a key.
#pragma once
#include <string>
#include <vector>

namespace shell {

struct Session;

struct StartupNotice {
  std::string title;               // the window's title, e.g. "A L E R T A"
  std::vector<std::string> lines;  // one to eight lines of at most 56 characters
};

// Keeps `notice` for the main screen. Any start-up step may call it, in any order; the notices are
// shown in the order they were given.
void queueStartupNotice(Session& s, StartupNotice notice);

// Shows every notice kept so far, each in a window with a double beep, until a key typed at the
// keyboard (the terminal id typed ahead at start-up is left for the main menu), then restores the
// screen and forgets the notices. Nothing when there is none.
void showStartupNotices(Session& s);

}  // namespace shell
