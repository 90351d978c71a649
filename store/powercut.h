// After a power cut in the middle of a store: the index files of the tables a store appends to,
// built again from their tables, so that tables and indexes agree whatever reached the disk.
#pragma once
#include <string>
#include <vector>

#include "shell/session.h"
#include "store/storejournal.h"

namespace store {

// True when the journal was written under another boot of this machine and its store is not
// complete: what was only in the page cache then (index pages among it) may be lost.
bool writtenBeforeLastBoot(const JournalContents& jc);

// Each of SERIALES, DETASERI and NUM_JUGA held for exclusive use: its file fitted to its count
// (rt::dbf::fitCountToFile), then its index files built again (SERIALES, FECHA; DETASERI,
// DETAVEND; NUM_JUGA), their index journals erased first. To be called with none of those tables
// open. False when a table could not be held (in use at another terminal) or an index could not
// be written; the others are built all the same.
bool rebuildStoreIndexes(shell::Session& s);

// The same for the tables named (without extension) with their catalogue's index files.
bool rebuildIndexesOf(shell::Session& s, const std::vector<std::string>& tables);

// This terminal's ticket work table (arch_tem) fitted the same way, before it is opened: emptying
// it after a ticket cuts the file, and a power cut may keep the cut and lose the count written
// before it.
void fitWorkTable(shell::Session& s);

}  // namespace store
