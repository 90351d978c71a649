// Creating a new data directory: every table of the schema with its layout, the ticket work tables
// of the named terminals and the seed records; and adding the work tables of new terminals to an
// existing one. All or nothing: a refusal or a failure leaves the directory as it was.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/value/date.h"

namespace install {

struct SetupOptions {
  // Ids of the terminals whose work tables CAJA_<id> are created; TEMPORAL (the work table of a
  // terminal without an id) is always created.
  std::vector<std::string> terminals{"1", "2", "3"};
  rt::Date today;  // the last-update date written into every table header
};

struct SetupResult {
  bool ok = false;
  std::string message;              // what was done, or why nothing was
  std::vector<std::string> files;   // the files created, by name, in creation order
};

// True when `ids` is a usable terminal list: at least one id, each valid by validTerminalId(), no
// id twice (letters compared without case). Otherwise false with `error` set.
bool checkTerminalIds(const std::vector<std::string>& ids, std::string& error);

// Reads a terminal list such as "1,2,3": ids separated by commas, as checkTerminalIds() wants them.
// nullopt with `error` set otherwise.
std::optional<std::vector<std::string>> parseTerminalList(const std::string& list, std::string& error);

// The file names a table-holding directory may not contain: "*.DBF" and every schema file name,
// compared without case. Names such as "LOTERIA.CLR" are tables although they lack ".DBF".
bool isTableFileName(const std::string& name);

// Creates the data directory `dir` (and its parents when missing). Refused, touching nothing, when
// `dir` is not a directory, already holds a table file (isTableFileName), or a terminal id is
// invalid. The tables are built in a staging folder inside `dir` and then linked into place, so a
// failure removes everything it made. Never throws.
SetupResult createDataDirectory(const std::string& dir, const SetupOptions& options);

// True when `dir` is a directory that holds a table file (isTableFileName).
bool holdsTables(const std::string& dir);

// Adds to the existing data directory `dir` (one that holds AGENCIA.DBF) the ticket work tables
// CAJA_<id> of the terminals of `options` that it lacks, empty, and nothing else: a table that
// exists is never touched, and one that appears meanwhile is not replaced. Each new table is built
// in a staging folder and linked into place, so a failure leaves the directory as it was. Refused
// for invalid ids and for a directory without AGENCIA.DBF. The message (Spanish) names the tables
// added and those that were there already. Never throws.
SetupResult addTerminals(const std::string& dir, const SetupOptions& options);

}  // namespace install
