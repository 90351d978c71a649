// Shared helpers of the index tests: build an index from entries, walk it, compare with a model.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testdisk.h"
#include "runtime/ntx/builder.h"
#include "runtime/ntx/index.h"
#include "runtime/ntx/pagestore.h"
#include "tests/runtime/ntx/ntx_reader.h"
#include "tests/runtime/ntx/tempdir.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"

namespace qbtest {

using Model = std::set<std::pair<std::string, uint32_t>>;

inline void buildIndex(const std::string& path, size_t keySize, const std::vector<std::pair<std::string, uint32_t>>& entries,
                       const std::string& keyText = "KEY", int decimals = 0) {
  rt::ntx::Builder b(keySize, rt::ntx::Builder::kMemory, qbtest::disk());
  for (const auto& [k, r] : entries) b.add(k, r);
  b.finish(path, keyText, decimals, true);
}

// Every entry by first()/next(), bounded so that a broken walk cannot loop.
inline std::vector<std::pair<std::string, uint32_t>> walkForward(rt::ntx::Index& ix, size_t bound = 10000000) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (auto e = ix.first(); e && out.size() <= bound; e = ix.next(*e)) out.emplace_back(e->key, e->recno);
  return out;
}

inline std::vector<std::pair<std::string, uint32_t>> walkBackward(rt::ntx::Index& ix, size_t bound = 10000000) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (auto e = ix.last(); e && out.size() <= bound; e = ix.previous(*e)) out.emplace_back(e->key, e->recno);
  return {out.rbegin(), out.rend()};
}

// The file is sound (independent reader) and holds exactly the model's entries, once each.
inline void expectHolds(const std::string& path, const Model& model) {
  NtxScan scan = scanNtx(path);
  EXPECT_TRUE(scan.problems.empty()) << testing::PrintToString(scan.problems);
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_EQ(scan.entries.size(), want.size());
  EXPECT_TRUE(scan.entries == want);
}

// The file `now` is `before` put back by a roll-back: every byte as it was, but the header's version,
// which is a new one, and the version its count of entries was kept with (when it was the old one).
inline void expectRolledBack(const std::string& now, const std::string& before) {
  ASSERT_EQ(now.size(), before.size());
  EXPECT_NE(now.substr(2, 2), before.substr(2, 2));
  const size_t stampVersion = rt::ntx::kEntriesAt + 2;
  auto withoutVersions = [&](const std::string& f) { return f.substr(0, 2) + f.substr(4, stampVersion - 4) + f.substr(stampVersion + 2); };
  EXPECT_TRUE(withoutVersions(now) == withoutVersions(before));
  if (before.substr(stampVersion, 2) == before.substr(2, 2)) EXPECT_EQ(now.substr(stampVersion, 2), now.substr(2, 2));
  else EXPECT_EQ(now.substr(stampVersion, 2), before.substr(stampVersion, 2));
}

// Runs `writes` in a forked child that ends right after its `cut`-th write to an index file or an
// index's journal. The child's exit: 3 cut there, 0 finished first, 2 an error thrown; -1 (the
// failure recorded) when it did not exit.
inline int exitCutAtIndexWrite(int cut, const std::function<void()>& writes) {
  return Child([&] {
           int done = 0;
           qbtest::disk().watch = [&](const qbtest::FileChange& c) {
             if (writesAnIndex(c) && ++done == cut) ::_exit(3);
           };
           try {
             writes();
           } catch (...) {
             return 2;
           }
           return 0;
         })
      .exitCode();
}

}  // namespace qbtest
