// "Instalar Impresora" (52): the terminal's ticket-printer model, set-up strings, port, feed and
// margin, kept in the printer globals and the terminal's printer-settings file.
#pragma once
#include "runtime/memfile/memfile.h"
#include "shell/session.h"

namespace settings {

void setUpPrinter(shell::Session& s);

// Writes the eleven printer globals to the printer-settings file named by `impresor`, whole.
rt::memfile::Result savePrinterSettings(shell::Session& s);

}  // namespace settings
