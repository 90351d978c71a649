// Opening a table together with its index files, the way every screen of the shell opens the
// tables it seeks in: shared, through the terminal's open (retry, then the error box).
#pragma once
#include <initializer_list>
#include <string>

#include "shell/session.h"

namespace shell {

// Opens `table` shared in the selected work area with the index files `indexes` (".NTX" added),
// the first one controlling the order. False when the user gave up the open in the error box (the
// area is then closed). A missing or damaged index file throws rt::Error (the error box's case).
bool useIndexed(Session& s, const std::string& table, std::initializer_list<std::string> indexes);

}  // namespace shell
