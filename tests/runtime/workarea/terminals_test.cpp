// Two terminals on one directory, as two work areas of one process (the tests' harness
// terminals): opens that see each other, record locks, appends, committed changes, erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// Records locked together (lock() on the first, addLock() on the others) are each written as the
// area leaves them and let go together by unlock(); a record another terminal holds in between, or
// one refused to the area, stays that terminal's.
TEST_F(Terminals, RecordsLockedTogetherAreLetGoTogether) {
  struct Case {
    const char* name;
    std::vector<uint32_t> mine;  // the first by lock(), the others by addLock()
    uint32_t others;             // held by the other terminal throughout (0: none)
  } cases[] = {
      {"two apart, another's between", {2, 5}, 3},
      {"out of order, another's between", {5, 2, 4}, 3},
      {"the first and the last alone", {1, 6}, 0},
      {"one", {3}, 0},
      {"the same one twice", {4, 4, 2}, 6},
  };
  ASSERT_TRUE(one.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(two.open("VENTAS", OpenMode::Shared));
  WorkArea three{names};
  ASSERT_TRUE(three.open("VENTAS", OpenMode::Shared));
  fill(one, {"001", "002", "003", "004", "005", "006"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.others) {
      two.goTo(c.others);
      ASSERT_TRUE(two.lock());
    }
    for (size_t i = 0; i < c.mine.size(); ++i) {
      one.goTo(c.mine[i]);
      ASSERT_TRUE(i == 0 ? one.lock() : one.addLock());
      one.setField("BOLIVARES", Value::number(one.field("BOLIVARES").asNumber() + 1, 2));
      one.writeRecord();
    }
    for (uint32_t r : c.mine) {
      EXPECT_TRUE(one.isLocked(r));
      three.goTo(r);
      EXPECT_FALSE(three.lock());
    }
    if (c.others) {
      one.goTo(c.others);
      EXPECT_FALSE(one.addLock());  // refused, the others kept
      for (uint32_t r : c.mine) EXPECT_TRUE(one.isLocked(r));
    }
    one.unlock();
    for (uint32_t r : c.mine) {
      EXPECT_FALSE(one.isLocked(r));
      three.goTo(r);
      EXPECT_TRUE(three.lock());  // let go (and written: the lock reads it afresh)
      EXPECT_EQ(three.field("BOLIVARES").asNumber(),
                r + 0.5 + static_cast<double>(std::count(c.mine.begin(), c.mine.end(), r)));
      three.unlock();
    }
    if (c.others) {
      three.goTo(c.others);
      EXPECT_FALSE(three.lock());  // still the other terminal's
      two.unlock();
    }
    for (uint32_t r : c.mine) {  // back as they were for the next case
      one.goTo(r);
      one.waitLock();
      one.setField("BOLIVARES", Value::number(r + 0.5, 2));
      one.unlock();
    }
  }
  // A lone lock lets the records locked together go, and unlockOthers() all but the current one.
  one.goTo(1);
  ASSERT_TRUE(one.lock());
  for (uint32_t r : {2u, 3u}) {
    one.goTo(r);
    ASSERT_TRUE(one.addLock());
  }
  one.unlockOthers();
  EXPECT_TRUE(one.isLocked(3));
  EXPECT_FALSE(one.isLocked(1));
  EXPECT_FALSE(one.isLocked(2));
  one.goTo(2);
  ASSERT_TRUE(one.addLock());
  one.goTo(5);
  ASSERT_TRUE(one.lock());
  for (uint32_t r : {2u, 3u}) {
    three.goTo(r);
    EXPECT_TRUE(three.lock());
  }
  EXPECT_TRUE(one.isLocked(5));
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
