// "Browse" (520): any table of the data directory, by the bare name the manager types, with an
// optional index, in the table browser.
#pragma once
#include <string_view>

#include "shell/session.h"

namespace settings {

void browseTable(shell::Session& s);

// True for a bare file name of the data directory: 1 to 8 letters, digits, "_" or "-", and
// optionally "." and 1 to 3 of them; no drive, directory or path characters.
bool isBareTableName(std::string_view name);

}  // namespace settings
