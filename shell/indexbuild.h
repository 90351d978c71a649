// Building one index file of the catalogue over a table that is open for exclusive use.
#pragma once
#include "dictionary/catalogue.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace shell {

// Builds `entry`'s index file over every record of the table open in `area` with the entry's key
// text stored in it, replacing a file of that name. The file is written under a temporary name and
// renamed into place, so an interrupted build leaves either no file (built again at the next
// start-up) or the whole one. rt::Error when it cannot be written.
void buildIndex(shell::Session& s, rt::WorkArea& area, const dictionary::IndexEntry& entry);

}  // namespace shell
