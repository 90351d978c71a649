// Two terminals on one directory, as two work areas of one process (the tests' harness
// terminals): opens that see each other, record locks, appends, committed changes, erase.
#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

class Terminals : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
  WorkArea one{names}, two{names};
};

TEST_F(Terminals, ExclusiveAndSharedOpensSeeEachOther) {
  struct Case {
    OpenMode first, second;
    bool granted;
  } cases[] = {
      {OpenMode::Shared, OpenMode::Shared, true},
      {OpenMode::Shared, OpenMode::Exclusive, false},
      {OpenMode::Exclusive, OpenMode::Shared, false},
      {OpenMode::Exclusive, OpenMode::Exclusive, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(one.open("VENTAS", c.first));
    EXPECT_EQ(two.open("VENTAS", c.second), c.granted);
    EXPECT_EQ(two.isOpen(), c.granted);
    two.close();
    one.close();
    EXPECT_TRUE(two.open("VENTAS", c.second));  // granted once the first one closed
    two.close();
  }
}

TEST_F(Terminals, RecordLockRefusedThenGranted) {
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(two.open("VENTAS", OpenMode::Shared));
  fill(one, {"001", "002"});
  one.goTo(1);
  ASSERT_TRUE(one.lock());
  two.goTo(1);
  EXPECT_FALSE(two.lock());
  two.goTo(2);
  EXPECT_TRUE(two.lock());
  two.goTo(1);
  one.unlock();
  EXPECT_TRUE(two.lock());
  EXPECT_FALSE(two.isLocked(2));  // locking one record released the other
  one.goTo(2);
  EXPECT_TRUE(one.lock());
}

TEST_F(Terminals, AppendsInterleaveAndCountsStayRight) {
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(two.open("VENTAS", OpenMode::Shared));
  for (int i = 0; i < 50; ++i) {
    WorkArea& w = i % 2 ? two : one;
    ASSERT_TRUE(w.append());
    w.setField("SERIAL", Value::number(i));
    w.unlock();
  }
  EXPECT_EQ(one.recCount(), 50u);
  EXPECT_EQ(two.recCount(), 50u);
  int i = 0;
  for (two.goTop(); !two.eof(); two.skip(1), ++i) EXPECT_EQ(two.field("SERIAL").asNumber(), i);
  EXPECT_EQ(i, 50);
}

TEST_F(Terminals, CommittedChangeIsSeenAtTheNextRead) {
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(two.open("VENTAS", OpenMode::Shared));
  fill(one, {"001", "002", "003"});
  two.goTo(2);
  EXPECT_EQ(two.field("NUMERO").asText(), "002");
  one.goTo(2);
  one.waitLock();
  one.setField("NUMERO", Value::text("NEW"));
  one.commit();
  two.goTop();
  two.skip(1);
  EXPECT_EQ(two.field("NUMERO").asText(), "NEW");
  ASSERT_TRUE(one.append());  // seen by the other's next movement
  one.setField("NUMERO", Value::text("004"));
  one.commit();
  two.goBottom();
  EXPECT_EQ(two.recno(), 4u);
  EXPECT_EQ(two.field("NUMERO").asText(), "004");
}

TEST_F(Terminals, LockReadsTheRecordAfreshSoNoChangeIsLost) {
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(two.open("VENTAS", OpenMode::Shared));
  fill(one, {"001"});
  one.goTop();
  two.goTop();  // both hold BOLIVARES 1.50 in their buffers
  for (WorkArea* w : {&one, &two, &one}) {
    w->waitLock();
    w->setField("BOLIVARES", Value::number(w->field("BOLIVARES").asNumber() + 1, 2));
    w->commit();
    w->unlock();
  }
  one.skip(0);
  EXPECT_EQ(one.field("BOLIVARES").asNumber(), 4.5);
}

TEST_F(Terminals, EraseAndRenameRefusedWhileOpenElsewhere) {
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  EXPECT_FALSE(fs::erase(names, "VENTAS.DBF"));
  EXPECT_FALSE(fs::rename(names, "VENTAS.DBF", "OTRA.DBF"));
  one.close();
  EXPECT_TRUE(fs::erase(names, "VENTAS.DBF"));
  EXPECT_FALSE(fs::exists(names, "VENTAS.DBF"));
}

}  // namespace
}  // namespace rt::testing
