// The refusal when the table is held by another process (another sales window's program), not
// only by a second terminal inside this one.
#include <gtest/gtest.h>

#include "datafiles/deletesales.h"
#include "datafiles/reindex.h"
#include "fixture.h"
#include "inodes.h"
#include "tests/support/heldchild.h"

namespace {

using datafilestest::Fixture;

// A child process that opens `table` shared and keeps it open until told to end.
class OtherProgram {
 public:
  OtherProgram(const std::string& dataDir, const char* table)
      : child_([&](const qbtest::HeldChild::Answer& answer) {
          rt::fs::Names names(dataDir);
          rt::WorkArea a(names);
          answer(a.open(table, rt::OpenMode::Shared) ? 'y' : 'n');
        }) {}
  bool opened() const { return child_.answer() == 'y'; }

 private:
  qbtest::HeldChild child_;
};

TEST(OtherProcess, ReindexAndDeletionChangeNothingWhileItHoldsATable) {
  Fixture f;
  f.fillCatalogueTables();
  datafiles::rebuildAllIndexes(f.s);
  OtherProgram other(f.h.dataDir(), "DETASERI");
  ASSERT_TRUE(other.opened());
  const auto before = datafilestest::contents(f.names);
  datafiles::rebuildAllIndexes(f.s);
  EXPECT_FALSE(datafiles::deleteSalesUpTo(f.s, rt::Date::fromYmd(2030, 1, 1)));
  EXPECT_EQ(datafilestest::contents(f.names), before);
  EXPECT_NE(f.h.shownRowText(12).find("El archivo DETASERI.DBF est\xa0 en uso en otra caja"), std::string::npos)
      << f.h.dump();
}

}  // namespace
