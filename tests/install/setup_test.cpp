// Creating a data directory: every table with exactly its layout, the work tables of the
// terminals, refusal of a directory that holds tables, and a failure that leaves nothing behind.
#include "install/setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "dictionary/tables.h"
#include "install/seed.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::listNames;
using testsupport::readRecords;
using testsupport::TempDir;

// This day is given to setup as today and is then expected as the last-update date in every table
// header.
const rt::Date kDay = rt::Date::fromYmd(2026, 3, 14);

SetupOptions options(std::vector<std::string> terminals = {"1", "2", "3"}) {
  SetupOptions o;
  o.terminals = std::move(terminals);
  o.today = kDay;
  return o;
}

// The file name and layout of every table a new directory must hold.
std::vector<std::pair<std::string, const rt::dbf::Layout*>> expectedTables(
    const std::vector<std::string>& terminals) {
  // This is every dictionary table except those of Diskette kind, plus one work table per terminal
  // id and TEMPORAL.DBF. The work tables all share the work-table layout.
  std::vector<std::pair<std::string, const rt::dbf::Layout*>> out;
  for (const dictionary::TableDef& t : dictionary::tables()) {
    if (t.kind != dictionary::Kind::Diskette) out.push_back({t.file, &t.layout});
  }
  for (const auto& id : terminals) out.push_back({dictionary::workTableFile(id), &dictionary::workTableLayout()});
  out.push_back({"TEMPORAL.DBF", &dictionary::workTableLayout()});
  return out;
}

TEST(Setup, CreatesEveryTableWithExactlyItsLayout) {
  TempDir tmp;
  const std::string dir = tmp / "data";
  SetupResult r = createDataDirectory(dir, options());
  ASSERT_TRUE(r.ok) << r.message;

  auto expected = expectedTables({"1", "2", "3"});
  std::vector<std::string> names;
  // Each table is reopened and compared with the dictionary field by field, in order: name, type,
  // length and decimals.
  for (const auto& [file, layout] : expected) {
    SCOPED_TRACE(file);
    names.push_back(file);
    auto table = rt::dbf::Table::open(dir + "/" + file, rt::dbf::Access::Shared);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->fields().size(), layout->size());
    for (size_t i = 0; i < layout->size(); ++i) {
      const auto& got = table->fields()[i];
      const auto& want = (*layout)[i];
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.type, want.type) << want.name;
      EXPECT_EQ(got.length, want.length) << want.name;
      EXPECT_EQ(got.decimals, want.decimals) << want.name;
    }
    EXPECT_EQ(table->header().lastUpdate, kDay);
  }
  // The expected names are sorted because listNames is compared against a sorted list, both here
  // and in the refusal test.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listNames(dir), names) << "nothing else, no staging folder left";
  // r.files must hold one entry per table created.
  EXPECT_EQ(r.files.size(), expected.size());
}

// The tables the program opens without testing that they exist: every one must be there.
TEST(Setup, ProvidesTheTablesTheProgramOpensWithoutTesting) {
  TempDir tmp;
  ASSERT_TRUE(createDataDirectory(tmp.path(), options()).ok);
  const char* required[] = {
      "LOTERIAS.DBF", "TIPOLOTE.DBF", "SERIALES.DBF", "DETASERI.DBF", "NGANADOR.DBF",
      "GANADORE.DBF", "FERIADOS.DBF", "TODO_POR.DBF", "BS_NUMER.DBF", "NUM_JUGA.DBF",
      "DESC_NUM.DBF", "MTOTALES.DBF", "ORD_TICK.DBF", "TOTALCAJ.DBF", "GUIA_TEL.DBF",
      "AGENCIA.DBF",  "R_PARAM.DBF",  "USUARIOS.DBF", "ACCIONES.DBF", "AYUDA.DBF",
      "ILISTAS.DBF",  "GRUPOS.DBF",   "BLOQUEO.DBF",  "TOTALES.DBF",  "TICKELIM.DBF",
      "NUM_ELIM.DBF", "LISTDISC.DBF", "TICKDEVO.DBF", "LISTA3.DBF",   "PORAL.DBF",
      "ENGLOBE.AT",   "PLUVESKA.DBF", "COMISION.DBF", "LOTERIA.CLR",  "IMPRESOR.DBF",
      "TELEFONO.DBF", "TAB_RENG.DBF", "INGR_GAS.DBF", "TEMPORAL.DBF", "CAJA_1.DBF",
      "CAJA_2.DBF",   "CAJA_3.DBF",   "TAB_VEND.DBF",
  };
  for (const char* f : required) {
    EXPECT_TRUE(std::filesystem::exists(tmp / f)) << f;
  }
  // ENGVEN.DBF is of Diskette kind, so a new directory must not hold it.
  EXPECT_FALSE(std::filesystem::exists(tmp / "ENGVEN.DBF")) << "ENGVEN lives on the diskette";
}

TEST(Setup, NamedTerminalsGetTheirWorkTables) {
  TempDir tmp;
  // "a1" gives CAJA_A1.DBF, so the id is upper-cased in the file name. The default CAJA_1.DBF must
  // not be made when it is not asked for.
  SetupResult r = createDataDirectory(tmp.path(), options({"7", "a1", "123"}));
  ASSERT_TRUE(r.ok) << r.message;
  for (const char* f : {"CAJA_7.DBF", "CAJA_A1.DBF", "CAJA_123.DBF", "TEMPORAL.DBF"}) {
    EXPECT_TRUE(std::filesystem::exists(tmp / f)) << f;
    EXPECT_TRUE(readRecords(tmp / f).empty()) << f;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp / "CAJA_1.DBF"));
}

TEST(Setup, TablesWithoutSeedRecordsAreEmpty) {
  TempDir tmp;
  ASSERT_TRUE(createDataDirectory(tmp.path(), options()).ok);
  for (const dictionary::TableDef& t : dictionary::tables()) {
    if (t.kind == dictionary::Kind::Diskette) continue;
    const size_t n = readRecords(tmp / t.file).size();
    size_t seeded = 0;  // the users, the agency, the colour sets and the help lines
    // This counts the seed records for the table. Every table must hold exactly that many rows, so
    // a table with no seed records is empty.
    for (const SeedRecord& r : seedRecords()) seeded += r.file == t.file ? 1 : 0;
    EXPECT_EQ(n, seeded) << t.file;
  }
}

TEST(Setup, CreatesMissingParentDirectories) {
  TempDir tmp;
  const std::string dir = tmp / "a/b/c";
  ASSERT_TRUE(createDataDirectory(dir, options()).ok);
  EXPECT_TRUE(std::filesystem::exists(dir + "/LOTERIAS.DBF"));
}

TEST(Setup, AcceptsADirectoryHoldingOnlyOtherFiles) {
  TempDir tmp;
  std::ofstream(tmp / "README.TXT") << "x";
  // An index file and a password file are not tables, so they do not block setup.
  std::ofstream(tmp / "LOTERIAS.NTX") << "stale index";
  std::ofstream(tmp / "GERENTE.PAS") << "x";
  ASSERT_TRUE(createDataDirectory(tmp.path(), options()).ok);
  EXPECT_TRUE(std::filesystem::exists(tmp / "LOTERIAS.DBF"));
}

// A directory that holds any table is refused and left exactly as it was.
TEST(Setup, RefusesADirectoryThatHoldsTables) {
  // Refusal ignores case and covers any .DBF, .CLR or .AT name, including names outside the
  // dictionary such as Other.Dbf and CAJA_9.DBF.
  const char* present[] = {"LOTERIAS.DBF", "loterias.dbf", "Other.Dbf", "CAJA_9.DBF",
                           "LOTERIA.CLR",  "loteria.clr",  "ENGLOBE.AT", "englobe.at"};
  for (const char* name : present) {
    SCOPED_TRACE(name);
    TempDir tmp;
    std::ofstream(tmp / name) << "keep me";
    std::ofstream(tmp / "NOTES.TXT") << "notes";
    SetupResult r = createDataDirectory(tmp.path(), options());
    EXPECT_FALSE(r.ok);
    // The message must name the table it found, and the directory's listing and that file's
    // content must stay unchanged.
    EXPECT_NE(r.message.find("ya tiene tablas"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(name), std::string::npos) << r.message;
    std::vector<std::string> expected{name, "NOTES.TXT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listNames(tmp.path()), expected);
    std::ifstream in(tmp / name);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");
  }
}

TEST(Setup, RunTwiceTheSecondRunIsRefusedAndChangesNothing) {
  TempDir tmp;
  ASSERT_TRUE(createDataDirectory(tmp.path(), options()).ok);
  const auto before = listNames(tmp.path());
  auto size = std::filesystem::file_size(tmp / "USUARIOS.DBF");
  // A second run with another terminal list is still refused. USUARIOS.DBF keeps its size and its
  // four seeded users.
  SetupResult again = createDataDirectory(tmp.path(), options({"4"}));
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(listNames(tmp.path()), before);
  EXPECT_EQ(std::filesystem::file_size(tmp / "USUARIOS.DBF"), size);
  EXPECT_EQ(readRecords(tmp / "USUARIOS.DBF").size(), 4u);
}

TEST(Setup, RefusesAPathThatIsAFile) {
  TempDir tmp;
  std::ofstream(tmp / "plain") << "x";
  SetupResult r = createDataDirectory(tmp / "plain", options());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("no es un directorio"), std::string::npos) << r.message;
}

// Bad ids never reach the file system: no directory is created and no file named.
TEST(Setup, RefusesBadTerminalIdsBeforeTouchingAnything) {
  // Each list is refused: no ids, an empty id, a path, an id longer than three characters,
  // duplicates (including ids that differ only in case), a blank inside an id, and a trailing
  // slash.
  const std::vector<std::vector<std::string>> bad = {
      {}, {""}, {"1", "../x"}, {"1234"}, {"1", "1"}, {"a", "A"}, {"x y"}, {"1/"}};
  for (const auto& ids : bad) {
    TempDir tmp;
    const std::string dir = tmp / "data";
    SetupResult r = createDataDirectory(dir, options(ids));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_FALSE(std::filesystem::exists(dir));
  }
}

// A failure half-way (here: the working folder's name is taken) removes whatever was made.
TEST(Setup, AFailureLeavesNoTableBehind) {
  TempDir tmp;
  const std::string dir = tmp / "data";
  // The test runs in the same process as setup, so getpid() gives the number that setup's own
  // working folder name would use, and that name is already taken.
  std::filesystem::create_directories(dir + "/.quimbara-setup-" + std::to_string(::getpid()));
  SetupResult r = createDataDirectory(dir, options());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("no se instal\xa2 nada"), std::string::npos) << r.message;
  // Whatever does remain in the directory must not be a table file.
  for (const auto& name : listNames(dir)) EXPECT_FALSE(isTableFileName(name)) << name;
}

TEST(Setup, TableFileNames) {
  struct Case { const char* name; bool table; };
  // A table name ends in .DBF, .CLR or .AT, in any case. ".DBF" alone counts, but "DBF" with no
  // dot and a name that only contains .DBF in the middle do not.
  const Case cases[] = {
      {"X.DBF", true},        {"x.dbf", true},       {"LOTERIA.CLR", true}, {"Loteria.Clr", true},
      {"ENGLOBE.AT", true},   {"LOTERIAS.NTX", false}, {"DBF", false},     {"LOTERIA.PAS", false},
      {"IMPRESOR.DAT", false}, {"X.DBF.BAK", false}, {".DBF", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isTableFileName(c.name), c.table) << c.name;
}

TEST(Setup, TerminalLists) {
  struct Case { const char* list; std::vector<std::string> ids; };
  const Case good[] = {{"1,2,3", {"1", "2", "3"}}, {"7", {"7"}}, {"A1,b2,999", {"A1", "b2", "999"}}};
  for (const Case& c : good) {
    std::string error;
    auto ids = parseTerminalList(c.list, error);
    ASSERT_TRUE(ids) << c.list << ": " << error;
    EXPECT_EQ(*ids, c.ids);
  }
  // Each list is refused with an error text: an empty list, empty items, a trailing comma, a blank
  // after a comma, another separator, a five-character id, a duplicate and a path.
  for (const char* list : {"", ",", "1,,2", "1,", "1, 2", "1;2", "12345", "1,1", "../a"}) {
    std::string error;
    EXPECT_FALSE(parseTerminalList(list, error)) << list;
    EXPECT_FALSE(error.empty()) << list;
  }
  // An id whose files are other files of the agency: the message names the file it meets.
  const struct { const char* list; const char* met; } clashes[] = {
      {"1,2,3,PAS", "LOTERIA.PAS"}, {"clr", "LOTERIA.CLR"}, {"1,DBF", "IMPRESOR.DBF"}, {"MON,2", "CAJA_MON.MEM"}};
  for (const auto& c : clashes) {
    std::string error;
    EXPECT_FALSE(parseTerminalList(c.list, error)) << c.list;
    EXPECT_NE(error.find(c.met), std::string::npos) << c.list << ": " << error;
  }
}

}  // namespace
}  // namespace install
