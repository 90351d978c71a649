// Making a table agree with its header after a power cut, when the count and the records it
// counts reached the disk apart.
#pragma once
#include <string>

#include "runtime/fs/filesystem.h"

namespace rt::dbf {

// The table at `path` made to agree with its header: a count above the whole records the file
// holds (the count reached the disk, the records or the file's length did not) becomes that
// number; bytes past the counted records (an append whose count was lost) are cut and the
// end-of-file mark put back after the last one. No reader, whether it goes by the count or reads
// on to the end, then meets a record the table does not hold or misses one it counts. A change is
// synced (every change through `files`). To be called with the table held for exclusive use, or private to this terminal.
void fitCountToFile(fs::FileSystem& files, const std::string& path);

// The table at `path`, which an open found shorter than the records its header counts, fitted to
// the whole records it holds when that is what a power cut leaves: the file was last changed
// before the machine's current boot (FileSystem::bootTime()), so the records it lacks were appended
// then and never reached the disk while their count did. Done under the header lock, which every
// append holds from the write of its records to the write of its count, so that no append of a
// running terminal is ever cut; the file is looked at again under it, and a change is synced.
// True when the file now holds its count (fitted, or found whole meanwhile); false when it is
// short for another reason (changed since the boot began) or cannot be written.
bool fitShortAfterPowerCut(fs::FileSystem& files, const std::string& path);

}  // namespace rt::dbf
