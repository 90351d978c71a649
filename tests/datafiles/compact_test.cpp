// "Compactación de archivos": temporary files erased, TEMPORAL emptied, every table packed with its
// index files built again; nothing changed while another terminal holds a file or has a step under
// way on a table.
#include <gtest/gtest.h>

#include "datafiles/compact.h"
#include "datafiles/indices.h"
#include "fixture.h"
#include "inodes.h"
#include "store/journal.h"

namespace {

using datafilestest::Fixture;
using datafilestest::N;
using datafilestest::T;

// The directory of the tests: every catalogue table with records (the fourth of each deleted),
// its index files, temporary files and tickets waiting in work tables.
void prepare(Fixture& f) {
  f.fillCatalogueTables();
  datafiles::checkIndexesAtStartup(f.s);
  rt::WorkArea a(f.names);
  a.open("PORAL", rt::OpenMode::Shared);
  a.copyStructure("TEMP0001.DBF");
  a.copyStructure("TEMP1000.DBF");
  a.close();
  f.write("TEMP0002.NTX", "temporary index");
  f.write("LISTA001.TXT", "report");
  f.write("LISTA100.TXT", "report");
  for (const char* work : {"TEMPORAL", "CAJA_1"}) {
    f.add(work, {{"LOTERIA", T("ZUL")}, {"NUMERO", T("123")}});
    f.add(work, {{"LOTERIA", T("CAR")}, {"NUMERO", T("456")}}, true);
  }
}

TEST(Compact, ErasesTemporariesEmptiesTemporalAndPacksEveryTable) {
  Fixture f;
  prepare(f);
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);  // as the sales screen leaves it
  const std::vector<rt::Value> lotteries = f.column("LOTERIAS", "LOTERIA");
  f.s.t.screen().write(0, 0, "main screen");
  const std::string screen = f.h.dump();

  datafiles::compactTables(f.s);

  // The patterns want a zero right after the prefix; TEMPORAL.DBF is no temporary file.
  EXPECT_FALSE(f.has("TEMP0001.DBF"));
  EXPECT_FALSE(f.has("TEMP0002.NTX"));
  EXPECT_FALSE(f.has("LISTA001.TXT"));
  EXPECT_TRUE(f.has("TEMP1000.DBF"));
  EXPECT_TRUE(f.has("LISTA100.TXT"));
  EXPECT_TRUE(f.has("TEMPORAL.DBF"));
  EXPECT_EQ(f.count("TEMPORAL"), 0u);
  EXPECT_EQ(f.count("CAJA_1"), 1u);  // packed, not emptied
  for (const std::string& table : dictionary::cataloguedTables()) {
    const uint32_t live = f.count(table, true);
    EXPECT_EQ(f.count(table), live) << table;
  }
  EXPECT_EQ(f.count("SERIALES"), 5u);
  EXPECT_EQ(f.column("LOTERIAS", "LOTERIA").size(), lotteries.size());
  EXPECT_EQ(f.checkAllIndexes(), 44);
  EXPECT_EQ(f.h.dump(), screen);  // the whole screen restored
  for (int n = 1; n <= 60; ++n) EXPECT_FALSE(f.s.t.areas().area(n).isOpen()) << n;
  EXPECT_EQ(f.s.t.areas().defaultMode(), rt::OpenMode::Shared);
}

TEST(Compact, ATableWithoutDeletedRecordsKeepsItsRecordNumbers) {
  Fixture f;
  f.add("GUIA_TEL", {{"NOMBRE", T("ZETA")}, {"TELEFONO", T("555")}});
  f.add("GUIA_TEL", {{"NOMBRE", T("ALFA")}, {"TELEFONO", T("111")}});
  datafiles::checkIndexesAtStartup(f.s);
  f.erase("GUIA_TE2.NTX");
  datafiles::compactTables(f.s);
  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  const std::string pad(36, ' ');
  EXPECT_EQ(f.keys("GUIA_TE1.NTX"), (Keys{{"ALFA" + pad, 2}, {"ZETA" + pad, 1}}));
  EXPECT_TRUE(f.has("GUIA_TE2.NTX"));  // built again with the others
}

TEST(Compact, ChangesNothingWhileAnotherTerminalHoldsAFile) {
  struct Case {
    const char* name;
    const char* table;  // opened at the other terminal
    const char* named;
  };
  const Case cases[] = {
      {"a catalogue table", "GUIA_TEL", "GUIA_TEL.DBF"},
      {"a work table", "CAJA_2", "CAJA_2.DBF"},
      {"a temporary table", "TEMP0001", "TEMP0001.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    prepare(f);
    auto other = rt::testing::Harness::sharing(f.h);
    ASSERT_TRUE(other->terminal().areas().use(c.table, rt::OpenMode::Shared));
    const auto before = datafilestest::contents(f.names);
    const auto ids = datafilestest::inodes(f.names);
    const std::string screen = f.h.dump();
    datafiles::compactTables(f.s);
    EXPECT_EQ(datafilestest::contents(f.names), before);
    EXPECT_EQ(datafilestest::inodes(f.names), ids);
    EXPECT_NE(f.h.shownRowText(12).find(std::string("El archivo ") + c.named + " est\xa0 en uso en otra caja"),
              std::string::npos)
        << f.h.dump();
    EXPECT_EQ(f.h.dump(), screen);
    for (int n = 1; n <= 60; ++n) EXPECT_FALSE(f.s.t.areas().area(n).isOpen()) << n;
  }
}

// A step under way at another terminal (its journal pending, its writer's lock held) on a table
// the compaction packs: nothing is changed and the journal is named.
TEST(Compact, ChangesNothingWhileAStepOfAnotherTerminalIsUnderWay) {
  Fixture f;
  prepare(f);
  store::Journal step(f.names, "CAJA_2.ELI");
  ASSERT_EQ(step.begin("CAJA_2", {"TICKET 1"}, "C SERIALES 1 1:20:31\n", 1), 0);
  const auto before = datafilestest::contents(f.names);
  const auto ids = datafilestest::inodes(f.names);
  datafiles::compactTables(f.s);
  EXPECT_EQ(datafilestest::contents(f.names), before);
  EXPECT_EQ(datafilestest::inodes(f.names), ids);
  EXPECT_NE(f.h.shownRowText(12).find("El archivo CAJA_2.ELI est\xa0 en uso en otra caja"), std::string::npos)
      << f.h.dump();
}

}  // namespace
