// Making a table agree with its header after a power cut, when the count and the records it
// counts reached the disk apart.
#pragma once
#include <string>

namespace rt::dbf {

// The table at `path` made to agree with its header: a count above the whole records the file
// holds (the count reached the disk, the records or the file's length did not) becomes that
// number; bytes past the counted records (an append whose count was lost) are cut and the
// end-of-file mark put back after the last one. No reader, whether it goes by the count or reads
// on to the end, then meets a record the table does not hold or misses one it counts. A change is
// synced. To be called with the table held for exclusive use, or private to this terminal; its
// own descriptor is closed at the end, which gives up this process's locks on the file.
void fitCountToFile(const std::string& path);

}  // namespace rt::dbf
