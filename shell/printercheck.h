// The printer-ready check a screen makes before it prints, with its retry dialog.
#pragma once
#include "shell/session.h"

namespace shell {

// True at once when the printer (the terminal's current printer target) is ready. Otherwise
// shows the "E R R O R" window ("La Impresora esta desactivada", Esc to abandon, Enter to retry)
// and waits for a key: Esc gives false, any other key tests again. The whole screen and the
// current colour are as they were when it returns.
bool waitForPrinter(Session& s);

}  // namespace shell
