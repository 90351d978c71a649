// Records read through the table's read-only map of its file: the same bytes as a plain read after
// writes, appends, zap and pack; another process's appends and rewrites seen whole at once; a file
// shorter than its header claims gives an error, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "runtime/dbf/table.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}, {"MONTO", 'N', 9, 2}};  // record length 16

// A record whose every byte after the flag says `gen` and `n`: a half-written one shows.
std::string rec(uint32_t n, int gen) {
  std::string r = " ";
  std::string body = std::to_string(n % 1000000) + "/" + std::to_string(gen);
  while (r.size() < 16) r += body;
  r.resize(16);
  return r;
}

std::string readRec(Table& t, uint32_t r) {
  std::string out(t.recordLength(), '\0');
  t.read(r, out.data());
  return out;
}

// The record as the file holds it, read past every cache.
std::string fileRec(const std::string& path, uint32_t r) {
  int fd = ::open(path.c_str(), O_RDONLY);
  std::string out(16, '\0');
  ssize_t n = ::pread(fd, out.data(), 16, static_cast<off_t>(32 + 2 * 32 + 1 + (r - 1) * 16));
  ::close(fd);
  return n == 16 ? out : std::string();
}

class MappedRead : public ::testing::TestWithParam<Access> {
 protected:
  void SetUp() override {
    path = dir.file("M.DBF");
    createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  }
  testing::Scratch dir;
  std::string path;
};

// Reads jump around (out of record order) while the table grows far past its first map.
TEST_P(MappedRead, ReadsOutOfOrderMatchTheFileThroughGrowthAndRewrites) {
  auto t = Table::open(path, GetParam());
  ASSERT_TRUE(t);
  const uint32_t n = 400000;  // 6.4 MB: past the first map's reach
  for (uint32_t i = 1; i <= n; ++i) {
    ASSERT_EQ(t->append(rec(i, 0).data()), i);
    if (i % 50000 == 0) {
      t->flush(false);
      for (uint32_t j = i; j > 0; j = j * 7 / 11) ASSERT_EQ(readRec(*t, j), rec(j, 0)) << j;
      t->write(i / 3, rec(i / 3, 1).data());
      ASSERT_EQ(readRec(*t, i / 3), rec(i / 3, 1));
      t->write(i / 3, rec(i / 3, 0).data());
    }
  }
  t->flush(false);
  for (uint32_t j = 1; j <= n; j += 997) {
    ASSERT_EQ(readRec(*t, j), rec(j, 0));
    ASSERT_EQ(readRec(*t, n + 1 - j), fileRec(path, n + 1 - j));
  }
  EXPECT_THROW(readRec(*t, n + 1), rt::Error);
  std::string run(10 * 16, '\0'), want;
  t->readRun(n - 9, 10, run.data());
  for (uint32_t j = n - 9; j <= n; ++j) want += rec(j, 0);
  EXPECT_EQ(run, want);
  EXPECT_THROW(t->readRun(n - 1, 5, run.data()), rt::Error);
}

INSTANTIATE_TEST_SUITE_P(Access, MappedRead, ::testing::Values(Access::Shared, Access::Exclusive));

TEST(MappedReadMaintenance, ZapAndPackLeaveNoStaleMap) {
  testing::Scratch dir;
  std::string path = dir.file("Z.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  auto t = Table::open(path, Access::Exclusive);
  for (uint32_t i = 1; i <= 3000; ++i) t->append(rec(i, 0).data());
  t->flush(false);
  EXPECT_EQ(readRec(*t, 2500), rec(2500, 0));  // out of order: through the map
  for (uint32_t i = 1; i <= 3000; i += 2) {
    std::string r = rec(i, 0);
    r[0] = '*';
    t->write(i, r.data());
  }
  t->pack();
  ASSERT_EQ(t->count(), 1500u);
  EXPECT_EQ(readRec(*t, 1400), rec(2800, 0));
  EXPECT_EQ(readRec(*t, 3), rec(6, 0));
  t->zap();
  EXPECT_EQ(t->count(), 0u);
  EXPECT_THROW(readRec(*t, 1400), rt::Error);
  t->append(rec(7, 3).data());
  t->flush(false);
  EXPECT_EQ(readRec(*t, 1), rec(7, 3));
}

// The header says more records than the file holds (a file cut short by a foreign program).
TEST(MappedReadDamage, RecordBeyondTheEndOfTheFileIsAnError) {
  testing::Scratch dir;
  std::string path = dir.file("D.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  {
    auto t = Table::open(path, Access::Shared);
    for (uint32_t i = 1; i <= 100; ++i) t->append(rec(i, 0).data());
  }
  auto t = Table::open(path, Access::Shared);
  ASSERT_TRUE(t);
  EXPECT_EQ(readRec(*t, 100), rec(100, 0));
  int fd = ::open(path.c_str(), O_RDWR);
  unsigned char count[4] = {0x10, 0x27, 0, 0};  // 10000 records
  ASSERT_EQ(::pwrite(fd, count, 4, 4), 4);
  ::close(fd);
  EXPECT_EQ(t->count(), 10000u);
  EXPECT_EQ(readRec(*t, 100), rec(100, 0));
  EXPECT_THROW(readRec(*t, 101), rt::Error);
  EXPECT_THROW(readRec(*t, 9999), rt::Error);
}

// One process appends and rewrites records of a shared table; the other, reading through its map,
// sees every record it is told of whole and as last written, never a mix or an older one.
TEST(MappedReadProcesses, ReaderSeesAppendsAndRewritesWhole) {
  testing::Scratch dir;
  std::string path = dir.file("P.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  constexpr uint32_t kRecords = 60000;
  void* mem = ::mmap(nullptr, 2 * sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* appended = new (mem) std::atomic<uint32_t>(0);
  auto* rewritten = new (appended + 1) std::atomic<uint32_t>(0);  // records 1..this hold generation 1
  qbtest::Child writer([&] {
    int rc = 0;
    try {
      auto w = Table::open(path, Access::Shared);
      for (uint32_t i = 1; i <= kRecords; ++i) {
        if (w->append(rec(i, 0).data()) != i) throw 1;
        w->unlockRecord(i);
        appended->store(i);
        if (i % 2 == 0) {
          uint32_t r = i / 2;
          w->write(r, rec(r, 1).data());
          rewritten->store(r);
        }
      }
    } catch (...) {
      rc = 1;
    }
    return rc;
  });
  auto t = Table::open(path, Access::Shared);
  ASSERT_TRUE(t);
  bool ok = true;
  uint32_t looks = 0;
  std::string bad;
  for (uint32_t k = 0; ok; ++k) {
    uint32_t done = rewritten->load();
    uint32_t seen = appended->load();
    if (seen == 0) continue;
    ++looks;
    uint32_t r = 1 + (k * 2654435761u) % seen;
    std::string got = readRec(*t, r);
    uint32_t doneAfter = rewritten->load();
    if (r <= done) ok = got == rec(r, 1);
    else if (r > doneAfter + 1) ok = got == rec(r, 0);  // not rewritten yet (else: under its rewrite)
    std::string last = readRec(*t, seen);
    bool mayBeRewritten = seen <= rewritten->load() + 1;  // loaded after the read
    ok = ok && (mayBeRewritten || last == rec(seen, 0));
    if (!ok) bad = "record " + std::to_string(r) + ": " + got + " / newest " + last;
    if (seen == kRecords && done == kRecords / 2) break;
  }
  const qbtest::Ending end = writer.wait();
  EXPECT_TRUE(ok) << bad;
  EXPECT_TRUE(end.exitedWith(0));
  EXPECT_GT(looks, 100u);
  EXPECT_EQ(t->count(), kRecords);
  for (uint32_t i = 1; i <= kRecords; i += 101) EXPECT_EQ(readRec(*t, i), i <= kRecords / 2 ? rec(i, 1) : rec(i, 0));
  ::munmap(mem, 2 * sizeof(std::atomic<uint32_t>));
}

}  // namespace
}  // namespace rt::dbf
