// Two terminals as two real processes on one directory: concurrent appends lose nothing, a
// record lock is refused then granted, exclusive and shared opens refuse each other, erase is
// refused while the table is open.
#include <set>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"
#include "tests/support/child.h"

namespace rt::testing {
namespace {

using qbtest::Child;

// Each test gets a fresh, empty VENTAS.DBF. The child processes open it through their own
// fs::Names over the same directory.
class Processes : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
};

// Two processes each append 2000 records at once. The serial is who * 100000 + i, so it tells
// which process wrote a record and in what order.
TEST_F(Processes, ConcurrentAppendsLoseNothing) {
  constexpr int kEach = 2000;
  auto appender = [&](int who) {
    return [&, who] {
      fs::Names own(dir.path());
      WorkArea a{own};
      if (!a.open("VENTAS", OpenMode::Shared)) return 1;
      for (int i = 0; i < kEach; ++i) {
        if (!a.append()) return 2;
        a.setField("SERIAL", Value::number(who * 100000 + i));
        a.setField("NUMERO", Value::text(who == 1 ? "AAA" : "BBB"));
        a.unlock();
      }
      a.close();
      return 0;
    };
  };
  Child first(appender(1)), second(appender(2));
  ASSERT_EQ(first.exitCode(), 0);
  ASSERT_EQ(second.exitCode(), 0);

  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_EQ(a.recCount(), 2u * kEach);
  std::set<int> serials;
  // Indexed by process; it starts at -1 so each process's first serial is expected to be 0.
  int last[3] = {0, -1, -1};
  for (a.goTop(); !a.eof(); a.skip(1)) {
    int s = static_cast<int>(a.field("SERIAL").asNumber());
    int who = s / 100000;
    ASSERT_TRUE(who == 1 || who == 2) << s;
    EXPECT_EQ(a.field("NUMERO").asText(), who == 1 ? "AAA" : "BBB");
    EXPECT_EQ(s % 100000, last[who] + 1);  // each terminal's records in its own order
    last[who] = s % 100000;
    serials.insert(s);
  }
  EXPECT_EQ(serials.size(), 2u * kEach);
  a.close();
  std::string bytes = dir.read("VENTAS.DBF");
  // 32-byte header, five 32-byte field descriptors, one terminator byte, 4000 records of 31 bytes
  // (a deletion flag plus 8 + 8 + 3 + 10 + 1) and a final 0x1A: 124194 bytes.
  EXPECT_EQ(bytes.size(), 32u + 32 * 5 + 1 + 2 * kEach * 31 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

// The child locks record 1 and reports 'L'. The parent cannot lock it but can lock record 2. After
// 'g' the child unlocks and reports 'U', and waitLock on record 1 then returns.
TEST_F(Processes, RecordLockRefusedThenGrantedWhenReleased) {
  {
    WorkArea a{names};
    ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
    fill(a, {"001", "002"});
  }
  Child holder([&](const Child::Link& line) {
    fs::Names own(dir.path());
    WorkArea a{own};
    if (!a.open("VENTAS", OpenMode::Shared) || !a.lock()) return 1;
    line.tell('L');
    line.heard();
    a.unlock();
    line.tell('U');
    line.heard();
    return 0;
  });
  ASSERT_EQ(holder.heard(), 'L');
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  EXPECT_FALSE(a.lock());
  a.skip(1);
  EXPECT_TRUE(a.lock());  // another record is free
  a.goTop();
  holder.tell('g');
  a.waitLock();  // returns once the other process released it
  EXPECT_TRUE(a.isLocked(1));
  EXPECT_EQ(holder.heard(), 'U');
  holder.tell('e');
  EXPECT_EQ(holder.exitCode(), 0);
}

// The child holds the table open shared, then exclusive. An exclusive open by the parent is always
// refused, and a shared open works only beside a shared holder.
TEST_F(Processes, ExclusiveAndSharedOpensRefuseEachOther) {
  for (OpenMode held : {OpenMode::Shared, OpenMode::Exclusive}) {
    Child other([&](const Child::Link& line) {
      fs::Names own(dir.path());
      WorkArea a{own};
      if (!a.open("VENTAS", held)) return 1;
      line.tell('o');
      line.heard();
      return 0;
    });
    ASSERT_EQ(other.heard(), 'o');
    WorkArea a{names};
    // Erasing the file is refused while the child has it open.
    EXPECT_FALSE(a.open("VENTAS", OpenMode::Exclusive));
    EXPECT_EQ(a.open("VENTAS", OpenMode::Shared), held == OpenMode::Shared);
    a.close();
    EXPECT_FALSE(fs::erase(names, "VENTAS.DBF"));  // open in the other process
    other.tell('d');
    EXPECT_EQ(other.exitCode(), 0);
    // Once the child has exited, an exclusive open succeeds.
    EXPECT_TRUE(a.open("VENTAS", OpenMode::Exclusive));
  }
  EXPECT_TRUE(fs::erase(names, "VENTAS.DBF"));
}

}  // namespace
}  // namespace rt::testing
