// The main menu: the main screen, the pull-down menu with the blocking of the user type, and the
// dispatch of every option code to its screen, the exit and the help table.
#pragma once
#include <string>

#include "shell/menuengine.h"
#include "shell/session.h"

namespace shell {

// The bar, the drop-down lists and their texts (padded to each drop-down's width), every flag
// set by the blocking of the current user type (no_acc1 for the bar, no_acc2 for the items);
// position 11 of "~Posteos" holds no item and is never shown.
PullDownMenu mainMenuLists(const Session& s);

// Draws the main screen to the console's current height: desktop fill, title row, help and status
// lines on the last three rows, the agency panel and the results panel.
void drawMainScreen(Session& s);

// The menu's help line ("Use las teclas ...") covered with the background: a screen opened over the
// main screen says its own keys on the last row.
void hideMenuHelp(Session& s);

// Today's date on the main screen's status line again (an idle menu passes midnight).
void showStatusDate(Session& s);

// The end of the program that every exit takes (the exit item, the send screen's " Modem "): the
// screen cleared, the record "SALIDA DEL PROGRAMA" in the activity log, then rt::ProgramExit 0.
[[noreturn]] void endProgram(Session& s);

// The main menu. Runs the chosen screens pass after pass; returns only "TICK_GAN" (code 34, with
// entro set to "TICKETS GANADORES"); the exit item (61) ends the program (rt::ProgramExit 0) after
// logging "SALIDA DEL PROGRAMA", unless passwordd is set and not typed right.
std::string runMainMenu(Session& s);

}  // namespace shell
