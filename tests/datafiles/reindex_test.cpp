// "Re-Indizar archivos": every index file erased and the catalogue built again; nothing at all
// changed while another terminal has a table or an index file open.
#include <gtest/gtest.h>

#include "datafiles/reindex.h"
#include "datafiles/indices.h"
#include "fixture.h"
#include "inodes.h"

namespace {

using datafilestest::Fixture;

TEST(Reindex, ErasesEveryIndexFileAndBuildsTheCatalogueAgain) {
  Fixture f;
  f.fillCatalogueTables();
  datafiles::checkIndexesAtStartup(f.s);
  f.write("LOTERIAS.NTX", "damaged");   // a damaged catalogue file is built anew
  f.write("TEMP0001.NTX", "temporary");  // index files outside the catalogue are only erased
  f.write("CAJA_1.NTX", "work table");
  f.erase("NUM_JUGA.NTX");               // one already missing is built like the others
  f.write("CAJA_1.MEM");
  f.s.g.zorro = "CAJA_1.MEM";
  // Every other catalogue file holds a foreign key until it is built again.
  for (const dictionary::IndexEntry& e : dictionary::catalogue()) {
    if (!f.has(e.indexFile()) || std::string(e.index) == "LOTERIAS") continue;
    rt::WorkArea a(f.names);
    ASSERT_TRUE(a.open(e.tableFile(), rt::OpenMode::Exclusive));
    rt::indexorder::NtxOrder::create(a, f.names, e.index, "'X'", rt::expr::Functions::standard());
  }
  datafiles::rebuildAllIndexes(f.s);
  EXPECT_FALSE(f.has("TEMP0001.NTX"));
  EXPECT_FALSE(f.has("CAJA_1.NTX"));
  EXPECT_FALSE(f.has("CAJA_1.MEM"));
  EXPECT_EQ(rt::fs::list(f.names, "*.NTX").size(), 44u);
  EXPECT_EQ(f.checkAllIndexes(), 44);  // each with its own key again
  EXPECT_FALSE(f.s.t.areas().current().isOpen());
  EXPECT_EQ(f.h.text(11, 7, 52), "Creando archivo indice de Guia telefonica por Nombre");
}

// Something another terminal holds open, and the file the message names.
struct Holder {
  const char* name;
  const char* table;   // opened there
  bool exclusive;
  const char* index;   // built and kept open there ("" none)
  const char* named;   // the file named in the message
};

TEST(Reindex, ChangesNothingWhileAnotherTerminalHoldsAFile) {
  const Holder cases[] = {
      {"a catalogue table", "SERIALES", false, "", "SERIALES.DBF"},
      {"an optional table", "TICKELIM", false, "", "TICKELIM.DBF"},
      {"a work table's index file", "CAJA_2", true, "CAJA_2", "CAJA_2.NTX"},
  };
  for (const Holder& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.fillCatalogueTables();
    datafiles::checkIndexesAtStartup(f.s);
    auto other = rt::testing::Harness::sharing(f.h);
    rt::WorkArea& area = other->terminal().areas().current();
    ASSERT_TRUE(area.open(c.table, c.exclusive ? rt::OpenMode::Exclusive : rt::OpenMode::Shared));
    if (*c.index)
      area.addOrder(rt::indexorder::NtxOrder::create(area, other->terminal().names(), c.index, "LOTERIA+TIPO",
                                                     rt::expr::Functions::standard()));
    const auto before = datafilestest::inodes(f.names);
    const auto bytes = datafilestest::contents(f.names);
    datafiles::rebuildAllIndexes(f.s);
    EXPECT_EQ(datafilestest::inodes(f.names), before);
    EXPECT_EQ(datafilestest::contents(f.names), bytes);
    bool named = false;
    for (int row = 10; row <= 15; ++row)
      named = named || f.h.shownRowText(row).find(std::string("El archivo ") + c.named + " est\xa0 en uso en otra caja") !=
                           std::string::npos;
    EXPECT_TRUE(named) << f.h.dump();
    EXPECT_NE(f.h.shownRowText(13).find("No se hizo ning\xa3n cambio"), std::string::npos);
    EXPECT_FALSE(f.s.t.areas().current().isOpen());
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(f.s.t.areas().area(n).isOpen()) << n;
    other->terminal().areas().closeAll();
    f.checkAllIndexes();
  }
}

}  // namespace
