// Missing index files built at start-up.
#include "shell/indexcheck.h"

#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "shell/windows.h"

namespace shell {

namespace {

struct IndexRow {
  const char* table;
  const char* index;
  const char* key;
  const char* progress;  // the line shown while the file is built
  bool always;           // built whenever missing (the table must exist), else only beside its table
};

// The index files the shell itself opens, in the order they are built.
constexpr IndexRow kShellIndexes[] = {
    {"LOTERIAS", "LOTERIAS", "LOTERIA", "Creando archivo indice de loterias N\xa7 1 ", true},
    {"NGANADOR", "NGANADOR", "DTOC(FECHA)+NO_LISTA+LOTERIA", "Creando archivo indice de n\xa3meros Ganadores", true},
    {"USUARIOS", "USUARIOS", "NOMBRE", "Creando archivo indice de tipos de usuarios", false},
    {"ACCIONES", "ACCIONES", "FECHA_PROC", "Creando archivo indice de acciones del d\xa1" "a", false},
};

bool missing(Session& s, const IndexRow& row) {
  return (row.always || rt::fs::exists(s.t.names(), std::string(row.table) + ".DBF")) &&
         !rt::fs::exists(s.t.names(), std::string(row.index) + ".NTX");
}

}  // namespace

bool buildIndexFile(Session& s, const std::string& table, const std::string& index, const std::string& key) {
  bool opened = s.t.use(table, rt::OpenMode::Exclusive);
  if (opened) {
    const rt::expr::Functions functions = rt::expr::Functions::standard();
    rt::indexorder::NtxOrder::create(s.t.areas().current(), s.t.names(), index, key, functions);
  }
  s.t.areas().closeAll();
  return opened;
}

void buildStartupIndexes(Session& s) {
  for (const IndexRow& row : {kShellIndexes[2], kShellIndexes[3]}) {
    if (!missing(s, row)) continue;
    ventWindow(s, 8, 15, 13, 65, "Creando archivos indice");
    s.t.screen().write(11, 17, row.progress);
    buildIndexFile(s, row.table, row.index, row.key);
  }
}

void INDICES(Session& s) {
  for (const IndexRow& row : kShellIndexes) {
    if (!missing(s, row)) continue;
    ventWindow(s, 8, 5, 13, 75, "Creando archivos indice");
    s.t.screen().write(11, 7, row.progress);
    buildIndexFile(s, row.table, row.index, row.key);
  }
  rt::fs::erase(s.t.names(), s.g.zorro);
}

}  // namespace shell
