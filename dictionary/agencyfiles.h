// The files an agency keeps in its data directory, named in one place: the tables and index files,
// the password and settings files, the journals and locks beside them, and the files a terminal id
// names. The terminal-id rule and the printer's refusal of the agency's own files derive from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

// The password files, each holding one named value.
inline constexpr const char* kManagerPasswordFile = "GERENTE.PAS";
inline constexpr const char* kSupervisorPasswordFile = "SUPERVIS.PAS";
inline constexpr const char* kExtractionPasswordFile = "EXTRAERT.PAS";
inline constexpr const char* kCancellationPasswordFile = "LOTERIA.PAS";

// Every file of fixed name the agency keeps (upper case): the tables of the data directory (the
// work table template and the work table of the terminal without an id among them), the catalogued
// index files, the password files, the settings and marker files, the diskette receipt's journal,
// and the files of the terminal without an id.
const std::vector<std::string>& agencyFiles();

// The files terminal `id` names (as given; names are found without regard to case): its work table
// CAJA_<id>.DBF with its journals (.JRN, .PAG, .PRE, .ELI, .TOT, .CIE, .CAM), its power-off marker
// CAJA_<id>.MEM, its running claim CAJA_<id>.LCK, its printer settings IMPRESOR.<id> and its
// return-state file LOTERIA.<id>. Empty for the empty id (the terminal without an id keeps the
// fixed files of agencyFiles()).
std::vector<std::string> terminalFiles(const std::string& id);

// The file of the agency (agencyFiles(), or one the program keeps beside one of them: its index,
// index journal, step journals or lock) that a file of terminal `id` would be; nullopt when the id
// meets none. Such an id would read, write or erase a file that holds something else.
std::optional<std::string> fileMetByTerminal(const std::string& id);

// True when `name` (a bare file name, any case) is one of the agency's own files: a table, index,
// journal, lock or named-value file (by extension: DBF, NTX, NTJ, JRN, PAG, PRE, ELI, TOT, LCK, MEM,
// PAS, CLR), a file of agencyFiles(), or a settings or return-state file of a terminal
// (IMPRESOR.*, LOTERIA.*).
bool isAgencyFile(std::string_view name);

}  // namespace dictionary
