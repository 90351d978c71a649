// The settings variables by their names, as the named-value files (printer settings, ticket
// type, list names, power-off marker, return-state file) hold them, and restoring such a file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/memfile/variables.h"
#include "shell/session.h"

namespace shell {

// Gives each settings variable named in `values` (names without regard to case) the value of that
// name; a value of another type than the variable's is passed over. The user type, its blocked
// lists, the passwords and the sales list (the program's own) are never taken from a file,
// whatever it holds. Names that are no settings variable go to the terminal's named variables. A printer value that breaks the rules of
// shell/printervalues.h is not taken: a printer code becomes blank (nothing is sent for it), a port
// stays as it was, and its name is added to `refused`. Returns how many values were taken.
// When `allowed` is given, only the names for which it holds (upper case) are taken; the others
// (the user, passwords and sales list among them) are added to `foreign` (when given) and change
// nothing.
int assignNamedValues(Session& s, const rt::Variables& values, std::vector<std::string>* refused = nullptr,
                      const std::function<bool(std::string_view)>& allowed = {},
                      std::vector<std::string>* foreign = nullptr);

// Restores the named-value file `name` (as the program names it) beside the present values
// (assignNamedValues), taking only the values that kind of file holds, by its name: a printer
// settings file (IMPRESOR.*) the eleven INIT_ values, TIP_TICK.MEM TIPTIC, DES_LIST.MEM
// DESC_LIST1 and DESC_LIST2, MEN_LIST.MEM MENSUPI and MENSUPD, ARCHIVO.MEM NUM_FAX, a power-off
// marker (CAJA_*.MEM) ABIERTA1 to ABIERTA6, a return-state file (LOTERIA.*) the state the screens
// come back to (OPCION, ENTRO, the colours, TITULO, DESC_LIST1 and DESC_LIST2) and names of no
// settings variable, never the session's identity nor the sales list; any other file nothing.
// Printer values refused (sayRefusedPrinterValues) and names the file does not hold are said on
// the screen. True when the file was read. A file that exists but cannot be read is shown in the
// error box (retry reads it again; ignore goes on without its values) and gives false.
bool restoreNamedValues(Session& s, const std::string& name);

}  // namespace shell
