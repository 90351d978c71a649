// The records a new data directory starts with: the four user types with their blocked menu
// entries, the agency record, the colour sets and the help lines of "Ayuda - Help". Without them
// the program runs wide open or blank.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/value.h"

namespace install {

// One record to append: the table's file name and the values of the fields it sets (by name);
// every other field stays blank.
struct SeedRecord {
  std::string file;
  std::vector<std::pair<std::string, rt::Value>> values;
};

// Blocked bar positions and item codes of a user type, as `USUARIOS` stores them.
struct UserBlocks {
  std::string type;  // "GERENTE", "SUPERVISOR", "VENDEDOR", "DESCARGA"
  std::string bar;   // NO_ACCESO1
  std::string items; // NO_ACCESO2
};

// The four user types in the order they are written.
const std::vector<UserBlocks>& userTypes();

// Every seed record in the order it is written (users, agency, colour sets, help lines).
std::vector<SeedRecord> seedRecords();

}  // namespace install
