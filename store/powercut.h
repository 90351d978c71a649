// After a power cut in the middle of a step: the index files of the tables it writes built again
// from their tables, so that tables and indexes agree whatever reached the disk.
#pragma once
#include <string>
#include <vector>

#include "shell/session.h"

namespace store {

// Each of the tables named (without extension) held for exclusive use: its file fitted to its
// count (rt::dbf::fitCountToFile), then its catalogue's index files built again, their index
// journals erased first. To be called with none of those tables open. False when a table could not
// be held (in use at another terminal) or an index could not be written; the others are built all
// the same.
bool rebuildIndexesOf(shell::Session& s, const std::vector<std::string>& tables);

// This terminal's ticket work table (arch_tem) fitted the same way, before it is opened: emptying
// it after a ticket cuts the file, and a power cut may keep the cut and lose the count written
// before it.
void fitWorkTable(shell::Session& s);

}  // namespace store
