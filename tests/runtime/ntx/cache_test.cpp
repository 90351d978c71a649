// The page cache under a tiny limit gives the same answers as a plain model: random inserts,
// removals, seeks and walks, exclusive and shared, and a second open of the same file that must see
// the first one's changes while keeping its unchanged pages.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/testdisk.h"
#include "runtime/ntx/pagestore.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

std::string randomKey(std::mt19937& rng) {
  std::string k = std::to_string(rng() % 5000);
  k.resize(8, ' ');
  return k;
}

// The model's answer to seek(prefix): the first entry at or after (prefix, 0) beginning with it.
std::optional<rt::ntx::Entry> modelSeek(const Model& m, const std::string& prefix) {
  auto it = m.lower_bound({prefix, 0});
  if (it == m.end() || it->first.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return rt::ntx::Entry{it->first, it->second};
}

// `writer` changes the tree; `reader` (the same object or a second open) answers. Every answer is
// checked against the model.
void differential(rt::ntx::Index& writer, rt::ntx::Index& reader, Model& model, uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  std::optional<rt::ntx::Entry> cursor;
  for (int step = 0; step < steps; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 4) {
      std::string k = randomKey(rng);
      uint32_t r = 1 + rng() % 50;
      writer.insert(k, r);
      model.insert({k, r});
    } else if (op < 6 && !model.empty()) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(rng() % model.size()));
      ASSERT_TRUE(writer.remove(it->first, it->second));
      model.erase(it);
    } else if (op < 8) {
      std::string prefix = randomKey(rng).substr(0, 1 + rng() % 4);
      cursor = reader.seek(prefix);
      ASSERT_EQ(cursor, modelSeek(model, prefix)) << "step " << step;
    } else if (cursor) {
      // a few steps on from the cursor, forward or back, through the model
      bool forward = op == 8;
      for (int i = 0; i < 20 && cursor; ++i) {
        auto got = forward ? reader.next(*cursor) : reader.previous(*cursor);
        std::pair<std::string, uint32_t> at{cursor->key, cursor->recno};
        std::optional<rt::ntx::Entry> want;
        if (forward) {
          auto it = model.upper_bound(at);
          if (it != model.end()) want = rt::ntx::Entry{it->first, it->second};
        } else {
          auto it = model.lower_bound(at);
          if (it != model.begin()) {
            --it;
            want = rt::ntx::Entry{it->first, it->second};
          }
        }
        ASSERT_EQ(got, want) << "step " << step;
        cursor = got;
      }
    }
  }
  auto walked = walkForward(reader);
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(walked == want);
  EXPECT_TRUE(walkBackward(reader) == walked);
}

TEST(PageCache, TinyLimitGivesTheModelsAnswers) {
  for (size_t cachePages : {size_t{16}, size_t{64}, size_t{100000}}) {
    for (bool shared : {false, true}) {
      SCOPED_TRACE(testing::Message() << "limit " << cachePages << (shared ? " shared" : " exclusive"));
      TempDir dir;
      std::string path = dir.file("C.NTX");
      buildIndex(path, 8, {});
      Model model;
      {
        rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
        differential(ix, ix, model, static_cast<uint32_t>(cachePages) + shared, 6000);
        EXPECT_LE(ix.store().cachedPages(), std::max<size_t>(cachePages, 16) + 16);
      }
      expectHolds(path, model);
    }
  }
}

TEST(PageCache, SecondOpenSeesEveryChangeAndKeepsUnchangedPages) {
  constexpr size_t cachePages = 32;
  TempDir dir;
  std::string path = dir.file("S.NTX");
  std::vector<std::pair<std::string, uint32_t>> start;
  for (uint32_t i = 0; i < 3000; ++i) {
    std::string k = std::to_string(100000 + i);
    k.resize(8, ' ');
    start.emplace_back(k, i + 1);
  }
  buildIndex(path, 8, start);
  Model model(start.begin(), start.end());
  rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
  rt::ntx::PageReads reads;
  reader.countReads(&reads);
  differential(writer, reader, model, 99, 4000);

  // A change in one leaf: the reader's next looks read what they read before it, and at most the
  // changed pages more; nothing it holds is read again because of the change.
  for (int i = 0; i < 50; ++i) reader.seek("1000");
  uint64_t before = reads.pages;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(reader.seek("1000"));
  uint64_t unchanged = reads.pages - before;
  writer.insert("1000001 ", 9999);
  before = reads.pages;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(reader.seek("1000"));
  EXPECT_LE(reads.pages - before, unchanged + 3u);
  EXPECT_TRUE(reader.contains("1000001 ", 9999));
}

// An exclusive open of an index far larger than its cache: seeks search the pages the cache lacks
// without decoding them, walks go on from where a seek ended; every answer is the model's, also
// after changes written out by the cache's trimming.
TEST(PageCache, ExclusiveSeeksPastTheCacheGiveTheModelsAnswers) {
  constexpr size_t cachePages = 16;
  TempDir dir;
  std::string path = dir.file("X.NTX");
  std::vector<std::pair<std::string, uint32_t>> start;
  for (uint32_t i = 0; i < 30000; ++i) {
    std::string k = std::to_string(1000 + i / 3);  // three records per key
    k.resize(8, ' ');
    start.emplace_back(k, 30000 - i);
  }
  buildIndex(path, 8, start);
  Model model(start.begin(), start.end());
  {
    rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
      std::string prefix = std::to_string(rng() % 12000).substr(0, 1 + rng() % 5);
      auto got = ix.seek(prefix);
      ASSERT_EQ(got, modelSeek(model, prefix)) << prefix;
      if (got && i % 3 == 0) {
        auto it = model.upper_bound({got->key, got->recno});
        for (int s = 0; s < 5 && it != model.end(); ++s, ++it) {
          got = ix.next(*got);
          ASSERT_EQ(got, (rt::ntx::Entry{it->first, it->second}));
        }
      }
      if (i % 10 == 0) {
        std::string k = std::to_string(rng() % 12000);
        k.resize(8, ' ');
        ix.insert(k, 40000 + i);
        model.insert({k, 40000 + i});
      }
    }
    EXPECT_EQ(ix.last(), (rt::ntx::Entry{model.rbegin()->first, model.rbegin()->second}));
    EXPECT_EQ(ix.first(), (rt::ntx::Entry{model.begin()->first, model.begin()->second}));
  }
  expectHolds(path, model);
}

}  // namespace
}  // namespace qbtest
