// The catalogue of the index files of the data directory: for each file the table it orders, the
// key text it stores, whether it is built whenever missing, and the line shown while it is built.
// Every index file of the catalogue that a program linking it opens (rt::indexorder::NtxOrder) is
// checked against its row: a file of another key or table is refused, never used.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace dictionary {

struct IndexEntry {
  const char* index;     // file name without extension ("LOTERIAS"; the file is LOTERIAS.NTX)
  const char* table;     // table name without extension ("LOTERIAS"; the file is LOTERIAS.DBF)
  const char* key;       // key expression, as stored in the file
  bool always;           // built whenever missing (the table must exist); else only beside its table
  const char* progress;  // the line shown while the file is built (CP437)
  bool reception;        // built under the window of the branch-reception totals

  std::string indexFile() const { return std::string(index) + ".NTX"; }
  std::string tableFile() const { return std::string(table) + ".DBF"; }
  // The title of the window the file is built under.
  const char* windowTitle() const;
};

// The 44 index files in the order they are built.
std::span<const IndexEntry> catalogue();

// The entries over `table` (a table name with or without ".DBF", any case), in catalogue order;
// empty for a table the catalogue does not list.
std::vector<const IndexEntry*> indexesOf(const std::string& table);

// The table names of the catalogue (without extension), each once, in catalogue order.
std::vector<std::string> cataloguedTables();

// The entry of the index file `index` (a file name without extension, upper case: "NGANADOR");
// the program names only files of the catalogue, so an unknown name is a fault (std::logic_error).
const IndexEntry& indexEntry(const std::string& index);

}  // namespace dictionary
