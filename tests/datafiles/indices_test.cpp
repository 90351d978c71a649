// The index check of every start-up: only missing files, and files that hold no index of their
// catalogue key, are built, each under its window; the
// optional rows only beside their tables; a table held by another terminal is reported and left
// for the next start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include "datafiles/indices.h"
#include "dictionary/catalogue.h"
#include "fixture.h"
#include "inodes.h"

namespace {

using datafilestest::Fixture;

TEST(Indices, BuildsEveryRowWhoseTableExistsAndErasesTheMarker) {
  Fixture f;
  f.write("CAJA_MON.MEM");
  datafiles::checkIndexesAtStartup(f.s);
  int built = 0;
  for (const dictionary::IndexEntry& e : dictionary::catalogue()) {
    const bool expected = e.always || f.has(e.tableFile());
    EXPECT_EQ(f.has(e.indexFile()), expected) << e.index;
    built += expected;
  }
  EXPECT_EQ(built, 41);  // the installation has no ARTICULO and no VENT_ART (three rows)
  EXPECT_EQ(f.checkAllIndexes(), 41);
  EXPECT_FALSE(f.has("CAJA_MON.MEM"));
}

TEST(Indices, WithSomeFilesMissingBuildsExactlyThose) {
  Fixture f;
  f.fillCatalogueTables();
  datafiles::checkIndexesAtStartup(f.s);
  f.write("LOTERIAS.NTX", "not an index");  // a file that is no index is built again
  // Another table's index under the file's name: built again with its own key.
  std::filesystem::copy_file(*f.names.find("BS_NUME2.NTX"), *f.names.find("NUM_JUGA.NTX"),
                             std::filesystem::copy_options::overwrite_existing);
  for (const char* file : {"HORA.NTX", "TOTALES.NTX", "MTOTALE2.NTX", "GUIA_TE2.NTX"}) f.erase(file);
  const auto before = datafilestest::inodes(f.names, "*.NTX");
  datafiles::checkIndexesAtStartup(f.s);
  const auto after = datafilestest::inodes(f.names, "*.NTX");
  std::vector<std::string> rebuilt;
  for (const auto& [name, ino] : after)
    if (!before.count(name) || before.at(name) != ino) rebuilt.push_back(name);
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"GUIA_TE2.NTX", "HORA.NTX", "LOTERIAS.NTX", "MTOTALE2.NTX",
                                                "NUM_JUGA.NTX", "TOTALES.NTX"}));
  for (const char* index : {"HORA", "TOTALES", "MTOTALE2", "GUIA_TE2", "LOTERIAS", "NUM_JUGA"}) {
    for (const dictionary::IndexEntry& e : dictionary::catalogue()) {
      if (std::string(e.index) == index) f.checkIndex(e);
    }
  }
}

TEST(Indices, NothingMissingDrawsAndOpensNothing) {
  Fixture f;
  datafiles::checkIndexesAtStartup(f.s);
  f.s.t.screen().clearAll();
  const std::string screen = f.h.dump();
  f.write("CAJA_MON.MEM");
  f.s.g.zorro = "CAJA_MON.MEM";
  datafiles::checkIndexesAtStartup(f.s);
  EXPECT_EQ(f.h.dump(), screen);
  EXPECT_FALSE(f.has("CAJA_MON.MEM"));
  EXPECT_FALSE(f.s.t.areas().current().isOpen());
}

// One row at a time: which table is present decides, and the window shows the row's text.
struct RowCase {
  const char* name;
  const char* eraseTable;  // a table file removed first ("" none)
  const char* eraseIndex;  // the index file removed
  bool built;
  const char* title;  // the window title shown (row 8), "" when no window
  int titleCol;
  const char* text;   // the line at row 11, column 7
};

TEST(Indices, RowsAreBuiltAsTheCatalogueSays) {
  const RowCase cases[] = {
      {"optional table absent", "TOTALES.DBF", "TOTALES.NTX", false, "", 0, ""},
      {"optional table present", "", "TOTALES.NTX", true, "Creando archivos indice", 29,
       "Creando archivo indice de ventas totales"},
      {"always row with its file but no table", "FERIADOS.DBF", "", false, "", 0, ""},
      {"reception totals", "", "MTOTALE2.NTX", true, "Creando archivos indice de RECEPCION de Suc.", 19,
       "Creando archivo indice de Totales por Vendedor/Agencia 2"},
      {"shared text", "", "GUIA_TE2.NTX", true, "Creando archivos indice", 29,
       "Creando archivo indice de Guia telefonica por Nombre"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    datafiles::checkIndexesAtStartup(f.s);
    if (*c.eraseTable) f.erase(c.eraseTable);
    if (*c.eraseIndex) f.erase(c.eraseIndex);
    f.s.t.screen().clearAll();
    const std::string blank = f.h.dump();
    datafiles::checkIndexesAtStartup(f.s);
    if (*c.eraseIndex) {
      EXPECT_EQ(f.has(c.eraseIndex), c.built);
    }
    if (!c.built) {
      EXPECT_EQ(f.h.dump(), blank);
      continue;
    }
    const std::string title = c.title;
    EXPECT_EQ(f.h.text(8, c.titleCol, static_cast<int>(title.size())), title) << f.h.dump();
    EXPECT_EQ(f.h.text(11, 7, static_cast<int>(std::string(c.text).size())), c.text);
  }
}

TEST(Indices, ATableOpenAtAnotherTerminalIsNamedAndLeftForTheNextStart) {
  Fixture f;
  datafiles::checkIndexesAtStartup(f.s);
  f.erase("NGANADO2.NTX");
  f.erase("NGANADO4.NTX");
  f.erase("TODO_POR.NTX");
  auto other = rt::testing::Harness::sharing(f.h);
  ASSERT_TRUE(other->terminal().areas().use("NGANADOR", rt::OpenMode::Shared));
  datafiles::checkIndexesAtStartup(f.s);
  EXPECT_FALSE(f.has("NGANADO2.NTX"));
  EXPECT_FALSE(f.has("NGANADO4.NTX"));
  EXPECT_TRUE(f.has("TODO_POR.NTX"));  // the rows after it go on
  bool named = false;
  // The message stood on the screen while it waited.
  for (int row = 10; row <= 15; ++row)
    named = named || f.h.shownRowText(row).find("El archivo NGANADOR.DBF est\xa0 en uso en otra caja") != std::string::npos;
  EXPECT_TRUE(named) << f.h.dump();
  // Named once for its two files.
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{700, 0}, {1200, 0}}));
  EXPECT_FALSE(f.s.t.areas().current().isOpen());
  other->terminal().areas().closeAll();
  datafiles::checkIndexesAtStartup(f.s);  // the next start-up builds it
  EXPECT_TRUE(f.has("NGANADO2.NTX"));
  EXPECT_TRUE(f.has("NGANADO4.NTX"));
}

}  // namespace
