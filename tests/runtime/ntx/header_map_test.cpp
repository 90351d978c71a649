// A shared open looks at the header and pages through read-only maps of the file: it still sees
// every change of another open or process at once (also when it answers without the lock from
// pages checked unchanged), rolls back a change cut off halfway while it had the file open, and a
// journal that would cut the file below its header and root is damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAt(const std::string& path, size_t at, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::vector<std::pair<std::string, uint32_t>> numbered(uint32_t from, uint32_t n) {
  std::vector<std::pair<std::string, uint32_t>> v;
  for (uint32_t i = 0; i < n; ++i) v.emplace_back(std::to_string(from + i), i + 1);
  return v;
}

// Each change of the other open is seen by the next read, cached pages and all.
TEST(HeaderMap, EveryChangeOfAnotherOpenIsSeenAtOnce) {
  TempDir dir;
  std::string path = dir.file("H.NTX");
  buildIndex(path, 6, numbered(100000, 3000));
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  Model model;
  for (auto& e : numbered(100000, 3000)) model.insert(e);
  for (uint32_t i = 0; i < 400; ++i) {
    auto e = reader.seek("1000");
    ASSERT_TRUE(e);
    ASSERT_EQ(reader.seek(std::to_string(100000 + i * 7)).value().recno, i * 7 + 1);  // cached now
    std::string key = std::to_string(200000 + i);
    writer.insert(key, 9000 + i);
    model.emplace(key, 9000 + i);
    auto got = reader.seek(key);
    ASSERT_TRUE(got) << key;
    EXPECT_EQ(got->recno, 9000 + i);
    if (i % 3 == 0) {
      ASSERT_TRUE(writer.remove(std::to_string(100000 + i * 7), i * 7 + 1));
      model.erase({std::to_string(100000 + i * 7), i * 7 + 1});
      EXPECT_FALSE(reader.seek(std::to_string(100000 + i * 7)));
    }
  }
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(walkForward(reader) == want);
  expectHolds(path, model);
}

// A writer killed inside a change of several pages while this open had the file mapped: the
// next read rolls the change back (the file is cut back to its old size, the header given a new
// version) and answers from it.
TEST(HeaderMap, ACutChangeIsRolledBackUnderAnOpenReader) {
  TempDir dir;
  std::string path = dir.file("R.NTX");
  auto entries = numbered(10000, 2000);
  buildIndex(path, 5, entries);
  Model model(entries.begin(), entries.end());
  std::string before = readFile(path);
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ASSERT_TRUE(reader.seek("10500"));
  ASSERT_TRUE(reader.seek("11999"));
  std::string p1 = before.substr(rt::ntx::kPageSize, rt::ntx::kPageSize);
  std::string p2 = before.substr(2 * rt::ntx::kPageSize, rt::ntx::kPageSize);
  {
    rt::ntx::Journal j(path, qbtest::disk());
    ASSERT_TRUE(j.record(before.substr(0, rt::ntx::kPageSize), before.size(), {{1024, &p1}, {2048, &p2}}));
  }
  writeAt(path, rt::ntx::kPendingAt, std::string(rt::ntx::kPendingMark, 4));
  writeAt(path, rt::ntx::kPageSize, std::string(rt::ntx::kPageSize, '\x7f'));      // half written
  writeAt(path, before.size(), std::string(2 * rt::ntx::kPageSize, '\0'));         // pages added
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(walkForward(reader) == want);
  EXPECT_EQ(reader.seek("10000").value().recno, 1u);
  const std::string rolledBack = readFile(path);
  expectRolledBack(rolledBack, before);
  reader.seek("10001");
  EXPECT_EQ(readFile(path), rolledBack);
}

// A journal whose recorded size would leave the file without its header and root page does not
// check: the index is reported damaged and the file is not cut.
TEST(HeaderMap, AJournalThatWouldCutTheHeaderIsDamage) {
  TempDir dir;
  std::string path = dir.file("C.NTX");
  buildIndex(path, 5, numbered(10000, 500));
  std::string before = readFile(path);
  std::string p1 = before.substr(rt::ntx::kPageSize, rt::ntx::kPageSize);
  {
    rt::ntx::Journal j(path, qbtest::disk());
    ASSERT_TRUE(j.record(before.substr(0, rt::ntx::kPageSize), rt::ntx::kPageSize, {{1024, &p1}}));
  }
  writeAt(path, rt::ntx::kPendingAt, std::string(rt::ntx::kPendingMark, 4));
  try {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ADD_FAILURE() << "opened";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find(rt::texts::kIndexDamaged), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFile(path).size(), before.size());
}

// One process inserts keys in order (the newest page keeps changing, as with appends) and removes
// every third one again; the other seeks and steps all the while. After the writer has said an
// insert or removal is done, the reader never misses the key or finds it again.
TEST(HeaderMap, ReaderBesideAWriterProcessIsNeverStale) {
  TempDir dir;
  std::string path = dir.file("W.NTX");
  buildIndex(path, 8, numbered(10000000, 20000));
  constexpr uint32_t kSteps = 6000;
  void* mem = ::mmap(nullptr, sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* done = new (mem) std::atomic<uint32_t>(0);
  auto key = [](uint32_t n) { return std::to_string(20000000 + n); };
  Child writer([&] {
    int rc = 0;
    try {
      rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      for (uint32_t n = 1; n <= kSteps; ++n) {
        w.insert(key(n), 100000 + n);
        if (n % 3 == 0 && !w.remove(key(n - 1), 100000 + n - 1)) rc = 2;
        done->store(n);
        if (n % 8 == 0) ::usleep(100);  // a busy terminal, not a bulk load
      }
    } catch (...) {
      rc = 1;
    }
    return rc;
  });
  rt::ntx::Index r(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  std::string bad;
  uint32_t looks = 0;
  for (uint32_t k = 0; bad.empty(); ++k) {
    uint32_t n = done->load();
    if (n == 0) continue;
    ++looks;
    uint32_t m = 1 + (k * 2654435761u) % n;
    bool removed = m % 3 == 2 && m + 1 <= n;  // removed for good
    bool mayGo = m % 3 == 2 && !removed;     // its removal may come while the reader looks
    auto e = r.seek(key(m));
    bool present = e && e->key == key(m) && e->recno == 100000 + m;
    if (removed ? e.has_value() : !present && !mayGo) bad = "seek " + key(m) + " after step " + std::to_string(n);
    auto old = r.seek(std::to_string(10000000 + k % 20000));
    if (!old || old->recno != k % 20000 + 1) bad = "old key " + std::to_string(k % 20000);
    if (auto next = r.next(*old); !next || next->key <= old->key) bad = "step after " + old->key;
    if (n == kSteps) break;
  }
  const Ending end = writer.wait();
  EXPECT_EQ(bad, "");
  EXPECT_TRUE(end.exitedWith(0));
  EXPECT_GT(looks, 100u);
  ::munmap(mem, sizeof(std::atomic<uint32_t>));
}

}  // namespace
}  // namespace qbtest
