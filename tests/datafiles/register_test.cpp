// The data-file jobs reach the program through the registry, and a table that is no table stops a
// job before it changes anything.
#include <gtest/gtest.h>

#include "datafiles/compact.h"
#include "datafiles/register.h"
#include "fixture.h"
#include "inodes.h"
#include "runtime/errors/program_exit.h"

namespace {

using datafilestest::Fixture;

TEST(Register, IndexCheckByNameAndTheThreeMaintenanceItems) {
  Fixture f;
  datafiles::registerDataFiles(f.s.reg);
  EXPECT_TRUE(f.s.reg.runProcedure(f.s, "INDICES"));
  EXPECT_TRUE(f.has("LOTERIAS.NTX"));
  for (int code : {41, 42, 44}) EXPECT_EQ(f.s.reg.screens.count(code), 1u) << code;
  EXPECT_EQ(f.s.reg.screens.count(43), 0u);
  f.erase("HORA.NTX");
  EXPECT_TRUE(f.s.reg.runScreen(f.s, 42));  // re-indexing asks nothing
  EXPECT_TRUE(f.has("HORA.NTX"));
}

TEST(Register, AFileThatIsNoTableStopsCompactionBeforeAnyChange) {
  Fixture f;
  f.write("TEMP0001.TXT", "temporary");
  f.write("JUNK.DBF", "this is not a table");
  const auto before = datafilestest::contents(f.names);
  f.h.press('S');  // " Salir " in the error box: nothing can be done with it
  EXPECT_THROW(datafiles::compactTables(f.s), rt::ProgramExit);
  EXPECT_EQ(datafilestest::contents(f.names), before);
}

}  // namespace
