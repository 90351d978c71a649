// Movement in record order: ends, skip, go to, deleted records hidden, filter, locate/continue,
// and the blank record at end of file.
#include <gtest/gtest.h>

#include "runtime/value/error.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

// Each test has five records with serials 1 to 5 and NUMERO "001" to "005", PAGADO true on the
// even ones, unlocked and open in shared mode.
class Movement : public DataDir {
 protected:
  void SetUp() override {
    create("VENTAS.DBF");
    ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
    fill(a, {"001", "002", "003", "004", "005"});
  }
  WorkArea a{names};
};

// End of file is record number recCount + 1, so 6 here. Skipping past the end stays there, and
// skipping back from it lands on the last record.
TEST_F(Movement, TopBottomSkipAndTheEnds) {
  a.goTop();
  EXPECT_EQ(a.recno(), 1u);
  EXPECT_FALSE(a.bof());
  EXPECT_EQ(walk(a), "001 002 003 004 005 ");
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), 6u);
  a.skip(1);  // stays at end of file
  EXPECT_TRUE(a.eof());
  a.skip(-1);
  EXPECT_EQ(a.recno(), 5u);
  a.goBottom();
  EXPECT_EQ(a.recno(), 5u);
  a.skip(-3);
  EXPECT_EQ(a.recno(), 2u);
  a.skip(-5);  // before the first: stays on it with bof
  EXPECT_TRUE(a.bof());
  EXPECT_FALSE(a.eof());
  EXPECT_EQ(a.recno(), 1u);
  a.skip(2);
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_FALSE(a.bof());
  a.skip(10);
  EXPECT_TRUE(a.eof());
}

// goTo past the last record goes to the end-of-file record, number 6. Its fields are blank but
// keep their types, and a numeric one keeps its decimals.
TEST_F(Movement, EveryFieldIsBlankAtEndOfFile) {
  a.goTo(99);
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), 6u);
  EXPECT_EQ(a.field("NUMERO").asText(), "   ");
  EXPECT_TRUE(a.field("SERIAL").isNumber());
  EXPECT_EQ(a.field("SERIAL").asNumber(), 0);
  EXPECT_EQ(a.field("BOLIVARES").decimals(), 2);
  EXPECT_TRUE(a.field("FECHA").isDate());
  EXPECT_TRUE(a.field("FECHA").asDate().empty());
  EXPECT_TRUE(a.field("PAGADO").isLogical());
  EXPECT_FALSE(a.field("PAGADO").asLogical());
  a.setField("NUMERO", Value::text("999"));  // ignored at end of file
  a.goTop();
  EXPECT_EQ(walk(a), "001 002 003 004 005 ");
}

// A deleted record is hidden from goTop, goBottom and skip, but goTo still reaches it, and recall
// makes it visible again.
TEST_F(Movement, DeletedRecordsAreHiddenButReachableByNumber) {
  for (uint32_t r : {1u, 3u, 5u}) {
    a.goTo(r);
    a.waitLock();
    a.markDeleted();
    EXPECT_TRUE(a.deleted());
  }
  a.unlock();
  EXPECT_EQ(a.recCount(), 5u);
  a.goTop();
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_EQ(walk(a), "002 004 ");
  a.goBottom();
  EXPECT_EQ(a.recno(), 4u);
  a.skip(-1);
  EXPECT_EQ(a.recno(), 2u);
  a.skip(-1);
  // Skipping back before the first visible record sets bof and stays on record 2, not on the
  // hidden record 1.
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 2u);
  a.goTo(3);
  EXPECT_FALSE(a.eof());
  EXPECT_TRUE(a.deleted());
  EXPECT_EQ(a.field("NUMERO").asText(), "003");
  a.recall();
  a.goTop();
  EXPECT_EQ(walk(a), "002 003 004 ");
  a.setShowDeleted(true);
  a.goTop();
  EXPECT_EQ(walk(a), "001 002 003 004 005 ");
}

// When no record passes the filter, both ends are set and the area sits on record 6.
TEST_F(Movement, NothingVisibleMeansBothEnds) {
  a.setFilter([] { return false; });
  a.goTop();
  EXPECT_TRUE(a.eof());
  EXPECT_TRUE(a.bof());
  a.goBottom();
  EXPECT_TRUE(a.eof());
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 6u);
}

// The filter hides records 2 and 5. skip(-2) from 4 steps over the hidden 2 and lands on 1.
TEST_F(Movement, FilterHidesRecordsFromEveryMovement) {
  a.setFilter([this] { return a.field("SERIAL").asNumber() != 2 && a.field("SERIAL").asNumber() != 5; });
  a.goTop();
  EXPECT_EQ(walk(a), "001 003 004 ");
  a.goBottom();
  EXPECT_EQ(a.recno(), 4u);
  a.skip(-2);
  EXPECT_EQ(a.recno(), 1u);
  a.clearFilter();
  a.goTop();
  EXPECT_EQ(walk(a), "001 002 003 004 005 ");
}

// locate searches from the top and continueLocate from the record after the current one. A miss
// clears found and leaves end of file.
TEST_F(Movement, LocateAndContinue) {
  auto even = [this] { return a.field("PAGADO").asLogical(); };
  EXPECT_TRUE(a.locate(even));
  EXPECT_TRUE(a.found());
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_TRUE(a.continueLocate());
  EXPECT_EQ(a.recno(), 4u);
  EXPECT_FALSE(a.continueLocate());
  EXPECT_FALSE(a.found());
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.locate([this] { return a.field("NUMERO").asText() == "777"; }));
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), 6u);
}

// An empty table is at both ends at once, on record 1, which is recCount + 1.
TEST_F(Movement, EmptyTable) {
  create("VACIA.DBF");
  WorkArea e{names};
  ASSERT_TRUE(e.open("vacia", OpenMode::Shared));
  EXPECT_TRUE(e.eof());
  EXPECT_TRUE(e.bof());
  EXPECT_EQ(e.recno(), 1u);
  EXPECT_EQ(e.recCount(), 0u);
  e.skip(-1);
  EXPECT_TRUE(e.eof());
  EXPECT_EQ(e.field("NUMERO").asText(), "   ");
}

// another area changes record 3 on disk. a keeps its old buffer until skip(0) rereads the current
// record.
TEST_F(Movement, SkipZeroRereadsTheRecord) {
  WorkArea other{names};
  ASSERT_TRUE(other.open("VENTAS", OpenMode::Shared));
  a.goTo(3);
  other.goTo(3);
  ASSERT_TRUE(other.lock());
  other.setField("NUMERO", Value::text("333"));
  other.unlock();
  EXPECT_EQ(a.field("NUMERO").asText(), "003");  // the buffer read before the change
  a.skip(0);
  EXPECT_EQ(a.field("NUMERO").asText(), "333");
}

// A closed area throws on movement, append and field reads, but its counts read as 0 and eof as
// true.
TEST_F(Movement, ClosedAreaRefusesMovement) {
  WorkArea closed{names};
  EXPECT_THROW(closed.goTop(), Error);
  EXPECT_THROW(closed.append(), Error);
  EXPECT_EQ(closed.fieldCount(), 0);
  EXPECT_EQ(closed.recCount(), 0u);
  EXPECT_TRUE(closed.eof());
  EXPECT_THROW(closed.field(1), Error);
}

}  // namespace
}  // namespace rt::testing
