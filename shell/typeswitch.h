// The user-type switch keys of the main menu: Alt+G and Alt+S (manager and supervisor, after
// their stored password, logged) and Alt+V and Alt+T (seller and "DESCARGA", no password).
#pragma once
#include <string_view>

namespace shell {

struct Session;

// Acts on one of the keys Alt+G, Alt+S, Alt+V, Alt+T while a drop-down of the menu is open;
// `menuColour` is the menu's colour text (the prompt's label is written in it). True when the
// menu must return its switch code: the type changed, or the switch was accepted but its type
// has no `USUARIOS` record (the supervisor, seller and "DESCARGA" types then stay as they were).
// False after a wrong password: nothing changed but the log record of the attempt (which never
// holds what was typed). On a switch s.g.tipo_user, no_acc1 and no_acc2 hold the new values and
// every table is closed.
bool switchUserType(Session& s, int key, std::string_view menuColour);

}  // namespace shell
