// Work tables written whole: the header and every record at once, for a table that a job fills in
// one go and that nothing needs after a crash.
#pragma once
#include <string>
#include <string_view>

#include "runtime/dbf/field.h"
#include "runtime/fs/filesystem.h"
#include "runtime/value/date.h"

namespace rt::dbf {

// Writes the table file at `path` with the fields of `layout` and the records `records` (their
// bytes one after the other, deletion flag first), replacing any file there. The file is written
// beside its target and renamed over it, so a failure leaves no half file; an empty file there
// (a work table's name taken by creating it) is written in place, and left empty by a failure.
// Nothing is forced to disk. rt::Error when the layout is invalid, `records` is not whole records, the file at `path`
// is open anywhere, or the file cannot be written.
// Written through `files`.
void writeWorkTable(const std::string& path, const Layout& layout, Date lastUpdate, std::string_view records,
                    fs::FileSystem& files = fs::localDisk());

// The length of one record of `layout`: the deletion flag and every field.
size_t recordLengthOf(const Layout& layout);

}  // namespace rt::dbf
