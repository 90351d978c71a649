// Names of report texts, list tables and temporary files: the first free name of a prefix and an
// extension, taken by creating the file so that two terminals never share one.
#pragma once
#include <optional>
#include <string>

#include "runtime/fs/fs.h"

namespace shell {

// The first name prefix + counter (from 1, zero-padded so that the stem has 8 characters; a
// counter that needs more digits is written whole) + "." + extension of which no file exists in
// the data directory (names compared without regard to case), created there empty and exclusively
// (a file another terminal creates first is passed over). "LISTA","TXT" gives "LISTA001.TXT".
// nullopt when the file cannot be created (a directory that cannot be written, a prefix or
// extension that is not part of a plain file name).
std::optional<std::string> createNumberedFile(const rt::fs::Names& names, const std::string& prefix,
                                              const std::string& extension);

}  // namespace shell
