// The record layout of every table an installation provides, in one place: the installer creates
// the tables from it, the export checks a diskette's tables against it, and the tests compare
// files against it.
#pragma once
#include <string>
#include <vector>

#include "dictionary/terminalid.h"
#include "runtime/dbf/field.h"

namespace dictionary {

// What the installation does with a table of the schema.
enum class Kind {
  Data,       // a table of the shared data directory, created empty (or with its seed records)
  Template,   // a table whose field list the program copies into new tables; created empty
  WorkTable,  // the layout of the per-terminal ticket work tables (CAJA_<id>, TEMPORAL)
  Diskette,   // a table the program opens on drive A:, never in the data directory
};

struct TableDef {
  std::string file;          // the file name as the program opens it: "LOTERIAS.DBF", "ENGLOBE.AT"
  rt::dbf::Layout layout;    // fields in file order
  Kind kind = Kind::Data;
};

// Every table of the schema, in a fixed order. The ticket work table's layout appears once, under
// its template name "PORAL.DBF" (kind Template); workTable() gives the same layout.
const std::vector<TableDef>& tables();

// The table whose file name equals `file` (case-insensitive); nullptr when the schema has none.
const TableDef* findTable(const std::string& file);

// The layout of the ticket work tables: that of the template PORAL.
const rt::dbf::Layout& workTableLayout();

}  // namespace dictionary
