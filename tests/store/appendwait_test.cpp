// An append whose new places another terminal holds sleeps until they are let go, and gives up with
// nothing appended once its patience has passed.
#include "store/appendwait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "tests/runtime/workarea/fixture.h"
#include "tests/support/heldchild.h"
#include "tests/support/until.h"

namespace rt::testing {
namespace {

class AppendWait : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
  // Another terminal holding the record locks of the places of the next `n` appends.
  std::unique_ptr<qbtest::HeldChild> holdPlaces(uint32_t first, uint32_t n) {
    const std::string path = dir.file("VENTAS.DBF");
    return std::make_unique<qbtest::HeldChild>([&](const qbtest::HeldChild::Answer& answer) {
      const int fd = ::open(path.c_str(), O_RDWR);
      answer(fd >= 0 && fs::tryLock(fd, fs::kRecordLockBase + first, n, fs::LockKind::Write) ? 'y' : 'n');
    });
  }
};

TEST_F(AppendWait, SleepsUntilThePlacesAreLetGoThenAppends) {
  WorkArea a(names);
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001", "002"});
  const std::vector<std::string> records(3, a.recordWith({{"NUMERO", Value::text("777")}}));
  auto other = holdPlaces(4, 1);  // the second of the three places
  ASSERT_EQ(other->answer(), 'y');
  std::atomic<bool> done{false};
  std::thread seller([&] {
    store::appendWhenFree(a, 3, [&] { return a.appendRecords(records) != 0; });
    done = true;
  });
  ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::lockQueuedOn(dir.file("VENTAS.DBF")) || done; }));
  EXPECT_FALSE(done);  // asleep behind the other terminal's lock
  other.reset();  // the other terminal ends
  seller.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(a.recCount(), 5u);
  a.goTo(5);
  EXPECT_EQ(a.field("NUMERO").asText(), "777");
}

TEST_F(AppendWait, GivesUpAtItsPatienceWithNothingAppended) {
  WorkArea a(names);
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001"});
  auto other = holdPlaces(2, 1);
  ASSERT_EQ(other->answer(), 'y');
  EXPECT_THROW(store::appendWhenFree(a, 1, [&] { return a.append(); }, std::chrono::milliseconds(30)), rt::Error);
  EXPECT_EQ(a.recCount(), 1u);
}

}  // namespace
}  // namespace rt::testing
