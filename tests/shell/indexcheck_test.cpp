// Missing index files built at start-up: the two the login needs, under start-up's own window,
// and those of the index check, which also erases the power-off marker.
#include <gtest/gtest.h>

#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "startupfixture.h"

namespace {

using startuptest::StartupFixture;

TEST(IndexCheck, StartupBuildsUserAndLogIndexesUnderItsWindow) {
  StartupFixture f;
  shell::buildStartupIndexes(f.s);
  EXPECT_TRUE(f.has("USUARIOS.NTX"));
  EXPECT_TRUE(f.has("ACCIONES.NTX"));
  EXPECT_FALSE(f.has("LOTERIAS.NTX"));
  // The window of the last file built stays on the screen.
  EXPECT_EQ(f.h.text(11, 17, 42), "Creando archivo indice de acciones del d\xa1" "a");
  EXPECT_NE(f.h.rowText(8).find("Creando archivos indice"), std::string::npos) << f.h.dump();
  EXPECT_FALSE(f.s.t.areas().current().isOpen());
  // The user types are found through the new index.
  ASSERT_TRUE(shell::useIndexed(f.s, "USUARIOS", {"USUARIOS"}));
  EXPECT_TRUE(f.s.t.areas().current().seek(rt::Value::text("SUPERVISOR")));
  f.s.t.areas().closeAll();
}

TEST(IndexCheck, StartupIndexesAreNotBuiltWithoutTheirTables) {
  StartupFixture f;
  f.erase("USUARIOS.DBF");
  f.erase("ACCIONES.DBF");
  const std::string before = f.h.dump();
  shell::buildStartupIndexes(f.s);
  EXPECT_FALSE(f.has("USUARIOS.NTX"));
  EXPECT_FALSE(f.has("ACCIONES.NTX"));
  EXPECT_EQ(f.h.dump(), before);  // no window
}

TEST(IndexCheck, BuildsWhatIsMissingAndErasesTheMarker) {
  StartupFixture f;
  f.s.g.zorro = "CAJA_1.MEM";
  f.writeFile("CAJA_1.MEM", "");
  shell::buildIndexFile(f.s, "LOTERIAS", "LOTERIAS", "LOTERIA");
  shell::buildOwnIndexes(f.s);
  for (const char* file : {"LOTERIAS.NTX", "NGANADOR.NTX", "USUARIOS.NTX", "ACCIONES.NTX"}) EXPECT_TRUE(f.has(file)) << file;
  EXPECT_FALSE(f.has("CAJA_1.MEM"));
  EXPECT_EQ(f.h.text(11, 7, 42), "Creando archivo indice de acciones del d\xa1" "a");
  // The results panel's seek key: the date as dd/mm/yyyy and the list number.
  ASSERT_TRUE(shell::useIndexed(f.s, "NGANADOR", {"NGANADOR"}));
  EXPECT_EQ(f.s.t.areas().current().orderCount(), 1u);
  f.s.t.areas().closeAll();
}

TEST(IndexCheck, NothingMissingDrawsNothing) {
  StartupFixture f;
  shell::buildOwnIndexes(f.s);
  f.s.t.screen().clearAll();
  const std::string before = f.h.dump();
  f.writeFile("CAJA_MON.MEM", "");
  shell::buildOwnIndexes(f.s);
  EXPECT_EQ(f.h.dump(), before);
  EXPECT_FALSE(f.has("CAJA_MON.MEM"));
}

}  // namespace
