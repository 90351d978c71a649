// Creating a new data directory (refusal checks, staging, tables and seed records, and the move
// into place that either completes or leaves nothing behind), and adding terminals to one.
#include "install/setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>

#include "dictionary/tables.h"
#include "install/seed.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/filesystem.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"

namespace install {
namespace {

namespace stdfs = std::filesystem;

// A name as it may be shown in a message: bytes outside printable ASCII become "?".
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

// The table whose presence makes a directory a data directory of the program.
constexpr const char* kAgencyTable = "AGENCIA.DBF";

struct PlannedTable {
  std::string file;
  const rt::dbf::Layout* layout;
};

// Every table the directory receives: the schema's tables of the data directory and templates,
// then the ticket work tables of the terminals and of a terminal without an id.
std::vector<PlannedTable> plan(const std::vector<std::string>& terminals) {
  std::vector<PlannedTable> out;
  for (const dictionary::TableDef& def : dictionary::tables()) {
    if (def.kind == dictionary::Kind::Data || def.kind == dictionary::Kind::Template) out.push_back({def.file, &def.layout});
  }
  for (const std::string& id : terminals) {
    out.push_back({dictionary::workTableFile(rt::upper(id)), &dictionary::workTableLayout()});
  }
  out.push_back({dictionary::workTableFile(""), &dictionary::workTableLayout()});
  return out;
}

// Appends `records` to the table `file` of the directory `names` leads to, through a work area;
// the fields a record does not name stay blank. rt::Error on failure.
void appendRecords(const rt::fs::Names& names, const std::string& file,
                   const std::vector<const SeedRecord*>& records, rt::Date today) {
  rt::WorkArea area(names);
  area.setToday(today);
  if (!area.open(file, rt::OpenMode::Exclusive)) throw rt::Error("La tabla nueva est\xa0 en uso", file);
  for (const SeedRecord* rec : records) {
    if (!area.append()) throw rt::Error("No se pudo agregar un registro", file);
    for (const auto& [name, value] : rec->values) area.setField(name, value);
    area.commit();
  }
  area.close();
}

// Creates every planned table, empty, inside `staging`. rt::Error on failure.
void createTables(const stdfs::path& staging, const std::vector<PlannedTable>& planned, rt::Date today) {
  for (const PlannedTable& t : planned) {
    rt::dbf::createTable((staging / t.file).string(), *t.layout, today);
  }
}

// Builds every planned table, with its seed records, inside `staging`. rt::Error on failure.
void buildTables(const stdfs::path& staging, const std::vector<PlannedTable>& planned,
                 rt::Date today) {
  createTables(staging, planned, today);
  const rt::fs::Names names(staging.string());
  std::map<std::string, std::vector<const SeedRecord*>> byFile;
  static const std::vector<SeedRecord> seeds = seedRecords();
  for (const SeedRecord& rec : seeds) byFile[rec.file].push_back(&rec);
  for (const auto& [file, records] : byFile) {
    appendRecords(names, file, records, today);
  }
}

// Puts `from` at `to` only when `to` does not exist. False (errno set) otherwise. The check first
// serves file systems without hard links, where the move is a plain rename (no other writer is
// expected here).
bool moveNoReplace(const stdfs::path& from, const stdfs::path& to) {
  std::error_code ec;
  if (stdfs::exists(to, ec) || ec) {
    errno = EEXIST;
    return false;
  }
  return rt::fs::localDisk().moveFile(from.string(), to.string());
}

// Forces a file (or, with O_DIRECTORY, a directory's entries) to disk; best effort.
void syncPath(const stdfs::path& path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Builds `planned` in a staging folder inside `root` (through `build`) and links each table into
// `root`, never over an existing file. On failure every file placed and the staging folder are
// removed and the reason returned; nullopt when every table is in place.
std::optional<std::string> stageAndPlace(const stdfs::path& root, const std::string& dir,
                                         const std::vector<PlannedTable>& planned,
                                         const std::function<void(const stdfs::path&)>& build) {
  const stdfs::path staging = root / (".quimbara-setup-" + std::to_string(::getpid()));
  std::error_code ec;
  auto undo = [&](const std::string& why) {
    std::error_code ignore;
    stdfs::remove_all(staging, ignore);
    return why;
  };
  if (!stdfs::create_directory(staging, ec) || ec) {
    return undo("no se puede crear una carpeta de trabajo en " + dir + ": " + (ec ? ec.message() : "ya existe"));
  }
  try {
    build(staging);
  } catch (const std::exception& e) {
    return undo(std::string("no se pueden crear las tablas: ") + e.what());
  }
  for (const PlannedTable& t : planned) syncPath(staging / t.file, 0);
  std::vector<stdfs::path> placed;
  for (const PlannedTable& t : planned) {
    const stdfs::path target = root / t.file;
    if (!moveNoReplace(staging / t.file, target)) {
      const std::string why = std::strerror(errno);
      for (const stdfs::path& p : placed) rt::fs::localDisk().unlinkFile(p.string());
      return undo("no se puede colocar " + t.file + " en " + dir + ": " + why);
    }
    placed.push_back(target);
  }
  stdfs::remove_all(staging, ec);
  syncPath(root, O_DIRECTORY);
  return std::nullopt;
}

SetupResult refuse(const std::string& message) {
  SetupResult r;
  r.message = message;
  return r;
}

}  // namespace

bool checkTerminalIds(const std::vector<std::string>& ids, std::string& error) {
  if (ids.empty()) {
    error = "no se dio ninguna caja";
    return false;
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    if (const auto clash = dictionary::terminalIdClash(ids[i])) {
      error = "caja no v\xa0lida \"" + printable(ids[i]) + "\": " + *clash;
      return false;
    }
    if (!dictionary::validTerminalId(ids[i])) {
      error = "caja no v\xa0lida \"" + printable(ids[i]) + "\": una caja es de 1 a " +
              std::to_string(dictionary::kTerminalIdWidth) + " letras o d\xa1gitos";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (rt::upper(ids[j]) == rt::upper(ids[i])) {
        error = "la caja \"" + printable(ids[i]) + "\" est\xa0 dos veces";
        return false;
      }
    }
  }
  return true;
}

std::optional<std::vector<std::string>> parseTerminalList(const std::string& list,
                                                          std::string& error) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    ids.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (!checkTerminalIds(ids, error)) return std::nullopt;
  return ids;
}

bool isTableFileName(const std::string& name) {
  const std::string up = rt::upper(name);
  if (up.size() >= 4 && up.compare(up.size() - 4, 4, ".DBF") == 0) return true;
  return dictionary::findTable(up) != nullptr;
}

namespace {

// The name of a table file in the directory `root`, if it holds one (isTableFileName).
std::optional<std::string> firstTableFile(const stdfs::path& root, std::error_code& ec) {
  for (const auto& entry : stdfs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (isTableFileName(name)) return name;
  }
  return std::nullopt;
}

SetupResult create(const std::string& dir, const SetupOptions& options) {
  // The terminal ids name files: check them before anything is touched.
  std::string error;
  if (!checkTerminalIds(options.terminals, error)) return refuse(error);

  const stdfs::path root(dir);
  std::error_code ec;
  bool madeRoot = false;
  if (stdfs::exists(root, ec)) {
    if (!stdfs::is_directory(root, ec)) return refuse(dir + " existe y no es un directorio");
    const std::optional<std::string> table = firstTableFile(root, ec);
    if (ec) return refuse("no se puede leer " + dir + ": " + ec.message());
    if (table) return refuse(dir + " ya tiene tablas (" + printable(*table) + "); no se cambi\xa2 nada");
  } else {
    if (ec) return refuse("no se puede llegar a " + dir + ": " + ec.message());
    if (!stdfs::create_directories(root, ec) || ec) {
      return refuse("no se puede crear " + dir + ": " + (ec ? ec.message() : "error desconocido"));
    }
    madeRoot = true;
  }

  const std::vector<PlannedTable> planned = plan(options.terminals);
  auto build = [&](const stdfs::path& staging) { buildTables(staging, planned, options.today); };
  if (std::optional<std::string> failure = stageAndPlace(root, dir, planned, build)) {
    std::error_code ignore;
    if (madeRoot) stdfs::remove(root, ignore);  // only when still empty
    return refuse(*failure + "; no se instal\xa2 nada");
  }

  SetupResult r;
  r.ok = true;
  for (const PlannedTable& t : planned) r.files.push_back(t.file);
  r.message = "se crearon " + std::to_string(planned.size()) + " tablas en " + dir;
  return r;
}

SetupResult add(const std::string& dir, const SetupOptions& options) {
  std::string error;
  if (!checkTerminalIds(options.terminals, error)) return refuse(error);
  std::error_code ec;
  if (!stdfs::is_directory(dir, ec)) return refuse(dir + " no es un directorio; no se cambi\xa2 nada");
  const rt::fs::Names names(dir);
  if (!names.find(kAgencyTable)) {
    return refuse(dir + " no es un directorio de datos de Quimbara: falta " + kAgencyTable +
                  "; no se cambi\xa2 nada. Cree uno con: quimbara-setup DIR");
  }
  std::vector<PlannedTable> missing;
  std::vector<std::string> present;
  for (const std::string& id : options.terminals) {
    const std::string file = dictionary::workTableFile(rt::upper(id));
    if (names.find(file)) {
      present.push_back(file);
    } else {
      missing.push_back({file, &dictionary::workTableLayout()});
    }
  }
  SetupResult r;
  r.ok = true;
  auto list = [](const std::vector<std::string>& files) {
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
    return out;
  };
  const std::string already = present.empty() ? "" : "; ya estaban: " + list(present);
  if (missing.empty()) {
    r.message = "no se agreg\xa2 nada a " + dir + already;
    return r;
  }
  auto build = [&](const stdfs::path& staging) { createTables(staging, missing, options.today); };
  if (std::optional<std::string> failure = stageAndPlace(stdfs::path(dir), dir, missing, build)) {
    return refuse(*failure + "; no se cambi\xa2 nada");
  }
  for (const PlannedTable& t : missing) r.files.push_back(t.file);
  r.message = "se agregaron a " + dir + " las tablas de trabajo " + list(r.files) + already;
  return r;
}

}  // namespace

bool holdsTables(const std::string& dir) {
  std::error_code ec;
  if (!stdfs::is_directory(dir, ec)) return false;
  return firstTableFile(stdfs::path(dir), ec).has_value();
}

SetupResult addTerminals(const std::string& dir, const SetupOptions& options) {
  try {
    return add(dir, options);
  } catch (const std::exception& e) {
    return refuse(std::string("no se pudieron agregar las tablas de trabajo: ") + e.what());
  }
}

SetupResult createDataDirectory(const std::string& dir, const SetupOptions& options) {
  try {
    return create(dir, options);
  } catch (const std::exception& e) {
    return refuse(std::string("no se puede crear el directorio de datos: ") + e.what());
  }
}

}  // namespace install
