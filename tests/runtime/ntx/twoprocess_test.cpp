// Two real processes on one index file: one inserts while the other seeks and walks. The reader
// always sees a sound, ordered tree holding every entry the writer had committed before the look.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

constexpr uint32_t kInserts = 3000;

std::string keyOf(uint32_t n) {
  std::string k = std::to_string(n * 2654435761u % 1000003u);  // scattered: splits all over the tree
  k.resize(10, ' ');
  return k;
}

// Runs in the child: once the reader has the index open, inserts every key, publishing the count
// committed after each insert.
int writer(const std::string& path, std::atomic<uint32_t>* committed, std::atomic<uint32_t>* readerReady) {
  try {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    while (readerReady->load() == 0) ::usleep(100);
    for (uint32_t n = 1; n <= kInserts; ++n) {
      ix.insert(keyOf(n), n);
      committed->store(n);
    }
    return 0;
  } catch (...) {
    return 1;
  }
}

TEST(TwoProcesses, ReaderAlwaysSeesEveryCommittedKey) {
  TempDir dir;
  std::string path = dir.file("P.NTX");
  buildIndex(path, 10, {});
  void* shared = ::mmap(nullptr, 2 * sizeof(std::atomic<uint32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* committed = new (shared) std::atomic<uint32_t>(0);
  auto* readerReady = new (committed + 1) std::atomic<uint32_t>(0);
  Child child([&] { return writer(path, committed, readerReady); });

  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // opened after the fork: its own file description and locks
  readerReady->store(1);  // the writer starts now: the looks overlap its inserts, however slow this open
  std::mt19937 rng(7);
  size_t looks = 0;
  bool ok = true;
  for (;;) {
    uint32_t before = committed->load();
    auto walk = walkForward(ix, kInserts + 10);
    for (size_t i = 1; i < walk.size() && ok; ++i) ok = walk[i - 1] < walk[i];
    ok = ok && walk.size() >= before && walk.size() <= kInserts;
    if (before > 0) {
      uint32_t n = 1 + rng() % before;
      auto e = ix.seek(keyOf(n));
      ok = ok && e && e->key == keyOf(n);
    }
    ++looks;
    if (!ok || before == kInserts) break;
  }
  const Ending end = child.wait();
  EXPECT_TRUE(ok) << "after " << looks << " looks";
  EXPECT_TRUE(end.exitedWith(0));
  EXPECT_GT(looks, 1u);
  Model model;
  for (uint32_t n = 1; n <= kInserts; ++n) model.emplace(keyOf(n), n);
  expectHolds(path, model);
  ::munmap(shared, 2 * sizeof(std::atomic<uint32_t>));
}

}  // namespace
}  // namespace qbtest
