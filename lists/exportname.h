// The name of the export table as the user types it: a bare file name in the data directory that
// names none of the system's own tables and files.
#pragma once
#include <string>

namespace lists {

// Why `name` (already trimmed and upper case) cannot name an export table, or "" when it can.
// Refused: a blank name; a drive, a directory or any character outside letters, digits, "_" and
// "-" (one "." before an extension allowed); a stem longer than 8 or an extension other than
// DBF; the tables of the installation and the program's own files (ticket work tables, transfer
// files, list and temporary tables).
std::string exportNameProblem(const std::string& name);

// The file the export writes: the name with ".DBF" added when it has no extension.
std::string exportFileName(const std::string& name);

// The one-digit lottery code of the export for a 3-character lottery code.
std::string exportLotteryDigit(const std::string& lottery);

}  // namespace lists
